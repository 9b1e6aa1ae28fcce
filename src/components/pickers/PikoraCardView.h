#pragma once

#include <QColor>
#include <QWidget>

namespace vellaro {

// A card: a background with rounded corners that clip what lies inside it.
class PikoraCardView : public QWidget {
    Q_OBJECT
public:
    explicit PikoraCardView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& color);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMask();

    QColor background_;
    double cornerRadius_ = 0;
};

}  // namespace vellaro
