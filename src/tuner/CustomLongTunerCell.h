#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <QLabel>
#include <QPointer>

namespace Ui {
class CustomLongTunerCell;
}

namespace vellaro {

// A long tick of the prototype strip with its frequency under it. The frequency is wider than
// the tick, so its label lies beside the cell in the strip and follows the cell there.
class CustomLongTunerCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit CustomLongTunerCell(QWidget* parent = nullptr);
    ~CustomLongTunerCell() override;

    QPointer<QLabel> numberCell;

protected:
    bool event(QEvent* event) override;

private:
    void placeNumber();

    QRect numberFrame_;  // the label's frame in the cell, as the interface file gives it
    Ui::CustomLongTunerCell* ui_;
};

}  // namespace vellaro
