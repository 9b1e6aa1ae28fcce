#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vellaro {

// The samples of a sound file as they are played: decoded by GStreamer, cut to the part of the
// file that plays (decoder priming and padding left out), interleaved, in the decoder's own
// sample format.
struct DecodedSound {
    // GStreamer caps of the samples ("audio/x-raw, format=(string)F32LE, ...").
    QByteArray caps;
    QByteArray samples;
    int rate = 0;
    int bytesPerFrame = 0;

    qint64 frames() const { return bytesPerFrame > 0 ? samples.size() / bytesPerFrame : 0; }
};

// Decodes the whole file; none, with the reason in error, when it holds no sound that
// GStreamer decodes.
std::optional<DecodedSound> decodeSound(const QString& path, QString* error);

// As decodeSound, but a file is decoded once: its samples are kept in cacheFolder and read from
// there while the file keeps its size, time of change and inode.
std::optional<DecodedSound> loadSound(const QString& path, const QString& cacheFolder,
                                      QString* error);

// What loadSound gives without decoding: the cached samples; none when the file is not cached
// yet, or, with the reason in error, when it cannot be read.
std::optional<DecodedSound> cachedSound(const QString& path, const QString& cacheFolder,
                                        QString* error);

// Where loadSound keeps sounds for the program: "sounds" in its cache folder.
QString soundCacheFolder();

}  // namespace vellaro
