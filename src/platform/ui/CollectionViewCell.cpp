#include "platform/ui/CollectionViewCell.h"

#include <QPainter>

namespace vellaro {

CollectionViewCell::CollectionViewCell(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CollectionViewCell::setBackgroundColor(const QColor& color) {
    background_ = color;
    update();
}

void CollectionViewCell::paintEvent(QPaintEvent*) {
    if (background_.isValid() && background_.alpha() > 0) {
        QPainter(this).fillRect(rect(), background_);
    }
}

}  // namespace vellaro
