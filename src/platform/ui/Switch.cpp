#include "platform/ui/Switch.h"

#include <QPainter>

namespace vellaro {

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this](bool on) { emit valueChanged(on); });
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF track(std::min(width(), 51), std::min(height(), 31));
    const QRectF bounds(QPointF((width() - track.width()) / 2, (height() - track.height()) / 2),
                        track);
    const double radius = bounds.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isOn() ? QColor(255, 179, 71) : QColor(120, 110, 98));
    painter.drawRoundedRect(bounds, radius, radius);
    const double knob = bounds.height() - 4;
    const double x = isOn() ? bounds.right() - 2 - knob : bounds.left() + 2;
    painter.setBrush(QColor(250, 246, 238));
    painter.drawEllipse(QRectF(x, bounds.top() + 2, knob, knob));
}

}  // namespace vellaro
