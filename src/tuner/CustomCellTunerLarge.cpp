#include "tuner/CustomCellTunerLarge.h"

#include "ui_CustomCellTunerLarge.h"

namespace vellaro {

CustomCellTunerLarge::CustomCellTunerLarge(QWidget* parent)
    : CollectionViewCell(parent), ui_(new Ui::CustomCellTunerLarge) {
    ui_->setupUi(this);
    tunerCell = ui_->tunerCell;
    nameCell = ui_->nameCell;
}

CustomCellTunerLarge::~CustomCellTunerLarge() {
    delete ui_;
}

}  // namespace vellaro
