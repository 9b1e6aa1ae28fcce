#include "components/views/GradientView.h"

#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>

namespace vellaro {

GradientView::GradientView(QWidget* parent) : LayoutView(parent) {}

void GradientView::layoutSubviews() {
    GradientLayer layer;
    layer.colors = {topColor_, bottomColor_};
    layer.startPoint = QPointF(startPointX_, startPointY_);
    layer.endPoint = QPointF(endPointX_, endPointY_);
    layer.cornerRadius = cornerRadius_;
    layer.shadowColor = shadowColor_;
    layer.shadowOffset = QPointF(shadowX_, shadowY_);
    layer.shadowRadius = shadowBlur_;
    layer.shadowOpacity = 1;
    gradientLayer_ = layer;
    ++layerUpdates_;
    applyShadow();
    LayoutView::layoutSubviews();
    update();
}

void GradientView::applyShadow() {
    const QColor color = gradientLayer_->shadowColor;
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect());
    if (!color.isValid() || color.alpha() == 0) {
        // A clear shadow shows nothing; the view paints without the effect's extra pass.
        if (shadow != nullptr) {
            setGraphicsEffect(nullptr);
        }
        return;
    }
    if (shadow == nullptr) {
        if (graphicsEffect() != nullptr) {
            return;  // another effect (a fade) is on the view for now
        }
        shadow = new QGraphicsDropShadowEffect(this);
        setGraphicsEffect(shadow);
    }
    QColor shown = color;
    shown.setAlphaF(shown.alphaF() * static_cast<float>(gradientLayer_->shadowOpacity));
    shadow->setColor(shown);
    shadow->setOffset(gradientLayer_->shadowOffset);
    shadow->setBlurRadius(gradientLayer_->shadowRadius);
}

void GradientView::paintEvent(QPaintEvent*) {
    if (!gradientLayer_ || gradientLayer_->colors.size() < 2) {
        return;
    }
    const GradientLayer& layer = *gradientLayer_;
    const QRectF bounds = rect();
    QLinearGradient gradient(
        QPointF(layer.startPoint.x() * bounds.width(), layer.startPoint.y() * bounds.height()),
        QPointF(layer.endPoint.x() * bounds.width(), layer.endPoint.y() * bounds.height()));
    gradient.setColorAt(0, layer.colors.at(0));
    gradient.setColorAt(1, layer.colors.at(1));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(bounds, layer.cornerRadius, layer.cornerRadius);
}

}  // namespace vellaro
