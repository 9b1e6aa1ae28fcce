#pragma once

#include "platform/ui/CollectionViewCell.h"

namespace Ui {
class CustomCellTunerSmall;
}

namespace vellaro {

// A tick of the dial: a thin rounded mark in its middle, a little under half the dial high.
// The cell draws the mark itself: a dial strip shows dozens of ticks and repaints them all on
// every frame it scrolls.
class CustomCellTunerSmall : public CollectionViewCell {
    Q_OBJECT
public:
    explicit CustomCellTunerSmall(QWidget* parent = nullptr);
    ~CustomCellTunerSmall() override;

    // Where the mark stands in the cell.
    QRect markRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::CustomCellTunerSmall* ui_;
};

}  // namespace vellaro
