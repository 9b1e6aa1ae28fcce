#include "PickerTestSupport.h"

#include "components/pickers/PikoraMonthYearPickerViewController.h"
#include "platform/time/ManualClock.h"

#include <gtest/gtest.h>

#include <QTest>

namespace vellaro {
namespace {

class RecordingMonthYearDelegate : public PikoraMonthYearPickerViewControllerDelegate {
public:
    void monthYearPickerDidSet(PikoraMonthYearPickerViewController*,
                               const PikoraMonthYearPickerResult& result) override {
        results.push_back(result);
    }
    void monthYearPickerDidCancel(PikoraMonthYearPickerViewController*) override { ++cancels; }
    std::vector<PikoraMonthYearPickerResult> results;
    int cancels = 0;
};

void turn(WheelViewController* wheel, int row) {
    wheel->selectedIndexPath = IndexPath{row, 0};
    wheel->applySelection();
}

TEST(PikoraMonthYearPicker, BuiltInJulySelectsJulyAndTheYearAndSetsWhatTheColumnsShow) {
    test::PresentingWindow host;
    ManualClock clock(QDateTime(QDate(2025, 7, 20), QTime(10, 0)));
    auto* picker = new PikoraMonthYearPickerViewController(clock);
    host.root.present(picker, false);
    EXPECT_EQ(picker->titleLabel->text(), QStringLiteral("Set month and year"));
    EXPECT_EQ(picker->view()->palette().color(QPalette::Window), QColor::fromRgbF(0, 1, 0, 1));
    EXPECT_EQ(picker->monthWheel->selectedIndexPath.row, 6);
    EXPECT_EQ(picker->monthWheel->items.at(6), QStringLiteral("JUL"));
    EXPECT_EQ(picker->yearWheel->items.front(), QStringLiteral("1925"));
    EXPECT_EQ(picker->yearWheel->items.back(), QStringLiteral("2125"));
    EXPECT_EQ(picker->yearWheel->items.at(picker->yearWheel->selectedIndexPath.row),
              QStringLiteral("2025"));
    EXPECT_EQ(picker->monthWheel->delegate, nullptr);
    EXPECT_EQ(picker->childViewControllers().size(), 2);

    // Two columns 72 + 24 + 72 wide, centred on the card.
    const double W = picker->cardSize().width();
    EXPECT_NEAR(picker->monthWheel->view()->x(), (W - 168) / 2, 1);
    EXPECT_NEAR(picker->yearWheel->view()->x(), (W - 168) / 2 + 96, 1);

    RecordingMonthYearDelegate delegate;
    picker->setDelegate(&delegate);
    turn(picker->monthWheel, 1);  // FEB: nothing else moves
    EXPECT_EQ(picker->yearWheel->items.at(picker->yearWheel->selectedIndexPath.row),
              QStringLiteral("2025"));
    turn(picker->monthWheel, 11);
    turn(picker->yearWheel, 74);
    QTest::mouseClick(picker->okayButton, Qt::LeftButton);
    ASSERT_EQ(delegate.results.size(), 1u);
    EXPECT_EQ(delegate.results.front().month, PikoraMonth::december);
    EXPECT_EQ(delegate.results.front().year, 1999);
    EXPECT_EQ(delegate.results.front().description(), QStringLiteral("DEC 1999"));
    QTest::mouseClick(picker->cancelButton, Qt::LeftButton);
    EXPECT_EQ(delegate.cancels, 1);
    EXPECT_EQ(host.root.presentedViewController(), picker);
    picker->setDelegate(nullptr);
    QTest::mouseClick(picker->okayButton, Qt::LeftButton);
    EXPECT_EQ(delegate.results.size(), 1u);
    EXPECT_EQ(PikoraMonthYearPickerResult().description(), QStringLiteral("JAN 0"));
}

}  // namespace
}  // namespace vellaro
