#include "platform/watch/WatchFrame.h"

#include "platform/plist/PropertyList.h"

#include <QtEndian>

namespace vellaro {

namespace {
const QByteArray kBinaryMagic("bplist00");
}

std::optional<QByteArray> WatchFrame::encode(const QVariantMap& message, qint64 maxPayload) {
    const QByteArray payload = PropertyList::toBinary(message);
    if (payload.isEmpty() || payload.size() > maxPayload) {
        return std::nullopt;
    }
    QByteArray frame(kHeaderBytes, '\0');
    qToBigEndian(static_cast<quint32>(payload.size()), frame.data());
    frame.append(payload);
    return frame;
}

std::optional<QVariantMap> WatchFrame::decodePayload(const QByteArray& payload) {
    if (!payload.startsWith(kBinaryMagic)) {
        return std::nullopt;
    }
    const std::optional<QVariant> root = PropertyList::parse(payload);
    if (!root || root->typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    return root->toMap();
}

qint64 WatchFrameReader::wanted() const {
    if (length_ < 0) {
        return WatchFrame::kHeaderBytes - header_.size();
    }
    return length_ - payload_.size();
}

WatchFrameReader::Status WatchFrameReader::append(const QByteArray& bytes) {
    if (bytes.size() > wanted()) {
        return Status::invalid;
    }
    if (length_ < 0) {
        header_.append(bytes);
        if (header_.size() < WatchFrame::kHeaderBytes) {
            return Status::needMore;
        }
        const quint32 length = qFromBigEndian<quint32>(header_.constData());
        if (length == 0 || length > maxPayload_) {
            return Status::invalid;
        }
        length_ = length;
        return Status::needMore;
    }
    payload_.append(bytes);
    if (payload_.size() < length_) {
        return Status::needMore;
    }
    complete_ = std::move(payload_);
    payload_ = QByteArray();
    header_.clear();
    length_ = -1;
    return Status::frame;
}

QByteArray WatchFrameReader::takePayload() {
    return std::exchange(complete_, QByteArray());
}

}  // namespace vellaro
