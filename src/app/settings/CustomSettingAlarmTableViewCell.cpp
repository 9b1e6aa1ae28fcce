#include "app/settings/CustomSettingAlarmTableViewCell.h"

#include "ui_CustomSettingAlarmTableViewCell.h"

namespace vellaro {

CustomSettingAlarmTableViewCell::CustomSettingAlarmTableViewCell(QWidget* parent) : TableViewCell(parent), ui_(std::make_unique<Ui::CustomSettingAlarmTableViewCell>()) {
    ui_->setupUi(contentView());
    switchCell = ui_->switchCell;
}

CustomSettingAlarmTableViewCell::~CustomSettingAlarmTableViewCell() = default;

}  // namespace vellaro
