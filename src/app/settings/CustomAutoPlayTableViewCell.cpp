#include "app/settings/CustomAutoPlayTableViewCell.h"

#include "ui_CustomAutoPlayTableViewCell.h"

namespace vellaro {

CustomAutoPlayTableViewCell::CustomAutoPlayTableViewCell(QWidget* parent) : TableViewCell(parent), ui_(std::make_unique<Ui::CustomAutoPlayTableViewCell>()) {
    ui_->setupUi(contentView());
    switchCell = ui_->switchCell;
}

CustomAutoPlayTableViewCell::~CustomAutoPlayTableViewCell() = default;

}  // namespace vellaro
