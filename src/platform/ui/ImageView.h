#pragma once

#include "platform/time/Clock.h"
#include "platform/ui/AnimatedImage.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/PaintedAlpha.h"
#include "platform/ui/ResizeScaled.h"

#include <QColor>
#include <QRegion>
#include <QString>
#include <QWidget>

namespace vellaro {

// Shows an image of the resource bundle by name, optionally turned about its centre.
class ImageView : public QWidget, public PaintedAlpha, public ResizeScaled {
    Q_OBJECT
    Q_PROPERTY(QString imageName READ imageName WRITE setImageName)
    Q_PROPERTY(QColor tintColor READ tintColor WRITE setTintColor)
    Q_PROPERTY(bool aspectFit READ aspectFit WRITE setAspectFit)
public:
    explicit ImageView(QWidget* parent = nullptr);

    // The name of the image shown; empty for none.
    QString imageName() const { return imageName_; }
    void setImageName(const QString& name);
    // Clears both the named and the animated image.
    void clearImage();
    bool hasImage() const;

    // Plays an animated image in place of the named one; none clears it.
    void setAnimatedImage(AnimatedImagePtr image);
    AnimatedImagePtr animatedImage() const { return animated_; }
    // The frame of the animated image on show.
    int currentFrameIndex() const { return frameIndex_; }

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

    double paintedAlpha() const override { return alpha_; }
    void setPaintedAlpha(double alpha) override;

    void setRestingSize(const QSize& size) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showNextFrame();
    // Draws the named image's bitmap turned, band by band through the ring it sweeps; false
    // when the image is not drawn from a bitmap at the view's own size.
    bool drawTurnedBitmap(QPainter& painter, const QTransform& unturned, const QRegion& exposed);
    // Where the image goes in a view of this size.
    QRectF imageRect(const QSizeF& viewSize, bool animated) const;

    QColor tintColor_;
    QString imageName_;
    AnimatedImagePtr animated_;
    int frameIndex_ = 0;
    TimerPtr frameTimer_;
    bool aspectFit_ = true;
    double rotation_ = 0;
    double alpha_ = 1.0;
    quint64 rotationGeneration_ = 0;
    QSize restingSize_;
    ImageCache cache_;
    // The ring the cached bitmap sweeps as it turns, and the bitmap it was found for.
    QRegion turnRegion_;
    qint64 turnRegionBitmap_ = 0;
};

}  // namespace vellaro
