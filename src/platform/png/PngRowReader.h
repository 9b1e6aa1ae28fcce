#pragma once

#include <QByteArray>
#include <QSize>

#include <png.h>

namespace vellaro {

// Decodes a PNG held in memory one row at a time into 32-bit ARGB rows (QImage::Format_ARGB32
// or, for opaque pictures, Format_RGB32), so a large picture never has to be held whole.
// Takes 8-bit RGB and RGBA pictures without interlacing; open() refuses the others.
class PngRowReader {
public:
    explicit PngRowReader(QByteArray bytes);
    ~PngRowReader();
    PngRowReader(const PngRowReader&) = delete;
    PngRowReader& operator=(const PngRowReader&) = delete;

    // Reads the header; false when the bytes are no PNG or one of a kind not taken.
    bool open();
    QSize size() const { return size_; }
    bool hasAlpha() const { return hasAlpha_; }
    // Decodes the next row into `row`, size().width() pixels; false on corrupt data and past
    // the last row.
    bool readRow(void* row);

private:
    static void readBytes(png_structp png, png_bytep out, png_size_t count);
    bool readHeader();

    QByteArray bytes_;
    qsizetype position_ = 0;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    QSize size_;
    int rowsRead_ = 0;
    bool hasAlpha_ = false;
    bool failed_ = false;
};

}  // namespace vellaro
