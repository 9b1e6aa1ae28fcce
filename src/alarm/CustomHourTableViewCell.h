#pragma once

#include "platform/ui/TableViewCell.h"

#include <QPointer>

class QLabel;

namespace Ui {
class CustomHourTableViewCell;
}

namespace vellaro {

// A row of the hour and minute lists: one large number.
class CustomHourTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit CustomHourTableViewCell(QWidget* parent = nullptr);
    ~CustomHourTableViewCell() override;

    QPointer<QLabel> nameCell;

private:
    Ui::CustomHourTableViewCell* ui_;
};

}  // namespace vellaro
