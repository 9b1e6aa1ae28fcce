#pragma once

#include <png.h>

namespace vellaro {

// libpng's error and warning handlers for the row reader and writer: errors jump back to the
// caller's setjmp without printing, warnings are dropped.
struct PngErrors {
    [[noreturn]] static void fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void ignoreWarning(png_structp, png_const_charp) {}
};

}  // namespace vellaro
