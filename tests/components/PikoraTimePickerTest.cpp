#include "support/Eventually.h"
#include "PickerTestSupport.h"

#include "components/pickers/PikoraTimePickerViewController.h"
#include "components/wheel/WheelViewController.h"
#include "platform/log/Console.h"
#include "platform/time/ManualClock.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <QTest>

namespace vellaro {
namespace {

class RecordingTimeDelegate : public PikoraTimePickerViewControllerDelegate {
public:
    void timePickerDidSet(PikoraTimePickerViewController*,
                          const PikoraTimePickerResult& result) override {
        results.push_back(result);
    }
    std::vector<PikoraTimePickerResult> results;
};

PikoraTheme themeWith24(bool is24) {
    PikoraThemeAttribute attribute = PikoraTheme::dark().attribute();
    attribute.is24 = is24;
    return PikoraTheme::custom(attribute);
}

TEST(PikoraTimePicker, ColumnsAndResultFollowTheClockWhenTheViewIsBuilt) {
    struct Row {
        QTime time;
        bool is24;
        int hourRow;
        int meridianRow;  // -1: no meridian column
        PikoraTimePickerResult result;
        const char* text;
    };
    const Row rows[] = {
        {QTime(0, 30), false, 11, 0, {12, 30, false, TimeMeridian::am}, "12:30 AM"},
        {QTime(12, 5), false, 11, 1, {12, 5, false, TimeMeridian::pm}, "12:5 PM"},
        {QTime(7, 5), false, 6, 0, {7, 5, false, TimeMeridian::am}, "7:5 AM"},
        {QTime(23, 59), true, 23, -1, {23, 59, true, TimeMeridian::pm}, "23:59"},
        {QTime(0, 0), true, 0, -1, {0, 0, true, TimeMeridian::pm}, "0:0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        ManualClock clock(QDateTime(QDate(2025, 3, 3), row.time));
        PikoraTimePickerViewController picker(clock);
        picker.setTheme(themeWith24(row.is24));
        picker.loadViewIfNeeded();
        ASSERT_TRUE(picker.is24Format);
        EXPECT_EQ(*picker.is24Format, row.is24);
        EXPECT_EQ(picker.hourWheel->items.size(), row.is24 ? 24 : 12);
        EXPECT_EQ(picker.hourWheel->items.front(), row.is24 ? "0" : "1");
        EXPECT_EQ(picker.hourWheel->items.back(), row.is24 ? "23" : "12");
        EXPECT_EQ(picker.minuteWheel->items.size(), 60);
        EXPECT_EQ(picker.minuteWheel->items.at(5), "05");
        EXPECT_EQ(picker.minuteWheel->items.back(), "59");
        EXPECT_EQ(picker.hourWheel->selectedIndexPath.row, row.hourRow);
        EXPECT_EQ(picker.minuteWheel->selectedIndexPath.row, row.time.minute());
        if (row.meridianRow < 0) {
            EXPECT_TRUE(picker.meridianWheel.isNull());
        } else {
            ASSERT_TRUE(picker.meridianWheel);
            EXPECT_EQ(picker.meridianWheel->items, QStringList({"AM", "PM"}));
            EXPECT_EQ(picker.meridianWheel->selectedIndexPath.row, row.meridianRow);
        }
        EXPECT_EQ(picker.result(), row.result);
        EXPECT_EQ(picker.result().description(), QString::fromLatin1(row.text));
    }
}

TEST(PikoraTimePicker, DefaultThemeIsTwelveHourWithWhiteFivePointWheels) {
    ManualClock clock;
    PikoraTimePickerViewController picker(clock);
    EXPECT_EQ(picker.theme().kind(), PikoraTheme::Kind::dark);
    picker.loadViewIfNeeded();
    EXPECT_FALSE(*picker.is24Format);
    for (WheelViewController* wheel : {picker.hourWheel.data(), picker.minuteWheel.data(),
                                       picker.meridianWheel.data()}) {
        EXPECT_EQ(wheel->cellTextColor, QColor(Qt::white));
        ASSERT_TRUE(wheel->cellTextFont);
        EXPECT_EQ(wheel->cellTextFont->family(), QStringLiteral("Dosis"));
        EXPECT_EQ(wheel->cellTextFont->pixelSize(), 5);
    }
    // A theme set after the view was built changes nothing.
    picker.setTheme(themeWith24(true));
    EXPECT_EQ(picker.hourWheel->items.size(), 12);
    EXPECT_FALSE(picker.result().is24);
}

TEST(PikoraTimePicker, ResultBeforeTheViewIsBuiltBuildsItFirst) {
    ManualClock clock(QDateTime(QDate(2025, 3, 3), QTime(18, 42)));
    PikoraTimePickerViewController picker(clock);
    EXPECT_FALSE(picker.isViewLoaded());
    const PikoraTimePickerResult result = picker.result();
    EXPECT_TRUE(picker.isViewLoaded());
    EXPECT_EQ(result.description(), QStringLiteral("6:42 PM"));
}

TEST(PikoraTimePicker, OkayReportsTheResultAndCancelNothing) {
    ManualClock clock(QDateTime(QDate(2025, 3, 3), QTime(9, 15)));
    PikoraTimePickerViewController picker(clock);
    picker.didTapOkay();  // no delegate: nothing happens
    RecordingTimeDelegate delegate;
    picker.setDelegate(&delegate);
    picker.didTapCancel();
    EXPECT_TRUE(delegate.results.empty());
    picker.didTapOkay();
    ASSERT_EQ(delegate.results.size(), 1u);
    EXPECT_EQ(delegate.results.front().description(), QStringLiteral("9:15 AM"));
}

TEST(PikoraTimePicker, LayoutSplitsTheColumnsAndScalesTheContentToFit) {
    ManualClock clock(QDateTime(QDate(2025, 3, 3), QTime(23, 59)));
    struct Row {
        int width;
        int height;
    };
    for (const Row& row : {Row{390, 300}, Row{320, 844}}) {
        SCOPED_TRACE(row.height);
        PikoraTimePickerViewController picker(clock);
        picker.setTheme(themeWith24(true));
        ConsoleCapture console;
        QWidget* view = picker.view();
        view->resize(row.width, row.height);
        view->show();
        EXPECT_TRUE(console.contains(QStringLiteral("frame: (0.0, 0.0, %1.0, %2.0)")
                                         .arg(row.width)
                                         .arg(row.height)));
        const double scale = row.height / (row.height + 10.0);
        EXPECT_DOUBLE_EQ(picker.contentScale(), scale);
        const QRect content = picker.contentView->geometry();
        EXPECT_NEAR(content.height(), row.height * scale, 1);
        EXPECT_NEAR(content.center().y(), row.height / 2.0, 1);
        const QRect hours = picker.hourWheel->view()->geometry();
        const QRect minutes = picker.minuteWheel->view()->geometry();
        EXPECT_EQ(hours.left(), 0);
        EXPECT_NEAR(hours.width(), row.width / 2.0 * scale, 1);
        EXPECT_NEAR(minutes.left(), row.width / 2.0 * scale, 1);
        EXPECT_EQ(hours.height(), content.height());
        EXPECT_DOUBLE_EQ(picker.hourWheel->itemHeight(), hours.height() / 3.0);
        EXPECT_DOUBLE_EQ(picker.minuteWheel->itemHeight(), picker.hourWheel->itemHeight());
        EXPECT_EQ(picker.childViewControllers().size(), 2);
        // Selected rows come to the middle when the picker appears.
        picker.beginAppearance(true, false);
        picker.endAppearance(true, false);
        ASSERT_EVENTUALLY_EQ(picker.hourWheel->rowAtMiddle()->row, 23);
        ASSERT_EVENTUALLY_EQ(picker.minuteWheel->rowAtMiddle()->row, 59);
    }
}

}  // namespace
}  // namespace vellaro
