#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace vellaro {

// Shows an image of the resource bundle by name, optionally turned about its centre.
class ImageView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString imageName READ imageName WRITE setImageName)
    Q_PROPERTY(QColor tintColor READ tintColor WRITE setTintColor)
    Q_PROPERTY(bool aspectFit READ aspectFit WRITE setAspectFit)
public:
    explicit ImageView(QWidget* parent = nullptr);

    // The name of the image shown; empty for none.
    QString imageName() const { return imageName_; }
    void setImageName(const QString& name);
    void clearImage() { setImageName(QString()); }
    bool hasImage() const;

    // Scales the image to fit inside the view keeping its proportions (else fills the view).
    bool aspectFit() const { return aspectFit_; }
    void setAspectFit(bool fit);

    // Clockwise rotation in radians, drawn about the view's centre.
    double rotation() const { return rotation_; }
    void setRotation(double radians);
    // Turns to an angle over a duration (ViewAnimation).
    void animateRotation(double radians, double seconds);

    // The colour the image is drawn in as a template; an invalid colour (the default) keeps
    // the image's own colours.
    QColor tintColor() const { return tintColor_; }
    void setTintColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tintColor_;
    QString imageName_;
    bool aspectFit_ = true;
    double rotation_ = 0;
    quint64 rotationGeneration_ = 0;
};

}  // namespace vellaro
