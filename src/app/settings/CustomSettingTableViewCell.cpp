#include "app/settings/CustomSettingTableViewCell.h"

#include "ui_CustomSettingTableViewCell.h"

namespace vellaro {

CustomSettingTableViewCell::CustomSettingTableViewCell(QWidget* parent) : TableViewCell(parent), ui_(std::make_unique<Ui::CustomSettingTableViewCell>()) {
    ui_->setupUi(contentView());
    imageCell = ui_->imageCell;
    nameCell = ui_->nameCell;
    switchCell = ui_->switchCell;
}

CustomSettingTableViewCell::~CustomSettingTableViewCell() = default;

}  // namespace vellaro
