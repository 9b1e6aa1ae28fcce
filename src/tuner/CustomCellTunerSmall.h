#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <QPointer>

namespace Ui {
class CustomCellTunerSmall;
}

namespace vellaro {

// A tick of the dial; its mark comes from the interface file "CustomCellTunerSmall".
class CustomCellTunerSmall : public CollectionViewCell {
    Q_OBJECT
public:
    explicit CustomCellTunerSmall(QWidget* parent = nullptr);
    ~CustomCellTunerSmall() override;

    QPointer<QWidget> tunerCell;  // the tick mark

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Ui::CustomCellTunerSmall* ui_;
};

}  // namespace vellaro
