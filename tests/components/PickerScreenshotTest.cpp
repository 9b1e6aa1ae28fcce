#include "PickerTestSupport.h"

#include "components/pickers/PikoraDatePickerViewController.h"
#include "components/pickers/PikoraMonthYearPickerViewController.h"
#include "components/pickers/PikoraTimePickerViewController.h"
#include "platform/time/ManualClock.h"
#include "platform/ui/ViewAnimation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <functional>

namespace vellaro {
namespace {

const QColor kBelow(40, 60, 90);  // the presenting screen's colour

// Saves the picture where VELLARO_SCREENSHOT_DIR points, for people to look at.
void keep(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("VELLARO_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
}

// Colour distance, channel by channel.
int distance(QRgb a, const QColor& b) {
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) +
           std::abs(qBlue(a) - b.blue());
}

// How many pixels of the rectangle are near the colour.
int countNear(const QImage& image, const QRect& area, const QColor& color, int tolerance = 60) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += distance(image.pixel(x, y), color) < tolerance ? 1 : 0;
        }
    }
    return count;
}

// Pixels of small antialiased text: nearer the text's colour than anything else there.
int countText(const QImage& image, const QRect& area, const QColor& color) {
    return countNear(image, area, color, 150);
}

// Presents the picker over a plain screen, without animations, and draws the window.
QImage drawPresented(ViewController* picker, test::PresentingWindow& host) {
    QPalette palette = host.root.view()->palette();
    palette.setColor(QPalette::Window, kBelow);
    host.root.view()->setPalette(palette);
    host.root.view()->setAutoFillBackground(true);
    host.root.present(picker, true);
    return host.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class PickerScreenshot : public ::testing::Test {
protected:
    PickerScreenshot() { ViewAnimation::setAnimationsEnabled(false); }
    ~PickerScreenshot() override { ViewAnimation::setAnimationsEnabled(true); }

    struct Variant {
        const char* name;
        PikoraTheme theme;
        QColor text;
    };
    const std::vector<Variant> variants{{"light", PikoraTheme::light(), Qt::black},
                                        {"dark", PikoraTheme::dark(), Qt::white}};
    ManualClock clock{QDateTime(QDate(2025, 10, 9), QTime(21, 45))};
};

TEST_F(PickerScreenshot, DatePickerCardOverTheDimmedScreen) {
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        test::PresentingWindow host;
        auto* picker = new PikoraDatePickerViewController(clock);
        picker->setTheme(variant.theme);
        const QImage image = drawPresented(picker, host);
        keep(image, QStringLiteral("date-picker-%1").arg(variant.name));
        const QRect card = picker->contentView->geometry();
        // Outside the card, the screen below dimmed to 40 %.
        const QColor dimmed(kBelow.red() * 4 / 10, kBelow.green() * 4 / 10, kBelow.blue() * 4 / 10);
        EXPECT_LT(distance(image.pixel(10, 10), dimmed), 12);
        // A red card with the white strip under its title and the buttons' text.
        EXPECT_GT(countNear(image, card.adjusted(4, 4, -4, -4), Qt::red), card.width() * 150);
        const QRect strip = picker->strip1->geometry().translated(card.topLeft());
        EXPECT_EQ(countNear(image, strip.adjusted(2, 0, -2, 0), Qt::white),
                  (strip.width() - 4) * strip.height());
        const QRect set = picker->okayButton->geometry().translated(card.topLeft());
        EXPECT_GT(countText(image, set, variant.text), 2);
        const QRect title = picker->titleLabel->geometry().translated(card.topLeft());
        EXPECT_GT(countNear(image, title, Qt::white), 20);
    }
}

TEST_F(PickerScreenshot, MonthYearPickerCardOnGreen) {
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        test::PresentingWindow host;
        auto* picker = new PikoraMonthYearPickerViewController(clock);
        picker->setTheme(variant.theme);
        const QImage image = drawPresented(picker, host);
        keep(image, QStringLiteral("month-year-picker-%1").arg(variant.name));
        EXPECT_LT(distance(image.pixel(10, 10), QColor(0, 255, 0)), 6);
        const QRect card = picker->contentView->geometry();
        EXPECT_GT(countNear(image, card.adjusted(4, 4, -4, -4), Qt::red), card.width() * 150);
    }
}

TEST_F(PickerScreenshot, TimePickerColumnsOverTheScreenBelow) {
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        test::PresentingWindow host;
        auto* picker = new PikoraTimePickerViewController(clock);
        picker->setTheme(variant.theme);
        const QImage image = drawPresented(picker, host);
        keep(image, QStringLiteral("time-picker-%1").arg(variant.name));
        // Clear: the screen below shows through, with the rows' text on it.
        EXPECT_LT(distance(image.pixel(5, 5), kBelow), 6);
        const QRect hours = picker->hourWheel->view()->geometry().translated(
            picker->contentView->geometry().topLeft());
        EXPECT_GT(countText(image, hours, variant.text), 3);
    }
}

}  // namespace
}  // namespace vellaro
