#pragma once

#include <QGraphicsEffect>
#include <QPixmap>
#include <QPoint>
#include <QTransform>

class QWidget;

namespace vellaro {

// The opacity of a view and everything inside it, for views that fade in or out. It looks as
// Qt's opacity effect does, but renders the view again only when something inside it changed,
// where the opacity effect renders the whole view into a new picture at every frame.
class FadeEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    // Belongs to the view; the view still has to be given it with setGraphicsEffect.
    explicit FadeEffect(QWidget* view);

    double opacity() const { return opacity_; }
    void setOpacity(double opacity);

protected:
    void draw(QPainter* painter) override;

private:
    double opacity_ = 1.0;
    QPixmap picture_;
    QPoint offset_;
    QTransform madeFor_;  // the painter's transform the picture was made under
};

}  // namespace vellaro
