#include "components/pickers/PikoraDatePickerViewController.h"

namespace vellaro {

PikoraDatePickerViewController::PikoraDatePickerViewController(QObject* parent)
    : PikoraDatePickerViewController(Clock::shared(), parent) {}

PikoraDatePickerViewController::PikoraDatePickerViewController(Clock& clock, QObject* parent)
    : PikoraCardPicker(QStringLiteral("Set date"), QColor::fromRgbF(0, 0, 0, 0.6), clock, parent),
      suggestor_(std::make_shared<PikoraDatePickerResult::Suggestor>(
          std::make_shared<PikoraDatePickerResult::Validator>())) {}

PikoraDatePickerViewController::~PikoraDatePickerViewController() {
    // The columns go after this object; they must not call back into it.
    for (WheelViewController* wheel : {monthWheel.data(), yearWheel.data(), dayWheel.data()}) {
        if (wheel != nullptr) {
            wheel->delegate = nullptr;
        }
    }
}

void PikoraDatePickerViewController::viewDidLoad() {
    PikoraCardPicker::viewDidLoad();
    QStringList days;
    for (int d = 1; d <= 31; ++d) {
        days << QString::number(d);
    }
    dayWheel = makeWheel(days, today().day() - 1);
    dayWheel->applySelection();
}

QList<PikoraCardPicker::Column> PikoraDatePickerViewController::columns() const {
    return {{monthWheel, 72}, {dayWheel, 52}, {yearWheel, 72}};
}

PikoraDatePickerResult PikoraDatePickerViewController::result() {
    loadViewIfNeeded();
    PikoraDatePickerResult result;
    result.month = pikoraMonthFromRaw(selectedMonthNumber()).value_or(PikoraMonth::january);
    result.year = selectedYear();
    result.day = dayWheel->selectedIndexPath.row + 1;
    return result;
}

void PikoraDatePickerViewController::didTapSet() {
    if (delegate_ != nullptr) {
        delegate_->datePickerDidSet(this, result());
    }
}

void PikoraDatePickerViewController::didTapCancel() {
    if (delegate_ != nullptr) {
        delegate_->datePickerDidCancel(this);
    }
}

void PikoraDatePickerViewController::wheelDidSelectRow(int) {
    if (!suggestor_) {
        return;
    }
    const PikoraDatePickerResult picked = result();
    const PikoraDatePickerResult suggested = suggestor_->suggest(picked);
    if (suggested == picked) {
        return;
    }
    if (suggested.month != picked.month) {
        monthWheel->selectedIndexPath = IndexPath{static_cast<int>(suggested.month) - 1, 0};
        monthWheel->applySelection();
    }
    if (suggested.year != picked.year) {
        // A suggested year that the column lists is selected there; others are left.
        const int row = yearWheel->items.indexOf(QString::number(suggested.year));
        if (row >= 0) {
            yearWheel->selectedIndexPath = IndexPath{row, 0};
            yearWheel->applySelection();
        }
    }
    if (suggested.day != picked.day && suggested.day >= 1 && suggested.day <= 31) {
        dayWheel->selectedIndexPath = IndexPath{suggested.day - 1, 0};
        dayWheel->applySelection();
    }
}

}  // namespace vellaro
