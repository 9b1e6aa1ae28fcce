#include "alarm/CustomHourTableViewCell.h"

#include "ui_CustomHourTableViewCell.h"

namespace vellaro {

CustomHourTableViewCell::CustomHourTableViewCell(QWidget* parent)
    : TableViewCell(parent), ui_(new Ui::CustomHourTableViewCell) {
    ui_->setupUi(contentView());
    nameCell = ui_->nameCell;
    setSelectionStyle(SelectionStyle::none);
}

CustomHourTableViewCell::~CustomHourTableViewCell() {
    delete ui_;
}

}  // namespace vellaro
