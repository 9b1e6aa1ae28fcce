#include "tuner/CustomCellTunerSmall.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vellaro {
namespace {

// A tick draws its mark itself; it looks as the styled child widget the dial used to hold for
// it: a rounded mark of rgba(39, 39, 37, 200), 2 wide, 0.42 of the cell high, 4 below centre.
TEST(DialTick, MarkLooksAsTheStyledWidgetDidAtEveryDialHeight) {
    for (const QSize size : {QSize(10, 40), QSize(10, 80), QSize(12, 81), QSize(15, 97)}) {
        CustomCellTunerSmall cell;
        cell.resize(size);
        const int markHeight = static_cast<int>(std::lround(size.height() * 0.42));
        const QRect expected((size.width() - 2) / 2, (size.height() - markHeight) / 2 + 4, 2,
                             markHeight);
        EXPECT_EQ(cell.markRect(), expected);

        QWidget reference;
        reference.resize(size);
        auto* mark = new QWidget(&reference);
        mark->setStyleSheet(
            QStringLiteral("background-color: rgba(39, 39, 37, 200); border-radius: 1px;"));
        mark->setGeometry(expected);

        QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(QColor(233, 216, 180));
        QImage styled = drawn;
        cell.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        reference.render(&styled, QPoint(), QRegion(), QWidget::DrawChildren);
        int worst = 0;
        int differing = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const int d = std::abs(qGray(drawn.pixel(x, y)) - qGray(styled.pixel(x, y)));
                worst = std::max(worst, d);
                differing += d > 0 ? 1 : 0;
            }
        }
        EXPECT_LE(worst, 10) << size.width() << "x" << size.height();
        EXPECT_LE(differing, 4) << size.width() << "x" << size.height();
        EXPECT_LT(qGray(drawn.pixel(expected.center())), 120);  // the mark is there
        EXPECT_EQ(drawn.pixelColor(0, 0), QColor(233, 216, 180));
    }
}

}  // namespace
}  // namespace vellaro
