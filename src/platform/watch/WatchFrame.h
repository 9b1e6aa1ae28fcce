#pragma once

#include <QByteArray>
#include <QVariantMap>

#include <optional>

namespace vellaro {

// A message of the watch link on the wire: a 4-byte big-endian length, then that many bytes
// of a binary property list whose root is a dictionary (texts, integers and data keep their
// types).
class WatchFrame {
public:
    static constexpr qint64 kMaxPayloadBytes = 1024 * 1024;
    static constexpr int kHeaderBytes = 4;

    // The frame of a message; none when it would be larger than the cap.
    static std::optional<QByteArray> encode(const QVariantMap& message,
                                            qint64 maxPayload = kMaxPayloadBytes);
    // The message in a payload; none unless it is a binary property list dictionary.
    static std::optional<QVariantMap> decodePayload(const QByteArray& payload);
};

// Gathers a peer's bytes into frame payloads, refusing a length of zero or above the cap.
class WatchFrameReader {
public:
    enum class Status { needMore, frame, invalid };

    explicit WatchFrameReader(qint64 maxPayload = WatchFrame::kMaxPayloadBytes)
        : maxPayload_(maxPayload) {}

    // How many bytes the reader takes next (the rest of the header or of the payload).
    qint64 wanted() const;
    // Adds at most wanted() bytes; more are refused (invalid).
    Status append(const QByteArray& bytes);
    // The payload completed by the last append that returned frame.
    QByteArray takePayload();
    // Part of a frame has arrived and the rest has not.
    bool inFrame() const { return !header_.isEmpty() || length_ >= 0; }

private:
    qint64 maxPayload_;
    QByteArray header_;
    qint64 length_ = -1;  // payload length once the header is complete
    QByteArray payload_;
    QByteArray complete_;
};

}  // namespace vellaro
