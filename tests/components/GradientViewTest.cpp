#include "components/views/AnimatedPopoverLabel.h"
#include "components/views/GradientView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>

namespace vellaro {
namespace {

// A gradient view of 200 x 100 inside a white area with room around it for the shadow.
struct Framed {
    Framed() {
        area.resize(240, 160);
        area.setAutoFillBackground(true);
        QPalette palette = area.palette();
        palette.setColor(QPalette::Window, Qt::white);
        area.setPalette(palette);
        view = new GradientView(&area);
        view->setGeometry(20, 30, 200, 100);
        area.show();
    }
    QImage draw() {
        view->layoutIfNeeded();
        return area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QWidget area;
    GradientView* view;
};

int distance(QRgb pixel, QColor color) {
    return std::abs(qRed(pixel) - color.red()) + std::abs(qGreen(pixel) - color.green()) +
           std::abs(qBlue(pixel) - color.blue());
}

TEST(GradientView, DefaultIsRedOnTheLeftToYellowOnTheRightWithoutShadow) {
    Framed framed;
    ASSERT_TRUE(framed.view->gradientLayer());  // laid out when shown
    const GradientLayer& layer = *framed.view->gradientLayer();
    EXPECT_EQ(layer.colors, (QList<QColor>{QColor(255, 0, 0), QColor(255, 255, 0)}));
    EXPECT_EQ(layer.startPoint, QPointF(0, 0.5));
    EXPECT_EQ(layer.endPoint, QPointF(1, 0.5));
    EXPECT_EQ(layer.shadowOffset, QPointF(0, -3));
    EXPECT_DOUBLE_EQ(layer.shadowRadius, 3);
    EXPECT_DOUBLE_EQ(layer.shadowOpacity, 1);
    EXPECT_EQ(layer.shadowColor.alpha(), 0);

    const QImage image = framed.draw();
    EXPECT_LT(distance(image.pixel(21, 80), QColor(255, 0, 0)), 12);
    EXPECT_LT(distance(image.pixel(218, 80), QColor(255, 255, 0)), 12);
    EXPECT_LT(distance(image.pixel(120, 80), QColor(255, 128, 0)), 12);
    // Square corners, and nothing drawn above the view.
    EXPECT_LT(distance(image.pixel(20, 30), QColor(255, 0, 0)), 12);
    EXPECT_EQ(image.pixel(120, 28), qRgb(255, 255, 255));
}

TEST(GradientView, NewPointsGiveAVerticalGradientAtTheNextLayoutPass) {
    Framed framed;
    const int updates = framed.view->layerUpdateCount();
    framed.view->setProperty("startPointX", 0.5);  // as an interface file sets it
    framed.view->setStartPointY(0);
    framed.view->setEndPointX(0.5);
    framed.view->setEndPointY(1);
    EXPECT_EQ(framed.view->layerUpdateCount(), updates);  // not at once
    EXPECT_EQ(framed.view->gradientLayer()->startPoint, QPointF(0, 0.5));
    QCoreApplication::processEvents();
    EXPECT_EQ(framed.view->layerUpdateCount(), updates + 1);  // once for the four changes
    const QImage image = framed.draw();
    EXPECT_LT(distance(image.pixel(60, 31), QColor(255, 0, 0)), 16);
    EXPECT_LT(distance(image.pixel(60, 128), QColor(255, 255, 0)), 16);
    EXPECT_EQ(image.pixel(25, 80), image.pixel(215, 80));
}

TEST(GradientView, ShadowShowsAboveTheViewOnceItHasAColour) {
    Framed framed;
    framed.view->setProperty("shadowColor_2", QColor(Qt::black));
    const QImage image = framed.draw();
    const QRgb above = image.pixel(120, 28);
    const QRgb below = image.pixel(120, 132);
    EXPECT_LT(qGray(above), 200);
    EXPECT_EQ(below, qRgb(255, 255, 255));
    // Rounded corners leave the very corner to what lies beneath.
    framed.view->setCornerRadius_2(20);
    framed.view->setShadowColor_2(QColor(0, 0, 0, 0));
    const QImage rounded = framed.draw();
    EXPECT_EQ(rounded.pixel(21, 31), qRgb(255, 255, 255));
}

TEST(AnimatedPopoverLabel, IsALabel) {
    AnimatedPopoverLabel label;
    label.setText(QStringLiteral("88.1"));
    EXPECT_EQ(label.text(), QStringLiteral("88.1"));
}

}  // namespace
}  // namespace vellaro
