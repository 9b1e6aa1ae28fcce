#include "platform/ui/Button.h"

#include "platform/ui/Images.h"

#include <QPainter>

namespace vellaro {

Button::Button(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void Button::setImageName(const QString& name) {
    imageName_ = name;
    update();
}

void Button::setBackgroundImageName(const QString& name) {
    backgroundImageName_ = name;
    update();
}

void Button::setTitleColor(const QColor& color) {
    titleColor_ = color;
    update();
}

void Button::setImageInset(double inset) {
    imageInset_ = inset;
    update();
}

QSize Button::sizeHint() const {
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    return QSize(std::max(44, text.width() + 16), std::max(44, text.height() + 12));
}

void Button::setTintColor(const QColor& color) {
    if (tintColor_ != color) {
        tintColor_ = color;
        update();
    }
}

void Button::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (isDown()) {
        painter.setOpacity(0.6);
    } else if (!isEnabled()) {
        painter.setOpacity(0.4);
    }
    const QRectF bounds = rect();
    if (!backgroundImageName_.isEmpty()) {
        backgroundCache_.draw(painter, backgroundImageName_, bounds, size(), devicePixelRatioF());
    }
    if (!imageName_.isEmpty()) {
        const QRectF area = bounds.adjusted(imageInset_, imageInset_, -imageInset_, -imageInset_);
        const QSizeF natural = Images::naturalSize(imageName_);
        QRectF target = area;
        if (!natural.isEmpty()) {
            const QSizeF fitted = natural.scaled(area.size(), Qt::KeepAspectRatio);
            target =
                QRectF(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        }
        imageCache_.draw(painter, imageName_, target, size(), devicePixelRatioF(), tintColor_);
    }
    if (!text().isEmpty()) {
        painter.setPen(titleColor_);
        painter.setFont(font());
        painter.drawText(bounds, Qt::AlignCenter, text());
    }
}

}  // namespace vellaro
