#include "components/pickers/PikoraCardView.h"

#include <QPainter>
#include <QPainterPath>

namespace vellaro {

PikoraCardView::PikoraCardView(QWidget* parent) : QWidget(parent) {}

void PikoraCardView::setBackgroundColor(const QColor& color) {
    background_ = color;
    update();
}

void PikoraCardView::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    updateMask();
    update();
}

void PikoraCardView::paintEvent(QPaintEvent*) {
    if (!background_.isValid() || background_.alpha() == 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background_);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
}

void PikoraCardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateMask();
}

void PikoraCardView::updateMask() {
    if (cornerRadius_ <= 0 || rect().isEmpty()) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

}  // namespace vellaro
