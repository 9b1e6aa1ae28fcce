#pragma once

#include "platform/ui/TableViewCell.h"

#include <QPushButton>
#include <QPointer>

#include <memory>
namespace Ui {
class CustomSelectCountryTableViewCell;
}

namespace vellaro {

// The country row: its button shows the current country and opens the country sheet.
class CustomSelectCountryTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit CustomSelectCountryTableViewCell(QWidget* parent = nullptr);
    ~CustomSelectCountryTableViewCell() override;

    QPointer<QPushButton> countryCellButton;

private:
    std::unique_ptr<Ui::CustomSelectCountryTableViewCell> ui_;
};

}  // namespace vellaro
