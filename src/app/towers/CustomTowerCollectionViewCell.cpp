#include "app/towers/CustomTowerCollectionViewCell.h"

#include "ui_CustomTowerCollectionViewCell.h"

namespace vellaro {

CustomTowerCollectionViewCell::CustomTowerCollectionViewCell(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::CustomTowerCollectionViewCell>()) {
    ui_->setupUi(this);
    imageCell = ui_->imageCell;
}

CustomTowerCollectionViewCell::~CustomTowerCollectionViewCell() = default;

}  // namespace vellaro
