#pragma once

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QWidget>

#include <utility>
#include <vector>

namespace vellaro {

// Lays out a view drawn at one design size in a view of any size: every descendant keeps its
// designed rectangle, font size and image inset multiplied by one factor, the largest at which
// the whole design fits, and the design stands centred in the view.
class ScaledFace {
public:
    // Records the geometry of every descendant of root as it is now (the design).
    ScaledFace(QWidget* root, QSizeF designSize);

    QSizeF designSize() const { return designSize_; }
    // A font whose pixel size is given in design points; the face scales it.
    void setDesignFont(QWidget* widget, const QFont& font);
    // The owner places the widget itself; apply() leaves it alone.
    void setPlacedByOwner(QWidget* widget);
    // Rows of the design, each a range of design heights. In a window taller than the scaled
    // design, the rows spread over the whole height: the root's children keep their scaled
    // size and move with the row that holds their centre, each row centred at its design
    // centre's share of the height; those as tall as the design (the body) fill the height.
    // Without rows the design stands centred.
    void setSpreadRows(std::vector<std::pair<double, double>> rows) { rows_ = std::move(rows); }
    // A rectangle in design points of the widget's parent, as apply() places it.
    QRectF designRect(QWidget* widget) const;

    // Lays everything out for the root's current size.
    void apply();

    double scale() const { return scale_; }
    // Where the design stands in the root, in the root's coordinates.
    QRectF faceRect() const { return faceRect_; }
    // A design rectangle of a direct child of the root, in the root's coordinates.
    QRectF map(const QRectF& designRect) const;

    // Whole pixels with the edges rounded, so neighbours stay neighbours.
    static QRect pixelRect(const QRectF& rect);

private:
    struct Item {
        QPointer<QWidget> widget;
        QRectF rect;
        double fontPixels = 0;
        double imageInset = -1;
        bool topLevel = false;
    };

    QPointer<QWidget> root_;
    QSizeF designSize_;
    std::vector<Item> items_;
    QHash<QWidget*, size_t> index_;
    QSet<QWidget*> placedByOwner_;
    double scale_ = 1;
    std::vector<std::pair<double, double>> rows_;
    QRectF faceRect_;
};

}  // namespace vellaro
