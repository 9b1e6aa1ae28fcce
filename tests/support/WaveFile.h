#pragma once

#include <QByteArray>
#include <QtEndian>

namespace vellaro::test {

// Interleaved signed 16-bit samples that change every frame (frame i of channel c is
// (i * step + c * 1000) wrapped into 16 bits), so a gap, a repeat or a shift shows.
inline QByteArray rampSamples(int frames, int channels, int step = 1) {
    QByteArray bytes(frames * channels * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(bytes.data());
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const auto value = static_cast<qint16>((i * step + c * 1000) & 0xffff);
            qToLittleEndian<qint16>(value, out);
            out += 2;
        }
    }
    return bytes;
}

// A RIFF WAVE file of signed 16-bit little-endian samples.
inline QByteArray waveFile(int rate, int channels, const QByteArray& samples) {
    QByteArray file;
    const auto u32 = [&file](quint32 v) {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        file.append(b, 4);
    };
    const auto u16 = [&file](quint16 v) {
        char b[2];
        qToLittleEndian<quint16>(v, b);
        file.append(b, 2);
    };
    file.append("RIFF");
    u32(quint32(36 + samples.size()));
    file.append("WAVEfmt ");
    u32(16);
    u16(1);  // PCM
    u16(quint16(channels));
    u32(quint32(rate));
    u32(quint32(rate * channels * 2));
    u16(quint16(channels * 2));
    u16(16);
    file.append("data");
    u32(quint32(samples.size()));
    file.append(samples);
    return file;
}

}  // namespace vellaro::test
