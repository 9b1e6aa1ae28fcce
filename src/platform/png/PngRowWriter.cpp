#include "platform/png/PngRowWriter.h"

#include "platform/png/PngErrors.h"

#include <QIODevice>
#include <QtEndian>

namespace vellaro {

PngRowWriter::PngRowWriter(QIODevice& device, QSize size, bool withAlpha, int compressionLevel)
    : device_(device), size_(size), withAlpha_(withAlpha), compressionLevel_(compressionLevel) {}

PngRowWriter::~PngRowWriter() {
    if (png_ != nullptr) {
        png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr);
    }
}

void PngRowWriter::writeBytes(png_structp png, png_bytep data, png_size_t count) {
    auto* self = static_cast<PngRowWriter*>(png_get_io_ptr(png));
    if (self->device_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(count)) !=
        static_cast<qint64>(count)) {
        png_error(png, "write failed");
    }
}

void PngRowWriter::flush(png_structp) {}

bool PngRowWriter::start() {
    if (size_.isEmpty() || !device_.isWritable()) {
        return false;
    }
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrors::fail,
                                   PngErrors::ignoreWarning);
    if (png_ == nullptr) {
        return false;
    }
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
        return false;
    }
    png_set_write_fn(png_, this, writeBytes, flush);
    return true;
}

bool PngRowWriter::writeHeader() {
    if (failed_ || png_ != nullptr) {
        return false;
    }
    if (!start()) {
        failed_ = true;
        return false;
    }
    // Nothing here needs cleaning up when libpng jumps back: the structures go in the destructor.
    if (setjmp(png_jmpbuf(png_))) {
        failed_ = true;
        return false;
    }
    png_set_compression_level(png_, compressionLevel_);
    // One filter for every row: libpng's trial of all five per row took twice as long on the
    // drawn artwork and gave a larger file than "Sub" alone.
    png_set_filter(png_, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png_, info_, static_cast<png_uint_32>(size_.width()),
                 static_cast<png_uint_32>(size_.height()), 8,
                 withAlpha_ ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png_, info_);
    // Rows come as QImage keeps 0xAARRGGBB words in memory.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        png_set_bgr(png_);
        if (!withAlpha_) {
            png_set_filler(png_, 0, PNG_FILLER_AFTER);
        }
    } else {
        if (withAlpha_) {
            png_set_swap_alpha(png_);
        } else {
            png_set_filler(png_, 0, PNG_FILLER_BEFORE);
        }
    }
    return true;
}

bool PngRowWriter::writeRow(const void* row) {
    if (failed_ || png_ == nullptr || rowsWritten_ >= size_.height()) {
        failed_ = true;
        return false;
    }
    if (setjmp(png_jmpbuf(png_))) {
        failed_ = true;
        return false;
    }
    png_write_row(png_, static_cast<png_const_bytep>(row));
    ++rowsWritten_;
    return true;
}

bool PngRowWriter::finish() {
    if (failed_ || png_ == nullptr || rowsWritten_ != size_.height()) {
        failed_ = true;
        return false;
    }
    if (setjmp(png_jmpbuf(png_))) {
        failed_ = true;
        return false;
    }
    png_write_end(png_, info_);
    return true;
}

}  // namespace vellaro
