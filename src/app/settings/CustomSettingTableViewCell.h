#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/Switch.h"

#include <QLabel>
#include <QPointer>

#include <memory>
namespace Ui {
class CustomSettingTableViewCell;
}

namespace vellaro {

// A row with an image and a title (the switch stays hidden).
class CustomSettingTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit CustomSettingTableViewCell(QWidget* parent = nullptr);
    ~CustomSettingTableViewCell() override;

    QPointer<QLabel> imageCell;
    QPointer<QLabel> nameCell;
    QPointer<Switch> switchCell;

private:
    std::unique_ptr<Ui::CustomSettingTableViewCell> ui_;
};

}  // namespace vellaro
