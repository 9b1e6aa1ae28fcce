#pragma once

#include "components/pickers/PikoraCardPicker.h"
#include "components/pickers/PikoraDatePickerResult.h"
#include "components/pickers/PikoraDatePickerViewControllerDelegate.h"
#include "components/wheel/WheelViewControllerDelegate.h"

#include <memory>

namespace vellaro {

// A month, day and year picker. Whenever a column comes to rest on a day the month does not
// have, the day column moves back to the month's last day.
class PikoraDatePickerViewController : public PikoraCardPicker,
                                       public PikoraDatePickerViewControllerInteraction,
                                       public WheelViewControllerDelegate {
    Q_OBJECT
public:
    explicit PikoraDatePickerViewController(QObject* parent = nullptr);
    explicit PikoraDatePickerViewController(Clock& clock, QObject* parent = nullptr);
    ~PikoraDatePickerViewController() override;

    // The picked date. The view is built first when it is not yet.
    virtual PikoraDatePickerResult result();
    // Not owned; reset by the delegate before it goes.
    virtual PikoraDatePickerViewControllerDelegate* delegate() const { return delegate_; }
    virtual void setDelegate(PikoraDatePickerViewControllerDelegate* delegate) {
        delegate_ = delegate;
    }
    virtual std::shared_ptr<PikoraDatePickerResultSuggestor> suggestor() const {
        return suggestor_;
    }
    virtual void setSuggestor(std::shared_ptr<PikoraDatePickerResultSuggestor> suggestor) {
        suggestor_ = std::move(suggestor);
    }

    void didTapSet() override;
    void didTapCancel() override;
    void wheelDidSelectRow(int row) override;

    QPointer<WheelViewController> dayWheel;

protected:
    void viewDidLoad() override;
    QList<Column> columns() const override;
    QList<WheelViewController*> extraWheels() const override { return {dayWheel}; }
    WheelViewControllerDelegate* wheelDelegate() override { return this; }

private:
    PikoraDatePickerViewControllerDelegate* delegate_ = nullptr;
    std::shared_ptr<PikoraDatePickerResultSuggestor> suggestor_;
};

}  // namespace vellaro
