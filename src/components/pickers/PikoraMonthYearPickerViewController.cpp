#include "components/pickers/PikoraMonthYearPickerViewController.h"

namespace vellaro {

PikoraMonthYearPickerViewController::PikoraMonthYearPickerViewController(QObject* parent)
    : PikoraMonthYearPickerViewController(Clock::shared(), parent) {}

PikoraMonthYearPickerViewController::PikoraMonthYearPickerViewController(Clock& clock,
                                                                         QObject* parent)
    : PikoraCardPicker(QStringLiteral("Set month and year"), QColor::fromRgbF(0, 1, 0, 1), clock,
                       parent) {}

QList<PikoraCardPicker::Column> PikoraMonthYearPickerViewController::columns() const {
    return {{monthWheel, 72}, {yearWheel, 72}};
}

void PikoraMonthYearPickerViewController::didTapSet() {
    if (delegate_ == nullptr) {
        return;
    }
    loadViewIfNeeded();
    PikoraMonthYearPickerResult result;
    result.month = pikoraMonthFromRaw(selectedMonthNumber()).value_or(PikoraMonth::january);
    result.year = selectedYear();
    delegate_->monthYearPickerDidSet(this, result);
}

void PikoraMonthYearPickerViewController::didTapCancel() {
    if (delegate_ != nullptr) {
        delegate_->monthYearPickerDidCancel(this);
    }
}

}  // namespace vellaro
