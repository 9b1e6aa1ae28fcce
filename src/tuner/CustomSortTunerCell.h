#pragma once

#include "platform/ui/CollectionViewCell.h"

namespace Ui {
class CustomSortTunerCell;
}

namespace vellaro {

// A short tick of the prototype strip.
class CustomSortTunerCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit CustomSortTunerCell(QWidget* parent = nullptr);
    ~CustomSortTunerCell() override;

private:
    Ui::CustomSortTunerCell* ui_;
};

}  // namespace vellaro
