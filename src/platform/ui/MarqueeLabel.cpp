#include "platform/ui/MarqueeLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace vellaro {

namespace {
constexpr int kTickMs = 33;
constexpr double kGap = 40;
constexpr int kPauseTicks = 45;  // rest at the start of each pass
}  // namespace

MarqueeLabel::MarqueeLabel(QWidget* parent) : QWidget(parent) {
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

void MarqueeLabel::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    setAccessibleName(text);
    restart();
}

void MarqueeLabel::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

void MarqueeLabel::setMarqueeType(MarqueeType type) {
    type_ = type;
    restart();
}

QSize MarqueeLabel::sizeHint() const {
    const QFontMetricsF metrics(font());
    return QSize(static_cast<int>(textWidth()) + 2, static_cast<int>(metrics.height()) + 2);
}

double MarqueeLabel::textWidth() const {
    return QFontMetricsF(font()).horizontalAdvance(text_);
}

void MarqueeLabel::restart() {
    position_ = 0;
    direction_ = 1;
    pauseTicks_ = kPauseTicks;
    if (isVisible() && textWidth() > width()) {
        timer_.start();
    } else {
        timer_.stop();
    }
    update();
}

void MarqueeLabel::tick() {
    if (pauseTicks_ > 0) {
        --pauseTicks_;
        return;
    }
    const double step = rate_ * kTickMs / 1000.0;
    const double overflow = textWidth() - width();
    if (type_ == MarqueeType::continuous) {
        position_ += step;
        if (position_ >= textWidth() + kGap) {
            position_ = 0;
            pauseTicks_ = kPauseTicks;
        }
    } else {
        position_ += direction_ * step;
        if (position_ >= overflow || position_ <= 0) {
            position_ = std::clamp(position_, 0.0, overflow);
            direction_ = -direction_;
            pauseTicks_ = kPauseTicks;
        }
    }
    update();
}

void MarqueeLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(textColor_);
    painter.setFont(font());
    const QRectF area = rect();
    if (!isScrolling()) {
        painter.drawText(area, Qt::AlignCenter, text_);
        return;
    }
    painter.setClipRect(area);
    const double width = textWidth();
    QRectF line(-position_, 0, width, area.height());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text_);
    if (type_ == MarqueeType::continuous) {
        painter.drawText(line.translated(width + kGap, 0), Qt::AlignLeft | Qt::AlignVCenter, text_);
    }
}

void MarqueeLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    restart();
}

void MarqueeLabel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    restart();
}

void MarqueeLabel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

void MarqueeLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        restart();
    }
}

}  // namespace vellaro
