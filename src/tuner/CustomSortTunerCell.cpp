#include "tuner/CustomSortTunerCell.h"

#include "ui_CustomSortTunerCell.h"

namespace vellaro {

CustomSortTunerCell::CustomSortTunerCell(QWidget* parent) : CollectionViewCell(parent), ui_(new Ui::CustomSortTunerCell) {
    ui_->setupUi(this);
}

CustomSortTunerCell::~CustomSortTunerCell() {
    delete ui_;
}

}  // namespace vellaro
