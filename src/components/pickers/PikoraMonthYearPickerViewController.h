#pragma once

#include "components/pickers/PikoraCardPicker.h"
#include "components/pickers/PikoraMonthYearPickerViewControllerDelegate.h"

namespace vellaro {

// A month and year picker: the date picker's card with two columns and no day correction.
class PikoraMonthYearPickerViewController : public PikoraCardPicker,
                                            public PikoraMonthYearPickerViewControllerInteraction {
    Q_OBJECT
public:
    explicit PikoraMonthYearPickerViewController(QObject* parent = nullptr);
    explicit PikoraMonthYearPickerViewController(Clock& clock, QObject* parent = nullptr);

    // Not owned; reset by the delegate before it goes.
    virtual PikoraMonthYearPickerViewControllerDelegate* delegate() const { return delegate_; }
    virtual void setDelegate(PikoraMonthYearPickerViewControllerDelegate* delegate) {
        delegate_ = delegate;
    }

    void didTapSet() override;
    void didTapCancel() override;

protected:
    QList<Column> columns() const override;

private:
    PikoraMonthYearPickerViewControllerDelegate* delegate_ = nullptr;
};

}  // namespace vellaro
