#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <QLabel>
#include <QPointer>

namespace Ui {
class CustomCellTunerLarge;
}

namespace vellaro {

// A large tick with a name under it, for a strip of named ticks.
class CustomCellTunerLarge : public CollectionViewCell {
    Q_OBJECT
public:
    explicit CustomCellTunerLarge(QWidget* parent = nullptr);
    ~CustomCellTunerLarge() override;

    QPointer<QWidget> tunerCell;
    QPointer<QLabel> nameCell;

private:
    Ui::CustomCellTunerLarge* ui_;
};

}  // namespace vellaro
