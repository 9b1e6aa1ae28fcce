#include "platform/png/PngRowReader.h"

#include "platform/png/PngErrors.h"

#include <QtEndian>

#include <cstring>

namespace vellaro {

PngRowReader::PngRowReader(QByteArray bytes) : bytes_(std::move(bytes)) {}

PngRowReader::~PngRowReader() {
    if (png_ != nullptr) {
        png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
    }
}

void PngRowReader::readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* self = static_cast<PngRowReader*>(png_get_io_ptr(png));
    if (count > static_cast<png_size_t>(self->bytes_.size() - self->position_)) {
        png_error(png, "unexpected end of data");
    }
    std::memcpy(out, self->bytes_.constData() + self->position_, count);
    self->position_ += static_cast<qsizetype>(count);
}

bool PngRowReader::open() {
    if (png_ != nullptr || bytes_.size() < 8 ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes_.constData()), 0, 8) != 0) {
        return false;
    }
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrors::fail,
                                  PngErrors::ignoreWarning);
    if (png_ == nullptr) {
        return false;
    }
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
        return false;
    }
    png_set_read_fn(png_, this, readBytes);
    if (!readHeader()) {
        failed_ = true;
        return false;
    }
    return true;
}

bool PngRowReader::readHeader() {
    // Nothing here needs cleaning up when libpng jumps back: the structures go in the destructor.
    if (setjmp(png_jmpbuf(png_))) {
        return false;
    }
    png_read_info(png_, info_);
    const png_uint_32 width = png_get_image_width(png_, info_);
    const png_uint_32 height = png_get_image_height(png_, info_);
    const int depth = png_get_bit_depth(png_, info_);
    const int colour = png_get_color_type(png_, info_);
    if (depth != 8 || (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGB_ALPHA) ||
        png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE ||
        png_get_valid(png_, info_, PNG_INFO_tRNS) != 0 || width > 65535 || height > 65535) {
        return false;
    }
    hasAlpha_ = colour == PNG_COLOR_TYPE_RGB_ALPHA;
    // Rows as QImage keeps 0xAARRGGBB words in memory.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        png_set_bgr(png_);
        if (!hasAlpha_) {
            png_set_filler(png_, 0xff, PNG_FILLER_AFTER);
        }
    } else {
        if (hasAlpha_) {
            png_set_swap_alpha(png_);
        } else {
            png_set_filler(png_, 0xff, PNG_FILLER_BEFORE);
        }
    }
    png_read_update_info(png_, info_);
    size_ = QSize(static_cast<int>(width), static_cast<int>(height));
    return true;
}

bool PngRowReader::readRow(void* row) {
    if (png_ == nullptr || failed_ || rowsRead_ >= size_.height()) {
        return false;
    }
    if (setjmp(png_jmpbuf(png_))) {
        failed_ = true;
        return false;
    }
    png_read_row(png_, static_cast<png_bytep>(row), nullptr);
    ++rowsRead_;
    return true;
}

}  // namespace vellaro
