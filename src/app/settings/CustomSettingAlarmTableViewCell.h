#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/Switch.h"

#include <QPointer>

#include <memory>

namespace Ui {
class CustomSettingAlarmTableViewCell;
}

namespace vellaro {

// The gradual alarm volume row: a switch with its title and explanation.
class CustomSettingAlarmTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit CustomSettingAlarmTableViewCell(QWidget* parent = nullptr);
    ~CustomSettingAlarmTableViewCell() override;

    QPointer<Switch> switchCell;

private:
    std::unique_ptr<Ui::CustomSettingAlarmTableViewCell> ui_;
};

}  // namespace vellaro
