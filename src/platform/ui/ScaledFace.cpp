#include "platform/ui/ScaledFace.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace vellaro {

namespace {
const char* const kImageInset = "imageInset";
}

ScaledFace::ScaledFace(QWidget* root, QSizeF designSize)
    : root_(root), designSize_(designSize), faceRect_(QPointF(0, 0), designSize) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        Item item;
        item.widget = widget;
        item.rect = QRectF(widget->geometry());
        item.topLevel = widget->parentWidget() == root;
        if (widget->testAttribute(Qt::WA_SetFont)) {
            const QFont font = widget->font();
            item.fontPixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
        }
        const QVariant inset = widget->property(kImageInset);
        if (inset.isValid()) {
            item.imageInset = inset.toDouble();
        }
        index_.insert(widget, items_.size());
        items_.push_back(item);
    }
}

void ScaledFace::setDesignFont(QWidget* widget, const QFont& font) {
    const auto it = index_.constFind(widget);
    QFont scaled = font;
    if (it != index_.constEnd()) {
        Item& item = items_[*it];
        item.fontPixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
        scaled.setPixelSize(std::max(1, static_cast<int>(std::lround(item.fontPixels * scale_))));
    }
    widget->setFont(scaled);
}

void ScaledFace::setPlacedByOwner(QWidget* widget) {
    placedByOwner_.insert(widget);
}

QRectF ScaledFace::designRect(QWidget* widget) const {
    const auto it = index_.constFind(widget);
    return it == index_.constEnd() ? QRectF() : items_[*it].rect;
}

QRectF ScaledFace::map(const QRectF& designRect) const {
    return QRectF(faceRect_.topLeft() + designRect.topLeft() * scale_, designRect.size() * scale_);
}

QRect ScaledFace::pixelRect(const QRectF& rect) {
    const QPoint topLeft(static_cast<int>(std::lround(rect.left())),
                         static_cast<int>(std::lround(rect.top())));
    const QPoint end(static_cast<int>(std::lround(rect.right())),
                     static_cast<int>(std::lround(rect.bottom())));
    return QRect(topLeft,
                 QSize(std::max(0, end.x() - topLeft.x()), std::max(0, end.y() - topLeft.y())));
}

void ScaledFace::apply() {
    if (!root_ || designSize_.isEmpty()) {
        return;
    }
    const QSizeF size = root_->size();
    scale_ = std::min(size.width() / designSize_.width(), size.height() / designSize_.height());
    if (!(scale_ > 0)) {
        scale_ = 1;
    }
    const QSizeF face = designSize_ * scale_;
    faceRect_ = QRectF(
        QPointF((size.width() - face.width()) / 2, (size.height() - face.height()) / 2), face);
    // Share of the window's height per design point, when the rows spread.
    const double spread = !rows_.empty() && size.height() > face.height() + 0.5
                              ? size.height() / designSize_.height()
                              : 0;
    for (const Item& item : items_) {
        QWidget* widget = item.widget;
        if (widget == nullptr) {
            continue;
        }
        if (item.fontPixels > 0) {
            QFont font = widget->font();
            const int pixels = std::max(1, static_cast<int>(std::lround(item.fontPixels * scale_)));
            if (font.pixelSize() != pixels) {
                font.setPixelSize(pixels);
                widget->setFont(font);
            }
        }
        if (item.imageInset >= 0) {
            widget->setProperty(kImageInset, item.imageInset * scale_);
        }
        if (placedByOwner_.contains(widget)) {
            continue;
        }
        QRectF rect = item.topLevel
                          ? map(item.rect)
                          : QRectF(item.rect.topLeft() * scale_, item.rect.size() * scale_);
        if (item.topLevel && spread > 0) {
            if (item.rect.top() <= 0 && item.rect.bottom() >= designSize_.height()) {
                rect.setTop(0);
                rect.setHeight(size.height());
            } else {
                // The row's centre moves to its share of the height, and the item with it.
                const double centre = item.rect.center().y();
                double anchor = centre;
                for (const auto& [top, bottom] : rows_) {
                    if (centre >= top && centre <= bottom) {
                        anchor = (top + bottom) / 2;
                        break;
                    }
                }
                rect.translate(0, anchor * spread - (faceRect_.top() + anchor * scale_));
            }
        }
        widget->setGeometry(pixelRect(rect));
    }
}

}  // namespace vellaro
