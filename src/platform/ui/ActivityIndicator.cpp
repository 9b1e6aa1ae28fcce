#include "platform/ui/ActivityIndicator.h"

#include <QPainter>

#include <algorithm>

namespace vellaro {

namespace {
constexpr int kSpokes = 12;
}

ActivityIndicator::ActivityIndicator(QWidget* parent) : QWidget(parent) {
    timer_.setInterval(80);
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % kSpokes;
        update();
    });
}

void ActivityIndicator::startAnimating() {
    if (!timer_.isActive()) {
        timer_.start();
    }
    if (hidesWhenStopped_) {
        show();
    }
}

void ActivityIndicator::stopAnimating() {
    timer_.stop();
    if (hidesWhenStopped_) {
        hide();
    }
    update();
}

void ActivityIndicator::setColor(const QColor& color) {
    color_ = color;
    update();
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    painter.translate(rect().center() + QPointF(0.5, 0.5));
    const double inner = side * 0.22;
    const double outer = side * 0.46;
    QPen pen(color_, std::max(1.5, side * 0.09), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        const int age = (step_ - i + kSpokes) % kSpokes;
        QColor c = color_;
        c.setAlphaF(isAnimating() ? std::max(0.15, 1.0 - age / double(kSpokes)) : 0.35);
        pen.setColor(c);
        painter.setPen(pen);
        painter.save();
        painter.rotate(i * 360.0 / kSpokes);
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer));
        painter.restore();
    }
}

}  // namespace vellaro
