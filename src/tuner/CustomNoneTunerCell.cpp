#include "tuner/CustomNoneTunerCell.h"

#include "ui_CustomNoneTunerCell.h"

namespace vellaro {

CustomNoneTunerCell::CustomNoneTunerCell(QWidget* parent) : CollectionViewCell(parent), ui_(new Ui::CustomNoneTunerCell) {
    ui_->setupUi(this);
}

CustomNoneTunerCell::~CustomNoneTunerCell() {
    delete ui_;
}

}  // namespace vellaro
