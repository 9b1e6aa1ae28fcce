#pragma once

#include "platform/ui/ImageView.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class CustomTowerCollectionViewCell;
}

namespace vellaro {

// One photo of a tower's photo strip.
class CustomTowerCollectionViewCell : public QWidget {
    Q_OBJECT
public:
    explicit CustomTowerCollectionViewCell(QWidget* parent = nullptr);
    ~CustomTowerCollectionViewCell() override;

    QPointer<ImageView> imageCell;

private:
    std::unique_ptr<Ui::CustomTowerCollectionViewCell> ui_;
};

}  // namespace vellaro
