#pragma once

#include "components/pickers/PikoraCardView.h"
#include "components/pickers/PikoraMonth.h"
#include "components/pickers/PikoraPicker.h"
#include "components/wheel/WheelViewController.h"
#include "platform/ui/Button.h"

#include <QDate>
#include <QLabel>
#include <QPointer>


namespace vellaro {

class WheelViewControllerDelegate;

// A wheel picker on a card over the dimmed screen: a title, a strip, columns side by side,
// and the buttons "Cancel" and "Set". It fades in and out when presented and never dismisses
// itself. Subclasses give the columns and what the buttons do.
class PikoraCardPicker : public PikoraPicker {
    Q_OBJECT
public:
    static constexpr double kMaximumCardWidth = 368;
    static constexpr double kColumnHeight = 210;
    static constexpr double kColumnGap = 24;

    ~PikoraCardPicker() override;

    virtual void didTapSet() = 0;
    virtual void didTapCancel() = 0;

    QPointer<PikoraCardView> contentView;
    QPointer<QLabel> titleLabel;
    QPointer<QWidget> strip1;
    QPointer<QWidget> strip2;
    QPointer<QWidget> strip3;
    QPointer<Button> okayButton;
    QPointer<Button> cancelButton;
    QPointer<WheelViewController> monthWheel;
    QPointer<WheelViewController> yearWheel;

    // The uniform scale the card is drawn at (1 when it fits), and its unscaled size.
    double contentScale() const { return card_.scale; }
    QSizeF cardSize() const { return card_.size(); }

protected:
    struct Column {
        WheelViewController* wheel;
        double width;
    };

    PikoraCardPicker(QString title, QColor background, Clock& clock, QObject* parent);

    void viewDidLoad() override;
    void layoutView() override;
    // The columns from left to right, made in viewDidLoad.
    virtual QList<Column> columns() const = 0;
    // Views added to the card after the month and year columns' (the date picker's days).
    virtual QList<WheelViewController*> extraWheels() const { return {}; }
    // The wheels' delegate, or none.
    virtual WheelViewControllerDelegate* wheelDelegate() { return nullptr; }

    // A column in the theme's wheel font and colour, its row selected (not yet scrolled).
    WheelViewController* makeWheel(const QStringList& items, int selectedRow);
    // The year text of the year column's selected row as a number.
    int selectedYear() const;
    // The picked month of the month column.
    int selectedMonthNumber() const { return monthWheel->selectedIndexPath.row + 1; }
    // The date of the clock when the view was built.
    QDate today() const { return today_; }
    const PikoraThemeAttribute& attribute() const { return attribute_; }

private:
    struct Card {
        QRectF frame;
        double scale = 1.0;
        QSizeF size() const { return frame.size(); }
    };

    QString title_;
    QColor background_;
    PikoraThemeAttribute attribute_;
    QDate today_;
    Card card_;
};

}  // namespace vellaro
