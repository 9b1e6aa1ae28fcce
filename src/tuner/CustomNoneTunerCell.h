#pragma once

#include "platform/ui/CollectionViewCell.h"

namespace Ui {
class CustomNoneTunerCell;
}

namespace vellaro {

// A tick without a mark; registered with the prototype strip, never shown.
class CustomNoneTunerCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit CustomNoneTunerCell(QWidget* parent = nullptr);
    ~CustomNoneTunerCell() override;

private:
    Ui::CustomNoneTunerCell* ui_;
};

}  // namespace vellaro
