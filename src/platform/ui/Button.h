#pragma once

#include "platform/ui/ImageCache.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace vellaro {

// A button drawn from resource images: an optional background image, an image by name and a
// title below or over it.
class Button : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString imageName READ imageName WRITE setImageName)
    Q_PROPERTY(QColor tintColor READ tintColor WRITE setTintColor)
    Q_PROPERTY(QString backgroundImageName READ backgroundImageName WRITE setBackgroundImageName)
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor)
    Q_PROPERTY(double imageInset READ imageInset WRITE setImageInset)
public:
    explicit Button(QWidget* parent = nullptr);

    // The image for the normal state, and the name it was set with.
    QString imageName() const { return imageName_; }
    void setImageName(const QString& name);
    QString backgroundImageName() const { return backgroundImageName_; }
    void setBackgroundImageName(const QString& name);

    QString title() const { return text(); }
    void setTitle(const QString& title) { setText(title); }
    QColor titleColor() const { return titleColor_; }
    void setTitleColor(const QColor& color);

    // Margin between the button's edge and its image.
    double imageInset() const { return imageInset_; }
    void setImageInset(double inset);

    QSize sizeHint() const override;

    // The colour the image is drawn in as a template; an invalid colour (the default) keeps
    // the image's own colours.
    QColor tintColor() const { return tintColor_; }
    void setTintColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tintColor_;
    QString imageName_;
    QString backgroundImageName_;
    QColor titleColor_ = QColor(39, 39, 37);
    double imageInset_ = 0;
    ImageCache backgroundCache_;
    ImageCache imageCache_;
};

}  // namespace vellaro
