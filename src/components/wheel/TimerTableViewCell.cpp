#include "components/wheel/TimerTableViewCell.h"

#include "ui_TimerTableViewCell.h"

namespace vellaro {

TimerTableViewCell::TimerTableViewCell(QWidget* parent)
    : TableViewCell(parent), ui_(new Ui::TimerTableViewCell) {
    ui_->setupUi(contentView());
    timerLabel = ui_->timerLabel;
}

TimerTableViewCell::~TimerTableViewCell() {
    delete ui_;
}

void TimerTableViewCell::setSelected(bool selected, bool animated) {
    TableViewCell::setSelected(selected, animated);
}

}  // namespace vellaro
