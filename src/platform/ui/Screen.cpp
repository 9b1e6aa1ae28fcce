#include "platform/ui/Screen.h"

namespace vellaro {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

double screenWidth() {
    static const double width = Screen::main().bounds().width();
    return width;
}

double screenHeight() {
    static const double height = Screen::main().bounds().height();
    return height;
}

}  // namespace vellaro
