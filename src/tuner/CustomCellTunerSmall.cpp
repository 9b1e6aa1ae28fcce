#include "tuner/CustomCellTunerSmall.h"

#include "ui_CustomCellTunerSmall.h"

#include <cmath>

namespace vellaro {

CustomCellTunerSmall::CustomCellTunerSmall(QWidget* parent)
    : CollectionViewCell(parent), ui_(new Ui::CustomCellTunerSmall) {
    ui_->setupUi(this);
    tunerCell = ui_->tunerCell;
}

CustomCellTunerSmall::~CustomCellTunerSmall() {
    delete ui_;
}

void CustomCellTunerSmall::resizeEvent(QResizeEvent* event) {
    CollectionViewCell::resizeEvent(event);
    if (tunerCell) {
        // The mark stands in the middle of the tick, a little under half the dial high.
        const int markHeight = static_cast<int>(std::lround(height() * 0.42));
        tunerCell->setGeometry((width() - 2) / 2, (height() - markHeight) / 2 + 4, 2, markHeight);
    }
}

}  // namespace vellaro
