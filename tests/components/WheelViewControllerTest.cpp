/*
 * Tests the wheel column against a real table view, which the tests scroll directly or drag with
 * mouse events, then read back visible rows, label alpha, haptic taps and the rows reported to a
 * recording delegate. Most tests use the Column fixture, whose header and footer are one row high
 * around rows 70 high in a 210-high view. Row r therefore spans 70 + 70r to 140 + 70r in content,
 * and the middle of the view sits at offset + 105. Tests that need other sizes or a view not yet
 * appeared build the controller by hand.
 */
#include "support/Eventually.h"
#include "components/wheel/TimerTableViewCell.h"
#include "components/wheel/WheelViewController.h"
#include "components/wheel/WheelViewControllerDelegate.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <memory>
#include <set>
#include <vector>

namespace vellaro {
namespace {

// Keeps every row the wheel reports, in order, so tests check both that a report came and how
// many.
class RecordingWheelDelegate : public WheelViewControllerDelegate {
public:
    void wheelDidSelectRow(int row) override { rows.push_back(row); }
    std::vector<int> rows;
};

// Items "0" to "count - 1", so a row's text is its own index; zero gives an empty list.
QStringList numbers(int count) {
    QStringList items;
    for (int i = 0; i < count; ++i) {
        items << QString::number(i);
    }
    return items;
}

// A column 100 x 210 with rows a third of its height, shown and appeared.
class Column {
public:
    // Items, delegate and selection are set before the view is first asked for and the appearance
    // runs, so the first layout already has them; height 70 in a 210-high view leaves one row
    // above and one below the middle row.
    explicit Column(int rows, int selected = 0) {
        wheel.items = numbers(rows);
        wheel.delegate = &delegate;
        wheel.selectedIndexPath = IndexPath{selected, 0};
        wheel.setItemHeight(70);
        wheel.view()->resize(100, 210);
        wheel.view()->show();
        wheel.beginAppearance(true, false);
        wheel.endAppearance(true, false);
    }
    // The delegate field is declared after the wheel and so is destroyed before it; clearing the
    // pointer keeps the wheel from reaching a destroyed delegate during its own teardown.
    ~Column() { wheel.delegate = nullptr; }

    TableView& table() { return *wheel.tableView; }
    double offset() { return table().contentOffset().y(); }
    // Null when the row has no cell, as for a row scrolled out of view.
    QLabel* label(int row) {
        auto* cell = static_cast<TimerTableViewCell*>(table().cellForRow(IndexPath{row, 0}));
        return cell != nullptr ? cell->timerLabel.data() : nullptr;
    }
    // -1 marks a row without a cell, a value no real alpha takes.
    double alpha(int row) {
        QLabel* l = label(row);
        return l != nullptr ? l->palette().color(QPalette::WindowText).alphaF() : -1;
    }
    // Moves the content row by row, as a turn of the column does.
    void scrollTo(double y) {
        // Steps of 7 are a tenth of a row, so no row is skipped on the way, and the last set lands
        // exactly on y; from 0 to 700 that is 99 steps and then a final set.
        const double step = y > offset() ? 7 : -7;
        while (std::abs(y - offset()) > 7) {
            table().setContentOffset(QPointF(0, offset() + step));
        }
        table().setContentOffset(QPointF(0, y));
    }

    // Declared before the wheel, which takes it by reference, so it is built first and outlives
    // the wheel.
    HapticFeedback haptics;
    WheelViewController wheel{haptics};
    RecordingWheelDelegate delegate;
};

TEST(WheelViewController, EmptyColumnShowsOnlyHeaderAndFooterAndNeverCallsItsDelegate) {
    Column column(0);
    EXPECT_EQ(column.table().numberOfRows(), 0);
    // 140 is a header and footer of one row each with no rows between, the footer straight under
    // the header.
    EXPECT_DOUBLE_EQ(column.table().contentSize().height(), 140);
    ASSERT_NE(column.table().headerView(), nullptr);
    ASSERT_NE(column.table().footerView(), nullptr);
    EXPECT_EQ(column.table().headerView()->geometry(), QRect(0, 0, 100, 70));
    EXPECT_EQ(column.table().footerView()->geometry(), QRect(0, 70, 100, 70));
    EXPECT_TRUE(column.table().visibleCells().isEmpty());
    // Each of these picks a row on a filled column; with no rows none may report one or tap.
    column.wheel.applySelection();
    column.wheel.scrollViewDidEndDecelerating(&column.table());
    column.wheel.scrollViewDidEndDragging(&column.table(), false);
    EXPECT_TRUE(column.delegate.rows.empty());
    EXPECT_TRUE(column.haptics.recentIntensities().empty());
}

TEST(WheelViewController, SixtyRowsTurnedTenRowsGiveOneTapPerRowShown) {
    Column column(60);
    // Under the header one row high, rows 0 and 1 fill the column.
    EXPECT_EQ(column.table().visibleRows(), (std::vector<int>{0, 1}));
    EXPECT_EQ(column.haptics.recentIntensities().size(), 2u);
    column.scrollTo(700);
    // At 700 the view covers 700 to 910: row 9 spans 700-770, row 10 770-840, row 11 840-910.
    EXPECT_EQ(column.table().visibleRows(), (std::vector<int>{9, 10, 11}));
    const std::vector<double> taps = column.haptics.recentIntensities();
    EXPECT_EQ(taps.size(), 12u);  // rows 0 to 11, each once
    for (double tap : taps) {
        EXPECT_DOUBLE_EQ(tap, 0.7);
    }
    // Turning back shows rows 8 down to 0 again, each with its tap.
    column.scrollTo(70);
    EXPECT_EQ(column.table().visibleRows(), (std::vector<int>{0, 1, 2}));
    // Taps count each time a row enters the view, so rows 0 and 1, shown at appearance, count
    // again.
    EXPECT_EQ(column.haptics.recentIntensities().size(), 12u + 9u);
}

TEST(WheelViewController, TurningBrightensTheMiddleRowAndDimsItsTwoNeighbours) {
    Column column(60);
    EXPECT_NEAR(column.alpha(0), 1.0, 0.01);  // selected row
    // Before any turn the neighbour of the selected row shows 0.5; after the turns below,
    // neighbours show 0.4.
    EXPECT_NEAR(column.alpha(1), 0.5, 0.01);
    column.scrollTo(700);  // middle point 805: row 10
    ASSERT_TRUE(column.wheel.scrollingIndexPath);
    EXPECT_EQ(column.wheel.scrollingIndexPath->row, 10);
    EXPECT_NEAR(column.alpha(10), 1.0, 0.01);
    EXPECT_NEAR(column.alpha(9), 0.4, 0.01);
    EXPECT_NEAR(column.alpha(11), 0.4, 0.01);
    column.scrollTo(735);  // middle 840: row 11; row 9 keeps what it had
    EXPECT_NEAR(column.alpha(11), 1.0, 0.01);
    EXPECT_NEAR(column.alpha(10), 0.4, 0.01);
    EXPECT_NEAR(column.alpha(12), 0.4, 0.01);
    EXPECT_NEAR(column.alpha(9), 0.4, 0.01);
    // The first row has no upper neighbour, the last no lower one.
    column.scrollTo(0);
    EXPECT_EQ(column.wheel.scrollingIndexPath->row, 0);
    EXPECT_NEAR(column.alpha(0), 1.0, 0.01);
    EXPECT_NEAR(column.alpha(1), 0.4, 0.01);
    column.scrollTo(59 * 70);
    // Content is 70 + 60 × 70 + 70 = 4340 high, less the 210 view gives 4130 = 59 × 70; the middle
    // point 4235 falls in row 59, which spans 4200-4270.
    EXPECT_DOUBLE_EQ(column.table().maximumOffsetY(), 59 * 70);
    EXPECT_EQ(column.wheel.scrollingIndexPath->row, 59);
    EXPECT_NEAR(column.alpha(59), 1.0, 0.01);
    EXPECT_NEAR(column.alpha(58), 0.4, 0.01);
}

TEST(WheelViewController, CellsShowTheItemsInTheColumnsFontAndColour) {
    HapticFeedback haptics;
    WheelViewController wheel(haptics);
    ASSERT_TRUE(wheel.cellTextFont);
    EXPECT_EQ(wheel.cellTextFont->family(), QStringLiteral("Dosis"));
    EXPECT_EQ(wheel.cellTextFont->pixelSize(), 50);
    EXPECT_EQ(wheel.cellTextColor, QColor(Qt::black));
    wheel.items = {QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR")};
    QFont font = *wheel.cellTextFont;
    font.setPixelSize(20);
    wheel.cellTextFont = font;
    wheel.cellTextColor = Qt::white;
    wheel.selectedIndexPath = IndexPath{1, 0};
    wheel.setItemHeight(70);
    wheel.view()->resize(72, 210);
    wheel.view()->show();
    // Offset 35 puts row 1, at 140 in content, at 105 in the view, as the geometry check below
    // expects.
    wheel.tableView->setContentOffset(QPointF(0, 35));
    auto* cell = static_cast<TimerTableViewCell*>(wheel.tableView->cellForRow(IndexPath{1, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->timerLabel->text(), QStringLiteral("FEB"));
    EXPECT_EQ(cell->timerLabel->font().pixelSize(), 20);
    EXPECT_EQ(cell->timerLabel->alignment(), Qt::AlignCenter);
    EXPECT_EQ(cell->timerLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(cell->selectionStyle(), TableViewCell::SelectionStyle::none);
    EXPECT_EQ(cell->geometry(), QRect(0, 105, 72, 70));
}

// Drags the column with the mouse: slowly with a pause before the release, or as a flick.
void drag(QWidget* w, QPoint from, int dy, bool flick) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    // A flick moves in six 10 ms steps, a slow drag in ten 20 ms steps; for -190 and -110 that is
    // about 3.2 and 0.55 pixels per ms.
    const int steps = flick ? 6 : 10;
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(w, from + QPoint(0, dy * i / steps));
        QTest::qWait(flick ? 10 : 20);
    }
    if (!flick) {
        QTest::qWait(300);  // hold still so the release carries no speed
        // A last move at the end point after the pause, so the latest motion before the release
        // covers no distance.
        QTest::mouseMove(w, from + QPoint(0, dy), 20);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + QPoint(0, dy), flick ? 5 : 20);
}

TEST(WheelViewController, DragWithoutMomentumSnapsAtOnceAndAFlickWhenItRests) {
    Column column(60);
    // Moving up 110 from y 180 scrolls about 110, putting the middle near 215: row 2 (210-280), or
    // row 1 if the table moved a little less.
    drag(&column.table(), QPoint(50, 180), -110, false);
    // Snapped at the release: the row under the middle is selected and the delegate told.
    ASSERT_EQ(column.delegate.rows.size(), 1u);
    const int snapped = column.delegate.rows.front();
    EXPECT_GE(snapped, 1);
    EXPECT_LE(snapped, 2);
    EXPECT_EQ(column.wheel.selectedIndexPath.row, snapped);
    // A row is centred at offset row × 70, since its middle 105 + 70r then meets offset + 105.
    ASSERT_EVENTUALLY_EQ(column.offset(), snapped * 70.0);

    column.delegate.rows.clear();
    drag(&column.table(), QPoint(50, 200), -190, true);
    EXPECT_TRUE(column.table().isDecelerating());
    EXPECT_TRUE(column.delegate.rows.empty());  // still turning
    ASSERT_EVENTUALLY_WITHIN(!column.delegate.rows.empty(), 8000);
    EXPECT_FALSE(column.table().isDecelerating());
    const int rested = column.delegate.rows.front();
    // The flick carries on after the release, so it rests more than three rows past the first
    // snap.
    EXPECT_GT(rested, snapped + 3);
    EXPECT_EQ(column.wheel.selectedIndexPath.row, rested);
    ASSERT_EVENTUALLY_EQ(column.offset(), rested * 70.0);
}

TEST(WheelViewController, SelectionAppliedBeforeTheViewExistsScrollsOnlyWhenTheColumnAppears) {
    HapticFeedback haptics;
    RecordingWheelDelegate delegate;
    WheelViewController wheel(haptics);
    wheel.delegate = &delegate;
    wheel.items = numbers(60);
    wheel.selectedIndexPath = IndexPath{5, 0};
    wheel.applySelection();
    // applySelection before view() neither loads the view nor reports a row.
    EXPECT_FALSE(wheel.isViewLoaded());
    EXPECT_TRUE(delegate.rows.empty());

    wheel.setItemHeight(70);
    wheel.view()->resize(100, 210);
    wheel.view()->show();
    wheel.beginAppearance(true, true);
    wheel.endAppearance(true, true);
    // Appearance scrolls to row 5 at 5 × 70 = 350 without reporting it to the delegate.
    ASSERT_EVENTUALLY_EQ(wheel.tableView->contentOffset().y(), 350.0);
    EXPECT_TRUE(delegate.rows.empty());

    // Out of range rows are ignored by both.
    wheel.selectedIndexPath = IndexPath{60, 0};
    // Rows run 0 to 59, so 60 is the first out of range.
    wheel.applySelection();
    EXPECT_TRUE(delegate.rows.empty());
    wheel.selectedIndexPath = IndexPath{7, 0};
    wheel.applySelection();
    // Once the view has appeared, an in-range row is reported and scrolled to 7 × 70 = 490.
    EXPECT_EQ(delegate.rows, std::vector<int>{7});
    ASSERT_EVENTUALLY_EQ(wheel.tableView->contentOffset().y(), 490.0);
    wheel.delegate = nullptr;
}

TEST(WheelViewController, SelectedRowLiesBetweenTheStripsAtAThirdOfTheHeight) {
    for (const int height : {210, 150, 300}) {
        SCOPED_TRACE(height);
        HapticFeedback haptics;
        WheelViewController wheel(haptics);
        wheel.items = numbers(24);
        wheel.selectedIndexPath = IndexPath{9, 0};
        wheel.view()->resize(80, height);
        wheel.view()->show();
        wheel.setItemHeight(height / 3.0);
        wheel.beginAppearance(true, false);
        wheel.endAppearance(true, false);
        ASSERT_EVENTUALLY_EQ(wheel.tableView->contentOffset().y(), 9 * height / 3.0);
        // For 210, strip1 is 2 high at 70 and strip2 at 138, so the strips span 70 to 139, the
        // row-9 cell's top and its bottom, QRect's bottom being top + height - 1.
        EXPECT_EQ(wheel.strip1->geometry(), QRect(0, height / 3, 80, 2));
        EXPECT_EQ(wheel.strip2->geometry(), QRect(0, 2 * (height / 3) - 2, 80, 2));
        TableViewCell* cell = wheel.tableView->cellForRow(IndexPath{9, 0});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->geometry().top(), wheel.strip1->geometry().top());
        EXPECT_EQ(cell->geometry().bottom(), wheel.strip2->geometry().bottom());
        EXPECT_EQ(wheel.rowAtMiddle()->row, 9);
    }
}

}  // namespace
}  // namespace vellaro
