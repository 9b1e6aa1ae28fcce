#include "support/GifWriter.h"

namespace vellaro::test {

namespace {

void putWord(QByteArray& out, int value) {
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
}

// Codes of 3 bits (minimum code size 2), least significant bit first, in sub-blocks.
class CodeWriter {
public:
    void put(int code) {
        bits_ |= static_cast<quint32>(code) << count_;
        count_ += 3;
        while (count_ >= 8) {
            data_.append(static_cast<char>(bits_ & 0xff));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    QByteArray blocks() {
        if (count_ > 0) {
            data_.append(static_cast<char>(bits_ & 0xff));
            bits_ = 0;
            count_ = 0;
        }
        QByteArray out;
        for (qsizetype i = 0; i < data_.size(); i += 255) {
            const QByteArray part = data_.mid(i, 255);
            out.append(static_cast<char>(part.size()));
            out.append(part);
        }
        out.append('\0');
        return out;
    }

private:
    QByteArray data_;
    quint32 bits_ = 0;
    int count_ = 0;
};

constexpr int kClear = 4;
constexpr int kEnd = 5;

}  // namespace

GifWriter::GifWriter(QSize size) : size_(size) {}

const QList<QColor>& GifWriter::palette() {
    static const QList<QColor> colours{QColor(220, 30, 30), QColor(30, 200, 40),
                                       QColor(30, 60, 220), QColor(240, 240, 240)};
    return colours;
}

GifWriter& GifWriter::frame(int colour, std::optional<int> delayCentiseconds) {
    frames_.append(Frame{colour, delayCentiseconds, false});
    return *this;
}

GifWriter& GifWriter::brokenFrame(std::optional<int> delayCentiseconds) {
    frames_.append(Frame{0, delayCentiseconds, true});
    return *this;
}

QByteArray GifWriter::bytes() const {
    QByteArray out("GIF89a");
    putWord(out, size_.width());
    putWord(out, size_.height());
    out.append(static_cast<char>(0xf1));  // global table of 4 colours
    out.append('\0');
    out.append('\0');
    for (const QColor& c : palette()) {
        out.append(static_cast<char>(c.red()));
        out.append(static_cast<char>(c.green()));
        out.append(static_cast<char>(c.blue()));
    }
    // Loop for ever.
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const Frame& f : frames_) {
        if (f.delay) {
            out.append("\x21\xf9\x04", 3);
            out.append('\0');  // no disposal, no transparency
            putWord(out, *f.delay);
            out.append('\0');
            out.append('\0');
        }
        out.append(',');
        putWord(out, 0);
        putWord(out, 0);
        putWord(out, size_.width());
        putWord(out, size_.height());
        out.append('\0');
        if (f.broken) {
            out.append("\x0f\x01\x00\x00", 4);  // code size 15, one empty sub-block
            continue;
        }
        out.append('\2');  // minimum code size
        CodeWriter codes;
        {
            // A clear code before every pair of pixels keeps the table (and code size) fixed.
            const int pixels = size_.width() * size_.height();
            for (int i = 0; i < pixels; ++i) {
                if (i % 2 == 0) {
                    codes.put(kClear);
                }
                codes.put(f.colour);
            }
        }
        codes.put(kEnd);
        out.append(codes.blocks());
    }
    out.append(';');
    return out;
}

}  // namespace vellaro::test
