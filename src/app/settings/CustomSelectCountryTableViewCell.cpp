#include "app/settings/CustomSelectCountryTableViewCell.h"

#include "ui_CustomSelectCountryTableViewCell.h"

namespace vellaro {

CustomSelectCountryTableViewCell::CustomSelectCountryTableViewCell(QWidget* parent) : TableViewCell(parent), ui_(std::make_unique<Ui::CustomSelectCountryTableViewCell>()) {
    ui_->setupUi(contentView());
    countryCellButton = ui_->countryCellButton;
}

CustomSelectCountryTableViewCell::~CustomSelectCountryTableViewCell() = default;

}  // namespace vellaro
