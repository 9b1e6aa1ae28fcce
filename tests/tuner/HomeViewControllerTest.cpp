#include "components/views/GradientView.h"
#include "platform/animation/ViewAlpha.h"
#include "platform/time/ManualClock.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewAnimation.h"
#include "tuner/CustomCellTunerLarge.h"
#include "tuner/CustomLongTunerCell.h"
#include "tuner/CustomSortTunerCell.h"
#include "tuner/FormattedString.h"
#include "tuner/HomeViewController.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include <cmath>

namespace vellaro {
namespace {

using namespace std::chrono_literals;

// The prototype screen at phone size, with view animations off so moves end at once.
class HomeScreen : public ::testing::Test {
protected:
    HomeScreen() : screen(haptics, clock) {
        ViewAnimation::setAnimationsEnabled(false);
        screen.view()->resize(390, 844);
        screen.view()->show();
    }
    ~HomeScreen() override { ViewAnimation::setAnimationsEnabled(true); }

    CollectionView& strip() { return *screen.collectionview; }
    // Moves the strip by program, tick by tick, to put the tick under the centre mark.
    void scrollToTick(int row) {
        const double target = row * 15 + 7 - screen.centerView->x();
        while (std::abs(strip().contentOffset().x() - target) > 5) {
            const double step = target > strip().contentOffset().x() ? 5 : -5;
            strip().setContentOffset(QPointF(strip().contentOffset().x() + step, 0));
        }
        strip().setContentOffset(QPointF(target, 0));
    }

    HapticFeedback haptics;
    ManualClock clock;
    HomeViewController screen;
};

TEST(FormattedString, OneOrNoFractionDigitAfterACommaWithTheLocalesGrouping) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Row {
        double value;
        int digits;
        QLocale locale;
        const char* text;
    };
    const Row rows[] = {
        {80.5, 1, us, "80,5"},    {81.0, 1, us, "81,0"},       {108.1, 1, us, "108,1"},
        {530, 0, us, "530"},      {1710, 0, us, "1,710"},      {1710, 0, de, "1.710"},
        {1234.5, 1, us, "1,234,5"}, {1234.5, 1, de, "1.234,5"}, {98.25, 2, de, "98,25"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(formattedString(row.value, row.digits, row.locale), QString::fromLatin1(row.text));
    }
}

TEST_F(HomeScreen, TablesRunFromTheirFirstToTheirLastTick) {
    ASSERT_EQ(screen.arrayTunerFrequency_FM.size(), 277u);
    EXPECT_DOUBLE_EQ(screen.arrayTunerFrequency_FM.front(), 80.5);
    EXPECT_NEAR(screen.arrayTunerFrequency_FM.back(), 108.1, 1e-9);
    for (size_t n = 0; n < screen.arrayTunerFrequency_FM.size(); ++n) {
        EXPECT_EQ(screen.arrayTunerFrequency_FM[n], std::fma(double(n), 0.1, 80.5));
    }
    ASSERT_EQ(screen.arrayTunerFrequency_AM.size(), 1181u);
    EXPECT_EQ(screen.arrayTunerFrequency_AM.front(), 530);
    EXPECT_EQ(screen.arrayTunerFrequency_AM.back(), 1710);
    EXPECT_EQ(strip().numberOfItems(0), 277);
    EXPECT_FALSE(screen.currentMode_isAM);
    EXPECT_EQ(strip().contentInset().left, 195);
    EXPECT_EQ(strip().contentInset().right, 195);
    EXPECT_EQ(strip().frameForItem(IndexPath{3, 0}).size(), QSizeF(15, strip().height()));
}

TEST_F(HomeScreen, EveryFifthTickIsLongWithItsFrequency) {
    scrollToTick(0);
    for (int row = 0; row < 12; ++row) {
        SCOPED_TRACE(row);
        CollectionViewCell* cell = strip().cellForItem(IndexPath{row, 0});
        ASSERT_NE(cell, nullptr);
        auto* longCell = qobject_cast<CustomLongTunerCell*>(cell);
        EXPECT_EQ(longCell != nullptr, row % 5 == 0);
        EXPECT_EQ(qobject_cast<CustomSortTunerCell*>(cell) != nullptr, row % 5 != 0);
    }
    auto text = [&](int row) {
        return qobject_cast<CustomLongTunerCell*>(strip().cellForItem(IndexPath{row, 0}))
            ->numberCell->text();
    };
    EXPECT_EQ(text(0), QStringLiteral("80,5"));
    EXPECT_EQ(text(5), QStringLiteral("81,0"));
    EXPECT_EQ(text(10), QStringLiteral("81,5"));
    // The text is wider than its tick: it stands in the strip, centred under the tick.
    CollectionViewCell* five = strip().cellForItem(IndexPath{5, 0});
    QLabel* label = qobject_cast<CustomLongTunerCell*>(five)->numberCell;
    EXPECT_EQ(label->parentWidget(), &strip());
    EXPECT_TRUE(label->isVisible());
    EXPECT_GT(label->width(), five->width());
    EXPECT_NEAR(label->geometry().center().x(), five->geometry().center().x(), 1);
    // Far away the cell shows another long tick or rests unused; its label goes with it.
    scrollToTick(200);
    EXPECT_EQ(label->isVisible(), five->isVisible());
    for (CollectionViewCell* cell : strip().visibleCells()) {
        if (auto* tick = qobject_cast<CustomLongTunerCell*>(cell)) {
            EXPECT_NEAR(tick->numberCell->geometry().center().x(), tick->geometry().center().x(),
                        1);
            EXPECT_TRUE(tick->numberCell->isVisible());
        }
    }
    screen.currentMode_isAM = true;
    strip().reloadData();
    EXPECT_EQ(strip().numberOfItems(0), 1181);
    EXPECT_EQ(screen.tickText(5), QStringLiteral("535"));
}

TEST_F(HomeScreen, ProgramScrollsUpdateTheLabelsWithoutHapticsAndDragsTapAtEachTick) {
    scrollToTick(40);
    EXPECT_EQ(screen.indexPathSelected->row, 40);
    EXPECT_EQ(screen.tunerValueLabel->text(), QStringLiteral("84,5"));
    EXPECT_EQ(screen.tunerTopValueLabel->text(), QStringLiteral("84,5"));
    EXPECT_TRUE(haptics.recentIntensities().empty());

    // A slow drag of 60 points passes about four ticks, one tap each.
    QWidget* w = &strip();
    const QPoint from(200, 40);
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 12; ++i) {
        QTest::mouseMove(w, from - QPoint(5 * i, 0));
        QTest::qWait(20);
    }
    EXPECT_TRUE(screen.radioValueTopView->isVisible());
    EXPECT_FALSE(screen.radioTunerInfoView->isVisible());
    QTest::qWait(300);
    QTest::mouseMove(w, from - QPoint(60, 0), 20);
    QTest::mouseRelease(w, Qt::LeftButton, {}, from - QPoint(60, 0), 20);
    const std::vector<double> taps = haptics.recentIntensities();
    const int moved = screen.indexPathSelected->row - 40;
    EXPECT_GE(moved, 3);
    // Every tick reached once the drag has begun taps; the first may pass before it begins.
    EXPECT_LE(taps.size(), static_cast<size_t>(moved));
    EXPECT_GE(taps.size() + 1, static_cast<size_t>(moved));
    for (double tap : taps) {
        EXPECT_DOUBLE_EQ(tap, 0.4);
    }
    EXPECT_EQ(screen.tunerValueLabel->text(), screen.tickText(screen.indexPathSelected->row));
}

TEST_F(HomeScreen, ValueViewWhileMovingAndInformationViewAtRest) {
    // First load: the value view with the favourite button 55 points up.
    EXPECT_TRUE(screen.radioValueTopView->isVisible());
    EXPECT_FALSE(screen.radioTunerInfoView->isVisible());
    EXPECT_DOUBLE_EQ(screen.bottomFavoriteButtonConstraint->constant(), 55);

    screen.scrollViewDidEndDragging(&strip(), false);
    EXPECT_TRUE(screen.radioTunerInfoView->isVisible());
    EXPECT_FALSE(screen.radioValueTopView->isVisible());
    EXPECT_DOUBLE_EQ(screen.bottomFavoriteButtonConstraint->constant(), 15);
    EXPECT_DOUBLE_EQ(ViewAlpha::alpha(screen.radioTunerInfoView), 0.0);
    clock.advance(500ms);
    EXPECT_DOUBLE_EQ(ViewAlpha::alpha(screen.radioTunerInfoView), 1.0);

    // Dragging again brings the value view back; a fling's end brings the information view.
    screen.scrollViewWillBeginDragging(&strip());
    EXPECT_TRUE(screen.radioValueTopView->isVisible());
    EXPECT_FALSE(screen.radioTunerInfoView->isVisible());
    EXPECT_DOUBLE_EQ(screen.bottomFavoriteButtonConstraint->constant(), 55);
    screen.scrollViewDidEndDragging(&strip(), true);
    EXPECT_FALSE(screen.radioTunerInfoView->isVisible());
    screen.scrollViewDidEndDecelerating(&strip());
    EXPECT_TRUE(screen.radioTunerInfoView->isVisible());
    clock.advance(500ms);

    const QString folder = qEnvironmentVariable("VELLARO_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        scrollToTick(75);
        screen.view()->grab().save(QDir(folder).filePath(QStringLiteral("prototype-strip.png")));
    }
}

TEST(CustomCellTunerLarge, BindsItsTwoOutlets) {
    CustomCellTunerLarge cell;
    EXPECT_TRUE(cell.tunerCell);
    EXPECT_TRUE(cell.nameCell);
}

}  // namespace
}  // namespace vellaro
