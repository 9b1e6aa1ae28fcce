#pragma once

#include "platform/ui/ImageCache.h"

#include <QString>
#include <QWidget>

namespace vellaro {

// Shows an image of the resource bundle by name, optionally turned about its centre.
class ImageView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString imageName READ imageName WRITE setImageName)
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString imageName_;
    bool aspectFit_ = true;
    double rotation_ = 0;
    quint64 rotationGeneration_ = 0;
    ImageCache cache_;
};

}  // namespace vellaro
