#include "app/ViewController.h"

#include "platform/log/Console.h"
#include "platform/plist/PropertyList.h"

#include <QFile>

namespace vellaro::app {

namespace {

// A number of the record (an integer or a real), or none.
std::optional<double> number(const QVariantMap& record, const QString& key) {
    const QVariant value = record.value(key);
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::LongLong:
        case QMetaType::Int:
            return value.toDouble();
        default:
            return std::nullopt;
    }
}

}  // namespace

ViewController::ViewController(QObject* parent) : ViewController(ResourceBundle::main(), parent) {}

ViewController::ViewController(ResourceBundle& bundle, QObject* parent)
    : vellaro::ViewController(parent), bundle_(bundle) {}

void ViewController::viewDidLoad() {
    vellaro::ViewController::viewDidLoad();
    checkStationFile();
}

void ViewController::checkStationFile() {
    const std::optional<QString> path =
        bundle_.pathForResource(QStringLiteral("radio_CN"), QStringLiteral("plist"));
    if (!path) {
        return;
    }
    QFile file(*path);
    if (file.size() > PropertyList::kMaxFileBytes || !file.open(QIODevice::ReadOnly)) {
        return;
    }
    const std::optional<QVariant> contents = PropertyList::parse(file.readAll());
    if (!contents) {
        Console::log(QStringLiteral("Error reading plist: ") +
                     QStringLiteral("the data is not a property list"));
        return;
    }
    if (contents->typeId() != QMetaType::QVariantList) {
        return;
    }
    const QVariantList records = contents->toList();
    for (const QVariant& entry : records) {
        if (entry.typeId() != QMetaType::QVariantMap) {
            return;  // not a list of dictionaries
        }
    }
    for (const QVariant& entry : records) {
        const QVariantMap record = entry.toMap();
        const std::optional<double> fm = number(record, QStringLiteral("frequency_FM"));
        if (!fm || *fm != 0) {
            continue;
        }
        const std::optional<double> am = number(record, QStringLiteral("frequency_AM"));
        if (!am || *am != 0) {
            continue;
        }
        const QVariant uuid = record.value(QStringLiteral("stationuuid"));
        if (uuid.typeId() == QMetaType::QString) {
            Console::log(QStringLiteral("item: ") + uuid.toString());
        }
    }
}

}  // namespace vellaro::app
