#pragma once

#include "components/pickers/PikoraCardView.h"
#include "components/pickers/PikoraPicker.h"
#include "components/pickers/PikoraTimePickerViewControllerDelegate.h"
#include "components/wheel/WheelViewController.h"

#include <QPointer>

#include <optional>

namespace vellaro {

// A time of day picked from an hour column and a minute column, in 12- or 24-hour form. It
// fades in and out when presented and has no buttons of its own: the owner decides when the
// time is taken (didTapOkay).
class PikoraTimePickerViewController : public PikoraPicker,
                                       public PikoraTimePickerViewControllerInteraction {
    Q_OBJECT
public:
    explicit PikoraTimePickerViewController(QObject* parent = nullptr);
    explicit PikoraTimePickerViewController(Clock& clock, QObject* parent = nullptr);
    ~PikoraTimePickerViewController() override;

    // The picked time. The view is built first when it is not yet.
    virtual PikoraTimePickerResult result();
    // Not owned; reset by the delegate before it goes.
    virtual PikoraTimePickerViewControllerDelegate* delegate() const { return delegate_; }
    virtual void setDelegate(PikoraTimePickerViewControllerDelegate* delegate) {
        delegate_ = delegate;
    }
    void didTapOkay() override;
    void didTapCancel() override;

    QPointer<PikoraCardView> contentView;
    QPointer<WheelViewController> hourWheel;
    QPointer<WheelViewController> minuteWheel;
    QPointer<WheelViewController> meridianWheel;  // made in 12-hour form, never shown
    std::optional<bool> is24Format;

    // The uniform scale the content is drawn at (1 when it fits).
    double contentScale() const { return contentScale_; }

protected:
    void viewDidLoad() override;
    void layoutView() override;

private:
    WheelViewController* makeWheel(const QStringList& items, const PikoraThemeAttribute& attribute);

    PikoraTimePickerViewControllerDelegate* delegate_ = nullptr;
    double contentScale_ = 1.0;
};

}  // namespace vellaro
