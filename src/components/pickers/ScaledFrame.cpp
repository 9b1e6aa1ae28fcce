#include "components/pickers/ScaledFrame.h"

namespace vellaro {

double ScaledFrame::fitting(double viewHeight, double contentHeight) {
    if (viewHeight < contentHeight + 10 && contentHeight + 10 > 0) {
        return viewHeight / (contentHeight + 10);
    }
    return 1.0;
}

QRect ScaledFrame::outer() const {
    const QSizeF size = frame.size() * scale;
    const QPointF centre = frame.center();
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                  size.height())
        .toRect();
}

QRect ScaledFrame::inner(const QRectF& local) const {
    return QRectF(local.topLeft() * scale, local.size() * scale).toRect();
}

}  // namespace vellaro
