#include "tuner/CustomLongTunerCell.h"

#include "ui_CustomLongTunerCell.h"

namespace vellaro {

CustomLongTunerCell::CustomLongTunerCell(QWidget* parent)
    : CollectionViewCell(parent), ui_(new Ui::CustomLongTunerCell) {
    ui_->setupUi(this);
    numberCell = ui_->numberCell;
    numberFrame_ = numberCell->geometry();
}

CustomLongTunerCell::~CustomLongTunerCell() {
    if (numberCell && numberCell->parentWidget() != this) {
        delete numberCell.data();
    }
    delete ui_;
}

bool CustomLongTunerCell::event(QEvent* event) {
    const bool handled = CollectionViewCell::event(event);
    switch (event->type()) {
        case QEvent::ParentChange:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            placeNumber();
            break;
        default:
            break;
    }
    return handled;
}

void CustomLongTunerCell::placeNumber() {
    if (!numberCell) {
        return;
    }
    QWidget* host = parentWidget() != nullptr ? parentWidget() : this;
    if (numberCell->parentWidget() != host) {
        numberCell->setParent(host);
    }
    const QPoint origin = host == this ? QPoint() : pos();
    const int centre = width() / 2;
    numberCell->setGeometry(origin.x() + centre - numberFrame_.width() / 2,
                            origin.y() + numberFrame_.y(), numberFrame_.width(),
                            numberFrame_.height());
    numberCell->setVisible(isVisibleTo(host) || host == this);
    numberCell->raise();
}

}  // namespace vellaro
