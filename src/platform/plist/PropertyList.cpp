#include "platform/plist/PropertyList.h"

#include "platform/plist/BinaryPlistBudget.h"

#include <QDateTime>
#include <QFile>

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

namespace vellaro {

namespace {

// Deeper trees than this are not what the application's files hold.
constexpr int kMaxDepth = 64;
// The parser recurses into nested containers; files nested deeper are refused before it runs.
constexpr int kMaxParseDepth = 512;
// A file whose objects are each used once expands into at most one node per byte; a small
// file may share objects more freely.
constexpr quint64 kMinNodeBudget = 65536;
// Seconds between 1970-01-01 and the property-list epoch 2001-01-01.
constexpr qint64 kPlistEpochOffset = 978307200;

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

QVariant toVariant(plist_t node, int depth) {
    if (node == nullptr || depth > kMaxDepth) {
        return {};
    }
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t v = 0;
            plist_get_bool_val(node, &v);
            return QVariant(v != 0);
        }
        case PLIST_UINT: {
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            // Negative integers are kept in two's complement.
            return QVariant(static_cast<qint64>(v));
        }
        case PLIST_REAL: {
            double v = 0;
            plist_get_real_val(node, &v);
            return QVariant(v);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            if (text == nullptr) {
                return QVariant(QString());
            }
            return QVariant(QString::fromUtf8(text, static_cast<qsizetype>(length)));
        }
        case PLIST_DATA: {
            char* data = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &data, &length);
            QByteArray bytes(data, static_cast<qsizetype>(length));
            std::free(data);
            return QVariant(bytes);
        }
        case PLIST_DATE: {
            int32_t sec = 0;
            int32_t usec = 0;
            plist_get_date_val(node, &sec, &usec);
            return QVariant(QDateTime::fromMSecsSinceEpoch(
                (static_cast<qint64>(sec) + kPlistEpochOffset) * 1000 + usec / 1000, Qt::UTC));
        }
        case PLIST_ARRAY: {
            QVariantList list;
            const uint32_t count = plist_array_get_size(node);
            list.reserve(static_cast<qsizetype>(count));
            for (uint32_t i = 0; i < count; ++i) {
                list.append(toVariant(plist_array_get_item(node, i), depth + 1));
            }
            return QVariant(list);
        }
        case PLIST_DICT: {
            QVariantMap map;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, it, &key, &value);
                if (key == nullptr) {
                    break;
                }
                map.insert(QString::fromUtf8(key), toVariant(value, depth + 1));
                std::free(key);
            }
            std::free(it);
            return QVariant(map);
        }
        default:
            return {};
    }
}

plist_t fromVariant(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Bool:
            return plist_new_bool(value.toBool() ? 1 : 0);
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return plist_new_real(value.toDouble());
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
        }
        case QMetaType::QVariantList:
        case QMetaType::QStringList: {
            plist_t array = plist_new_array();
            for (const QVariant& item : value.toList()) {
                plist_array_append_item(array, fromVariant(item));
            }
            return array;
        }
        case QMetaType::QVariantMap: {
            plist_t dict = plist_new_dict();
            const QVariantMap map = value.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                plist_dict_set_item(dict, it.key().toUtf8().constData(), fromVariant(it.value()));
            }
            return dict;
        }
        default:
            return plist_new_string(value.toString().toUtf8().constData());
    }
}

}  // namespace

std::optional<QVariant> PropertyList::parse(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > kMaxFileBytes) {
        return std::nullopt;
    }
    if (BinaryPlistBudget::isBinary(bytes) &&
        !BinaryPlistBudget::fits(
            bytes, {std::max(kMinNodeBudget, quint64(bytes.size())), kMaxParseDepth})) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    if (root == nullptr) {
        return std::nullopt;
    }
    PlistPtr owner(root);
    QVariant value = toVariant(root, 0);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value;
}

std::optional<QVariant> PropertyList::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
        return std::nullopt;
    }
    return parse(file.readAll());
}

namespace {

// The bytes a libplist writer makes of a value tree.
template <typename Writer>
QByteArray serialize(const QVariant& value, Writer write) {
    PlistPtr root(fromVariant(value));
    char* bytes = nullptr;
    uint32_t length = 0;
    write(static_cast<plist_t>(root.get()), &bytes, &length);
    QByteArray out(bytes, static_cast<qsizetype>(length));
    std::free(bytes);
    return out;
}

}  // namespace

QByteArray PropertyList::toXml(const QVariant& value) {
    return serialize(value, plist_to_xml);
}

QByteArray PropertyList::toBinary(const QVariant& value) {
    return serialize(value, plist_to_bin);
}

}  // namespace vellaro
