#pragma once

#include "platform/ui/TableViewCell.h"

#include <QLabel>
#include <QPointer>

namespace Ui {
class TimerTableViewCell;
}

namespace vellaro {

// A row of a wheel column: one label, from the interface file "TimerTableViewCell".
class TimerTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TimerTableViewCell(QWidget* parent = nullptr);
    ~TimerTableViewCell() override;

    void setSelected(bool selected, bool animated) override;

    QPointer<QLabel> timerLabel;

private:
    Ui::TimerTableViewCell* ui_;
};

}  // namespace vellaro
