#pragma once

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace vellaro {

// A one-line label whose text, when it is wider than the label, scrolls by itself.
class MarqueeLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
public:
    enum class MarqueeType {
        leftRight = 0,   // slides to its end and back
        continuous = 1,  // runs to the left in an endless loop
    };

    explicit MarqueeLabel(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);
    MarqueeType marqueeType() const { return type_; }
    void setMarqueeType(MarqueeType type);
    // Points per second.
    void setRate(double pointsPerSecond) { rate_ = pointsPerSecond; }

    bool isScrolling() const { return timer_.isActive(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restart();
    void tick();
    double textWidth() const;

    QString text_;
    QColor textColor_ = Qt::white;
    MarqueeType type_ = MarqueeType::continuous;
    QTimer timer_;
    double rate_ = 30;
    double position_ = 0;
    int direction_ = 1;
    int pauseTicks_ = 0;
};

}  // namespace vellaro
