#include "ScreenRig.h"

#include "components/morphing/ZKMorphingLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::dab;
using test::fm;
using test::Kind;
using test::ScreenRig;
using test::stationRecord;

struct Size {
    Kind kind;
    int width;
    int height;
};

const Size kSizes[] = {
    {Kind::phone, 320, 568},    {Kind::phone, 360, 720},     {Kind::phone, 375, 667},
    {Kind::phone, 390, 844},    {Kind::phone, 414, 736},     {Kind::tablet, 744, 1133},
    {Kind::tablet, 1024, 600},  {Kind::tablet, 1024, 680},   {Kind::tablet, 1280, 800},
    {Kind::tablet, 1366, 768},
};

std::string name(const Size& size) {
    return (size.kind == Kind::phone ? "phone " : "tablet ") + std::to_string(size.width) + "x" +
           std::to_string(size.height);
}

QRect inWindow(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// Where the display draws a text: centred in its label, in window coordinates.
QRectF textRect(const ZKMorphingLabel* label, const QString& text, const QWidget* window) {
    const double width = QFontMetricsF(label->font()).horizontalAdvance(text);
    const QRect frame = inWindow(label, window);
    const double height = QFontMetricsF(label->font()).capHeight();
    return QRectF(frame.center().x() + 0.5 - width / 2, frame.center().y() + 0.5 - height / 2,
                  width, height);
}

// Every part of the face lies inside the window, the buttons apart from each other; both ends of
// the dial come under the needle; the widest texts of each band fit the display without touching
// the DAB+ mark or the unit. Screenshots go to screenshots/ for a look.
TEST(MainScreenFit, EverySizeShowsEveryControlAndReachesBothEnds) {
    QDir().mkpath(QStringLiteral("screenshots"));
    for (const Size& size : kSizes) {
        SCOPED_TRACE(name(size));
        ScreenRig rig(size.kind, QSize(size.width, size.height));
        rig.write({fm("First", 80.6), fm("Last", 108.1)},
                  {stationRecord("D227", "227.360 MHz (12C)", 227.36, test::kNowhere + "D227",
                                 "D227")});
        rig.start();
        RadioMainViewControllerBase& screen = *rig.screen;
        ASSERT_EQ(rig.window.size(), QSize(size.width, size.height));
        ASSERT_EQ(screen.view()->size(), QSize(size.width, size.height));

        const QRect window = rig.window.rect();
        for (const QWidget* part : screen.view()->findChildren<QWidget*>()) {
            if (!part->isVisibleTo(screen.view()) ||
                qobject_cast<const CollectionView*>(part->parentWidget()) != nullptr) {
                continue;  // hidden parts and the ticks inside the dial
            }
            EXPECT_TRUE(window.contains(inWindow(part, &rig.window)))
                << part->objectName().toStdString() << " at "
                << inWindow(part, &rig.window).x() << "," << inWindow(part, &rig.window).y()
                << " " << part->width() << "x" << part->height();
        }
        const char* buttons[] = {"backRadioButton",     "nextRadioButton",     "playPauseButton",
                                 "sleepButton",         "alarmButton",         "favoriteButton",
                                 "fmTypeSegmentButton", "amTypeSegmentButton", "dabTypeSegmentButton"};
        for (const char* a : buttons) {
            const auto* first = screen.view()->findChild<QWidget*>(a);
            ASSERT_NE(first, nullptr) << a;
            EXPECT_GE(first->width(), 20) << a;
            for (const char* b : buttons) {
                const auto* second = screen.view()->findChild<QWidget*>(b);
                if (first != second) {
                    EXPECT_FALSE(inWindow(first, &rig.window).intersects(inWindow(second, &rig.window)))
                        << a << " and " << b;
                }
            }
        }

        // Both ends of the dial.
        EXPECT_EQ(rig.tunedName(), "First");
        EXPECT_EQ(rig.restingRow(), 1);
        EXPECT_EQ(screen.monitor_FrequencyValueLabel->text(), "80.6");
        rig.click("nextRadioButton");
        rig.settle();
        EXPECT_EQ(rig.tunedName(), "Last");
        EXPECT_EQ(rig.restingRow(), 276);
        EXPECT_EQ(screen.monitor_FrequencyValueLabel->text(), "108.1");

        // The widest texts fit the display, clear of the mark and the unit.
        screen.infoDABImage->show();
        const QRect label = inWindow(screen.monitor_FrequencyValueLabel, &rig.window);
        const QRect monitor = inWindow(screen.monitor_FrequencyValueLabel->parentWidget(), &rig.window);
        const QRect mark = inWindow(screen.infoDABImage, &rig.window);
        for (const char* widest : {"227.360", "174.928", "108.1", "88.8", "1710"}) {
            SCOPED_TRACE(widest);
            screen.monitor_FrequencyValueLabel->setText(QString::fromLatin1(widest));
            screen.placeFrequencyUnit();
            const QRectF text = textRect(screen.monitor_FrequencyValueLabel, widest, &rig.window);
            const QRect unit = inWindow(screen.monitor_TypeRadioValueString, &rig.window);
            EXPECT_GE(text.left(), label.left());
            EXPECT_LE(text.right(), label.right() + 1);
            EXPECT_FALSE(text.intersects(QRectF(mark)));
            EXPECT_LE(text.right(), unit.left());
            EXPECT_TRUE(monitor.contains(unit));
        }
        // Digits and unit stand centred under the station's name.
        screen.monitor_FrequencyValueLabel->setText(QStringLiteral("108.1"));
        screen.placeFrequencyUnit();
        const QRectF digits = textRect(screen.monitor_FrequencyValueLabel, "108.1", &rig.window);
        const QRect unit = inWindow(screen.monitor_TypeRadioValueString, &rig.window);
        const double blockCentre = (digits.left() + unit.left() +
                                    QFontMetricsF(screen.monitor_TypeRadioValueString->font())
                                        .horizontalAdvance("MHz")) / 2;
        EXPECT_NEAR(blockCentre, monitor.center().x(), 4);
        screen.infoDABImage->hide();
        screen.monitor_FrequencyValueLabel->setText(QStringLiteral("108.1"));
        screen.placeFrequencyUnit();
        QTest::qWait(800);
        const QString file = QStringLiteral("screenshots/fit-%1-%2x%3.png")
                                 .arg(size.kind == Kind::phone ? "phone" : "tablet")
                                 .arg(size.width)
                                 .arg(size.height);
        EXPECT_TRUE(rig.window.grab().toImage().save(file));
    }
}

// Resizing the running window keeps the tuned tick under the needle, and the face follows.
TEST(MainScreenFit, ResizeKeepsTheTunedTickUnderTheNeedle) {
    struct Case {
        Kind kind;
        QSize from;
        QSize to;
    } cases[] = {{Kind::phone, {390, 844}, {320, 568}},
                 {Kind::phone, {390, 844}, {800, 700}},
                 {Kind::tablet, {1024, 740}, {744, 1133}},
                 {Kind::tablet, {1024, 740}, {1366, 768}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.to.width()) + "x" + std::to_string(c.to.height()));
        ScreenRig rig(c.kind, c.from);
        rig.write({fm("Low", 88.1), fm("Middle", 98.3)});
        rig.start("Middle", 0);
        ASSERT_EQ(rig.restingRow(), 178);
        const int dialWidth = rig.screen->collectionview->width();
        rig.window.resize(c.to);
        rig.settle();
        EXPECT_EQ(rig.screen->view()->size(), c.to);
        EXPECT_NE(rig.screen->collectionview->width(), dialWidth);
        EXPECT_EQ(rig.restingRow(), 178);
        EXPECT_EQ(rig.row(), 178);
        EXPECT_EQ(rig.tunedName(), "Middle");
        EXPECT_EQ(rig.screen->collectionview->contentInset().left,
                  rig.screen->collectionview->width() / 2.0);
        // The dial's ticks take its new height.
        const QList<CollectionViewCell*> cells = rig.screen->collectionview->visibleCells();
        ASSERT_FALSE(cells.isEmpty());
        EXPECT_EQ(cells.front()->height(), rig.screen->collectionview->height());
    }
}

}  // namespace
}  // namespace vellaro
