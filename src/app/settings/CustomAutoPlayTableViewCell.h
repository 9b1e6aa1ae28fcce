#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/Switch.h"

#include <QPointer>

#include <memory>

namespace Ui {
class CustomAutoPlayTableViewCell;
}

namespace vellaro {

// The auto-play row: a switch with its title and explanation.
class CustomAutoPlayTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit CustomAutoPlayTableViewCell(QWidget* parent = nullptr);
    ~CustomAutoPlayTableViewCell() override;

    QPointer<Switch> switchCell;

private:
    std::unique_ptr<Ui::CustomAutoPlayTableViewCell> ui_;
};

}  // namespace vellaro
