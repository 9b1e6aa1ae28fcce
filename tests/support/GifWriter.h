#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>

#include <optional>

namespace vellaro::test {

// Writes small GIF files for tests: every frame is one flat colour of a four-colour palette,
// with or without a graphic control block carrying its delay in hundredths of a second.
class GifWriter {
public:
    explicit GifWriter(QSize size = QSize(8, 6));

    // A frame of palette colour 0-3; no delay means no graphic control block at all.
    GifWriter& frame(int colour, std::optional<int> delayCentiseconds);
    // A frame that cannot be decoded (its LZW code size is out of range).
    GifWriter& brokenFrame(std::optional<int> delayCentiseconds);

    QByteArray bytes() const;

    static const QList<QColor>& palette();

private:
    struct Frame {
        int colour = 0;
        std::optional<int> delay;
        bool broken = false;
    };
    QSize size_;
    QList<Frame> frames_;
};

}  // namespace vellaro::test
