#pragma once

#include <QSize>

#include <png.h>

class QIODevice;

namespace vellaro {

// Encodes a PNG into a device one row at a time from 32-bit ARGB rows (QImage::Format_ARGB32
// words; without alpha the alpha bytes are left out of the file), every row with the "Sub"
// filter.
class PngRowWriter {
public:
    // zlib's level: 1 is quick and still a fair size for drawn pictures.
    PngRowWriter(QIODevice& device, QSize size, bool withAlpha, int compressionLevel = 1);
    ~PngRowWriter();
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;

    // Each call fails once anything before failed, the device's writes included.
    bool writeHeader();
    bool writeRow(const void* row);
    // Ends the file once every row is written.
    bool finish();

private:
    static void writeBytes(png_structp png, png_bytep data, png_size_t count);
    static void flush(png_structp png);
    bool start();

    QIODevice& device_;
    QSize size_;
    bool withAlpha_;
    int compressionLevel_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    int rowsWritten_ = 0;
    bool failed_ = false;
};

}  // namespace vellaro
