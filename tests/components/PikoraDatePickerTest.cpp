#include "support/Eventually.h"
#include "PickerTestSupport.h"

#include "components/pickers/PikoraDatePickerViewController.h"
#include "platform/time/ManualClock.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace vellaro {
namespace {

class RecordingDateDelegate : public PikoraDatePickerViewControllerDelegate {
public:
    void datePickerDidSet(PikoraDatePickerViewController*,
                          const PikoraDatePickerResult& result) override {
        results.push_back(result);
    }
    void datePickerDidCancel(PikoraDatePickerViewController*) override { ++cancels; }
    std::vector<PikoraDatePickerResult> results;
    int cancels = 0;
};

PikoraDatePickerResult date(PikoraMonth month, int day, int year) {
    PikoraDatePickerResult result;
    result.month = month;
    result.day = day;
    result.year = year;
    return result;
}

// A date picker built on 15 May 2024 and shown in a phone-sized view.
class ShownDatePicker {
public:
    explicit ShownDatePicker(int height = 844)
        : clock(QDateTime(QDate(2024, 5, 15), QTime(10, 0))), picker(clock) {
        picker.view()->resize(390, height);
        picker.view()->show();
        picker.beginAppearance(true, false);
        picker.endAppearance(true, false);
    }
    // A column comes to rest on a row.
    static void turn(WheelViewController* wheel, int row) {
        wheel->selectedIndexPath = IndexPath{row, 0};
        wheel->applySelection();
    }
    void turnYear(int year) { turn(picker.yearWheel, year - 1924); }

    ManualClock clock;
    PikoraDatePickerViewController picker;
};

TEST(PikoraDatePickerResult, TextValidatorAndSuggestor) {
    EXPECT_EQ(date(PikoraMonth::march, 5, 2024).description(), QStringLiteral("MAR 5, 2024"));
    EXPECT_EQ(PikoraDatePickerResult().description(), QStringLiteral("JAN 0, 0"));
    EXPECT_FALSE(pikoraMonthFromRaw(0));
    EXPECT_FALSE(pikoraMonthFromRaw(13));
    EXPECT_EQ(pikoraMonthFromRaw(12), PikoraMonth::december);

    struct Row {
        PikoraDatePickerResult picked;
        bool valid;
        int suggestedDay;
    };
    const Row rows[] = {
        {date(PikoraMonth::october, 9, 2025), true, 9},
        {date(PikoraMonth::december, 31, 1999), true, 31},
        {date(PikoraMonth::april, 31, 2024), false, 30},
        {date(PikoraMonth::june, 30, 2024), true, 30},
        {date(PikoraMonth::september, 31, 2024), false, 30},
        {date(PikoraMonth::february, 30, 2024), false, 29},
        {date(PikoraMonth::february, 29, 2024), true, 29},
        {date(PikoraMonth::february, 29, 2023), false, 28},
        {date(PikoraMonth::february, 31, 2100), false, 28},
        {date(PikoraMonth::february, 30, 2000), false, 29},
        {date(PikoraMonth::january, 31, 2024), true, 31},
    };
    const PikoraDatePickerResult::Validator validator;
    EXPECT_EQ(validator.formatter, QStringLiteral("MMM dd, yyyy"));
    const PikoraDatePickerResult::Suggestor suggestor;
    EXPECT_EQ(suggestor.monthsWith31Days.size(), 7u);
    // A validator that refuses everything leaves the caps alone to decide, with the same outcome.
    struct Refusing : PikoraDatePickerResultValidator {
        bool isValid(const PikoraDatePickerResult&) const override { return false; }
    };
    const PikoraDatePickerResult::Suggestor capsOnly(std::make_shared<Refusing>());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.picked.description().toStdString());
        EXPECT_EQ(validator.isValid(row.picked), row.valid);
        for (const auto* s : {&suggestor, &capsOnly}) {
            const PikoraDatePickerResult suggested = s->suggest(row.picked);
            EXPECT_EQ(suggested.day, row.suggestedDay);
            EXPECT_EQ(suggested.month, row.picked.month);
            EXPECT_EQ(suggested.year, row.picked.year);
        }
    }
}

TEST(PikoraDatePicker, BuiltOnTheFifteenthOfMaySelectsMayFifteenAndTheYearInTheMiddle) {
    ShownDatePicker shown;
    PikoraDatePickerViewController& picker = shown.picker;
    EXPECT_EQ(picker.monthWheel->items.size(), 12);
    EXPECT_EQ(picker.monthWheel->items.at(4), QStringLiteral("MAY"));
    EXPECT_EQ(picker.monthWheel->selectedIndexPath.row, 4);
    EXPECT_EQ(picker.dayWheel->items.size(), 31);
    EXPECT_EQ(picker.dayWheel->selectedIndexPath.row, 14);
    ASSERT_EQ(picker.yearWheel->items.size(), 201);
    EXPECT_EQ(picker.yearWheel->items.front(), QStringLiteral("1924"));
    EXPECT_EQ(picker.yearWheel->items.back(), QStringLiteral("2124"));
    EXPECT_EQ(picker.yearWheel->selectedIndexPath.row, 100);
    EXPECT_EQ(picker.result(), date(PikoraMonth::may, 15, 2024));
    EXPECT_EQ(picker.titleLabel->text(), QStringLiteral("Set date"));
    EXPECT_EQ(picker.okayButton->title(), QStringLiteral("Set"));
    EXPECT_EQ(picker.cancelButton->title(), QStringLiteral("Cancel"));
    // The columns scroll their rows into the middle when the picker appears.
    ASSERT_EVENTUALLY_EQ(picker.monthWheel->rowAtMiddle()->row, 4);
    ASSERT_EVENTUALLY_EQ(picker.dayWheel->rowAtMiddle()->row, 14);
    ASSERT_EVENTUALLY_EQ(picker.yearWheel->rowAtMiddle()->row, 100);
}

TEST(PikoraDatePicker, DayMovesBackToTheLastDayOfThePickedMonth) {
    struct Row {
        const char* name;
        PikoraMonth month;
        int day;
        int year;
        int expectedDay;
    };
    const Row rows[] = {
        {"APR 31", PikoraMonth::april, 31, 2024, 30},
        {"FEB 30 2024", PikoraMonth::february, 30, 2024, 29},
        {"FEB 30 2023", PikoraMonth::february, 30, 2023, 28},
        {"FEB 30 2100", PikoraMonth::february, 30, 2100, 28},
        {"FEB 30 2000", PikoraMonth::february, 30, 2000, 29},
        {"JAN 31", PikoraMonth::january, 31, 2024, 31},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShownDatePicker shown;
        ShownDatePicker::turn(shown.picker.dayWheel, row.day - 1);
        shown.turnYear(row.year);
        ShownDatePicker::turn(shown.picker.monthWheel, static_cast<int>(row.month) - 1);
        EXPECT_EQ(shown.picker.result(), date(row.month, row.expectedDay, row.year));
        ASSERT_EVENTUALLY_EQ(shown.picker.dayWheel->rowAtMiddle()->row, row.expectedDay - 1);
    }
    // Turning the year to a common year moves 29 February back to the 28th.
    ShownDatePicker shown;
    ShownDatePicker::turn(shown.picker.monthWheel, 1);
    ShownDatePicker::turn(shown.picker.dayWheel, 28);
    EXPECT_EQ(shown.picker.result().day, 29);
    shown.turnYear(2025);
    EXPECT_EQ(shown.picker.result(), date(PikoraMonth::february, 28, 2025));
}

TEST(PikoraDatePicker, ButtonsTellTheDelegateAndNeverDismiss) {
    test::PresentingWindow host;
    ManualClock clock(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
    auto* picker = new PikoraDatePickerViewController(clock);
    host.root.present(picker, false);
    QTest::mouseClick(picker->okayButton, Qt::LeftButton);  // no delegate: nothing
    RecordingDateDelegate delegate;
    picker->setDelegate(&delegate);
    ShownDatePicker::turn(picker->monthWheel, 9);
    ShownDatePicker::turn(picker->dayWheel, 8);
    ShownDatePicker::turn(picker->yearWheel, 101);
    QTest::mouseClick(picker->okayButton, Qt::LeftButton);
    ASSERT_EQ(delegate.results.size(), 1u);
    EXPECT_EQ(delegate.results.front().description(), QStringLiteral("OCT 9, 2025"));
    QTest::mouseClick(picker->cancelButton, Qt::LeftButton);
    EXPECT_EQ(delegate.cancels, 1);
    EXPECT_EQ(host.root.presentedViewController(), picker);
    picker->setDelegate(nullptr);
}

TEST(PikoraDatePicker, ResultBeforeTheViewIsBuiltBuildsItFirst) {
    ManualClock clock(QDateTime(QDate(2024, 2, 29), QTime(10, 0)));
    PikoraDatePickerViewController picker(clock);
    EXPECT_EQ(picker.theme().kind(), PikoraTheme::Kind::dark);
    EXPECT_EQ(picker.result(), date(PikoraMonth::february, 29, 2024));
    EXPECT_TRUE(picker.isViewLoaded());
}

TEST(PikoraDatePicker, CardIsCentredAndScaledDownOnlyWhenTheViewIsTooShort) {
    for (const int height : {844, 300}) {
        SCOPED_TRACE(height);
        ShownDatePicker shown(height);
        PikoraDatePickerViewController& picker = shown.picker;
        // The title's height at the card's own size, before any scaling.
        QLabel title(QStringLiteral("Set date"));
        title.setWordWrap(true);
        title.setFont(*PikoraTheme::dark().attribute().titleFont);
        const double t = title.heightForWidth(310);
        const QSizeF card = picker.cardSize();
        EXPECT_DOUBLE_EQ(card.width(), 350);  // min(390 - 40, 368)
        EXPECT_NEAR(card.height(), t + 341, 1);
        const double scale = height >= card.height() + 10 ? 1.0 : height / (card.height() + 10);
        EXPECT_DOUBLE_EQ(picker.contentScale(), scale);
        const QRect drawn = picker.contentView->geometry();
        EXPECT_NEAR(drawn.width(), 350 * scale, 1);
        EXPECT_NEAR(drawn.height(), card.height() * scale, 1);
        EXPECT_NEAR(drawn.center().x(), 195, 1);
        EXPECT_NEAR(drawn.center().y(), height / 2.0, 1);
        // Columns 72 + 24 + 52 + 24 + 72 wide, centred, three rows high.
        const QRect month = picker.monthWheel->view()->geometry();
        const QRect day = picker.dayWheel->view()->geometry();
        const QRect year = picker.yearWheel->view()->geometry();
        EXPECT_NEAR(month.left(), (350 - 244) / 2.0 * scale, 1);
        EXPECT_NEAR(day.left() - month.left(), 96 * scale, 1);
        EXPECT_NEAR(year.left() - day.left(), 76 * scale, 1);
        EXPECT_NEAR(month.height(), 210 * scale, 1);
        EXPECT_DOUBLE_EQ(picker.dayWheel->itemHeight(), 70 * scale);
        EXPECT_NEAR(picker.okayButton->geometry().bottom() + 1, card.height() * scale, 1);
        EXPECT_NEAR(picker.cancelButton->width(), (175 - 1) * scale, 1);
        EXPECT_EQ(picker.childViewControllers().size(), 3);
    }
}

}  // namespace
}  // namespace vellaro
