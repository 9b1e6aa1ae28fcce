#pragma once

#include "platform/ui/LayoutView.h"

#include <QColor>
#include <QList>
#include <QPointF>

#include <optional>

namespace vellaro {

// What a gradient view draws: two colours along a line in unit coordinates of the view, a
// corner radius and a shadow.
struct GradientLayer {
    QList<QColor> colors;
    QPointF startPoint;
    QPointF endPoint;
    double cornerRadius = 0;
    QColor shadowColor;
    QPointF shadowOffset;
    double shadowRadius = 0;
    double shadowOpacity = 0;
};

// A view drawn as a two-colour linear gradient, with rounded corners and a drop shadow. Every
// look property can be set from an interface file; a change takes effect at the next layout
// pass, once however many properties changed.
class GradientView : public LayoutView {
    Q_OBJECT
    Q_PROPERTY(QColor topColor READ topColor WRITE setTopColor)
    Q_PROPERTY(QColor bottomColor READ bottomColor WRITE setBottomColor)
    Q_PROPERTY(QColor shadowColor_2 READ shadowColor_2 WRITE setShadowColor_2)
    Q_PROPERTY(double shadowX READ shadowX WRITE setShadowX)
    Q_PROPERTY(double shadowY READ shadowY WRITE setShadowY)
    Q_PROPERTY(double shadowBlur READ shadowBlur WRITE setShadowBlur)
    Q_PROPERTY(double startPointX READ startPointX WRITE setStartPointX)
    Q_PROPERTY(double startPointY READ startPointY WRITE setStartPointY)
    Q_PROPERTY(double endPointX READ endPointX WRITE setEndPointX)
    Q_PROPERTY(double endPointY READ endPointY WRITE setEndPointY)
    Q_PROPERTY(double cornerRadius_2 READ cornerRadius_2 WRITE setCornerRadius_2)
public:
    explicit GradientView(QWidget* parent = nullptr);

    // None until the first layout pass.
    const std::optional<GradientLayer>& gradientLayer() const { return gradientLayer_; }
    // How many times the layer was brought up to date.
    int layerUpdateCount() const { return layerUpdates_; }

    QColor topColor() const { return topColor_; }
    void setTopColor(const QColor& color) { store(topColor_, color); }
    QColor bottomColor() const { return bottomColor_; }
    void setBottomColor(const QColor& color) { store(bottomColor_, color); }
    QColor shadowColor_2() const { return shadowColor_; }
    void setShadowColor_2(const QColor& color) { store(shadowColor_, color); }
    double shadowX() const { return shadowX_; }
    void setShadowX(double value) { store(shadowX_, value); }
    double shadowY() const { return shadowY_; }
    void setShadowY(double value) { store(shadowY_, value); }
    double shadowBlur() const { return shadowBlur_; }
    void setShadowBlur(double value) { store(shadowBlur_, value); }
    double startPointX() const { return startPointX_; }
    void setStartPointX(double value) { store(startPointX_, value); }
    double startPointY() const { return startPointY_; }
    void setStartPointY(double value) { store(startPointY_, value); }
    double endPointX() const { return endPointX_; }
    void setEndPointX(double value) { store(endPointX_, value); }
    double endPointY() const { return endPointY_; }
    void setEndPointY(double value) { store(endPointY_, value); }
    double cornerRadius_2() const { return cornerRadius_; }
    void setCornerRadius_2(double value) { store(cornerRadius_, value); }

protected:
    void layoutSubviews() override;
    void paintEvent(QPaintEvent* event) override;

private:
    template <typename T>
    void store(T& field, const T& value) {
        field = value;
        setNeedsLayout();
    }
    void applyShadow();

    std::optional<GradientLayer> gradientLayer_;
    int layerUpdates_ = 0;
    QColor topColor_ = QColor::fromRgbF(1, 0, 0, 1);
    QColor bottomColor_ = QColor::fromRgbF(1, 1, 0, 1);
    QColor shadowColor_ = QColor::fromRgbF(0, 0, 0, 0);
    double shadowX_ = 0;
    double shadowY_ = -3;
    double shadowBlur_ = 3;
    double startPointX_ = 0;
    double startPointY_ = 0.5;
    double endPointX_ = 1;
    double endPointY_ = 0.5;
    double cornerRadius_ = 0;
};

}  // namespace vellaro
