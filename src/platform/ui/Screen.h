#pragma once

#include <QRectF>

namespace vellaro {

// The device's screen in points. On a desktop the program's window stands for the device, so
// the bounds are those of the device form the program runs as (a phone unless told otherwise).
class Screen {
public:
    static Screen& main();

    QRectF bounds() const { return bounds_; }
    void setBounds(const QRectF& bounds) { bounds_ = bounds; }

    static constexpr double kPhoneWidth = 390;
    static constexpr double kPhoneHeight = 844;

private:
    QRectF bounds_{0, 0, kPhoneWidth, kPhoneHeight};
};

// The main screen's width and height, each read once on first use and kept for the process.
double screenWidth();
double screenHeight();

}  // namespace vellaro
