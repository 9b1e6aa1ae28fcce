#pragma once

#include "components/morphing/ZKCharacterDiffResult.h"
#include "components/morphing/ZKCharacterLimbo.h"
#include "components/morphing/ZKCharacterPainter.h"
#include "components/morphing/ZKMorphingEffect.h"
#include "components/morphing/ZKMorphingPhases.h"
#include "components/morphing/ZKRandom.h"
#include "components/morphing/ZKTextAttributes.h"

#include <QColor>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace vellaro {

class FrameTimer;
class FrameTimerSource;
class ZKEmitterView;
class ZKMorphingLabelDelegate;

using ZKMorphingStartClosure = std::function<void()>;
using ZKMorphingEffectClosure =
    std::function<ZKCharacterLimbo(const QString& character, int index, float progress)>;
// Returns true when it has drawn the character itself.
using ZKMorphingDrawingClosure =
    std::function<bool(QPainter& painter, const ZKCharacterLimbo& limbo)>;
using ZKMorphingManipulateProgressClosure =
    std::function<float(int index, float progress, bool isNewChar)>;
// How many frames to skip between redraws.
using ZKMorphingSkipFramesClosure = std::function<int()>;

// A label that morphs from its previous text to a new one, frame by frame on the display's
// refresh. Characters are grapheme clusters. The effect decides how characters come and go;
// effects other than scale plug closures into the label's dictionaries, keyed by the effect's
// description followed by a phase name ("Evaporateappear").
class ZKMorphingLabel : public QWidget {
    Q_OBJECT

public:
    explicit ZKMorphingLabel(QWidget* parent = nullptr, FrameTimerSource* frameTimers = nullptr);
    ~ZKMorphingLabel() override;

    QString text() const { return text_; }
    // Morphs from the current text to the new one; an equal text changes nothing.
    void setText(const QString& text);
    // No text: every character leaves.
    void setText(std::nullopt_t);

    float morphingProgress() const { return morphingProgress_; }
    void setMorphingProgress(float progress) { morphingProgress_ = progress; }
    // Seconds, before the stagger; 0 or less means text changes do not morph.
    float morphingDuration() const { return morphingDuration_; }
    void setMorphingDuration(float seconds) { morphingDuration_ = seconds; }
    float morphingCharacterDelay() const { return morphingCharacterDelay_; }
    void setMorphingCharacterDelay(float delay) { morphingCharacterDelay_ = delay; }
    bool morphingEnabled() const { return morphingEnabled_; }
    void setMorphingEnabled(bool enabled) { morphingEnabled_ = enabled; }
    ZKMorphingLabelDelegate* delegate() const { return delegate_; }
    // Not owned; the delegate resets it before it goes away.
    void setDelegate(ZKMorphingLabelDelegate* delegate) { delegate_ = delegate; }
    ZKMorphingEffect morphingEffect() const { return morphingEffect_; }
    void setMorphingEffect(ZKMorphingEffect effect) { morphingEffect_ = effect; }

    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);
    Qt::Alignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(Qt::Alignment alignment);
    const std::optional<ZKTextAttributes>& textAttributes() const { return textAttributes_; }
    void setTextAttributes(const std::optional<ZKTextAttributes>& attributes);

    // The label's font size in its own coordinates (pixels), and the font at a given size;
    // a size of 0 or less gives the label's font unchanged.
    qreal fontSize() const { return fontSize_; }
    QFont fontAtSize(qreal size) const;
    // Draws a character with the painter's pen in fontAtSize(size), its baseline the font's
    // ascent (measured on metricsDevice) below topLeft.
    void drawCharacterText(QPainter& painter, qreal size, const QPaintDevice* metricsDevice,
                           const QPointF& topLeft, const QString& character);

    // Closure dictionaries, filled by the effects.
    QHash<QString, ZKMorphingStartClosure>& startClosures() { return startClosures_; }
    QHash<QString, ZKMorphingEffectClosure>& effectClosures() { return effectClosures_; }
    QHash<QString, ZKMorphingDrawingClosure>& drawingClosures() { return drawingClosures_; }
    QHash<QString, ZKMorphingManipulateProgressClosure>& progressClosures() {
        return progressClosures_;
    }
    QHash<QString, ZKMorphingSkipFramesClosure>& skipFramesClosures() {
        return skipFramesClosures_;
    }
    // The effect's description followed by the phase's name.
    static const QString& closureKey(ZKMorphingEffect effect, ZKMorphingPhases phase);
    // Runs the loader named "<description>Load" when there is one; false when there is none.
    bool runLoader(const QString& loaderName);
    static bool hasLoader(const QString& loaderName);

    const std::optional<ZKCharacterDiff>& diffResults() const { return diffResults_; }
    QString previousText() const { return previousText_; }
    int currentFrame() const { return currentFrame_; }
    int totalFrames() const { return totalFrames_; }
    int totalDelayFrames() const { return totalDelayFrames_; }
    float totalWidth() const { return totalWidth_; }
    const std::vector<QRectF>& previousRects() const { return previousRects_; }
    const std::vector<QRectF>& newRects() const { return newRects_; }
    qreal charHeight() const { return charHeight_; }
    int skipFramesCount() const { return skipFramesCount_; }
    bool tempRenderMorphingEnabled() const { return tempRenderMorphingEnabled_; }
    bool isMorphing() const { return displayLink_ != nullptr; }
    // The running frame timer, or null.
    FrameTimer* displayLink() const { return displayLink_.get(); }

    void startDisplayLink();
    void pauseDisplayLink();
    void resumeDisplayLink();
    void continueDisplayLink();
    void stopDisplayLink();
    // One frame of the display link.
    void displayFrameTick();
    void advanceMorph(float progress);

    // Measures both texts' character rectangles again and schedules a redraw.
    void setNeedsLayout();
    std::vector<QRectF> layoutCharacterRects(const QStringList& characters);

    ZKCharacterLimbo limboForOldCharacter(const QString& character, int index, float progress);
    ZKCharacterLimbo limboForNewCharacter(const QString& character, int index, float progress);
    std::vector<ZKCharacterLimbo> buildLimboList();
    // Draws the current frame (or the plain text when not morphing).
    void drawTextInRect(QPainter& painter, const QRectF& rect);

    // The particle layer of the emitter effects, made on first use over the label's bounds
    // (and never resized or moved afterwards).
    ZKEmitterView* emitterView();
    // Random numbers for the effects (and the seed of the emitter view's particles).
    ZKRandom& random() { return random_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyText(const std::optional<QString>& text);
    void loadEffects();
    void endMorph();
    float clampedProgress(float progress) const;
    void drawPlainText(QPainter& painter, const QRectF& rect);
    void drawCharacter(QPainter& painter, const ZKCharacterLimbo& limbo);

    QString text_;
    QStringList previousCharacters_;
    QStringList currentCharacters_;

    float morphingProgress_ = 0;
    float morphingDuration_ = 0.6f;
    float morphingCharacterDelay_ = 0.026f;
    bool morphingEnabled_ = true;
    ZKMorphingLabelDelegate* delegate_ = nullptr;
    ZKMorphingEffect morphingEffect_ = ZKMorphingEffect::scale;
    QHash<QString, ZKMorphingStartClosure> startClosures_;
    QHash<QString, ZKMorphingEffectClosure> effectClosures_;
    QHash<QString, ZKMorphingDrawingClosure> drawingClosures_;
    QHash<QString, ZKMorphingManipulateProgressClosure> progressClosures_;
    QHash<QString, ZKMorphingSkipFramesClosure> skipFramesClosures_;
    std::optional<ZKCharacterDiff> diffResults_;
    QString previousText_;
    int currentFrame_ = 0;
    int totalFrames_ = 0;
    int totalDelayFrames_ = 0;
    float totalWidth_ = 0;
    std::vector<QRectF> previousRects_;
    std::vector<QRectF> newRects_;
    qreal charHeight_ = 0;
    int skipFramesCount_ = 0;
    std::unique_ptr<FrameTimer> displayLink_;
    bool tempRenderMorphingEnabled_ = true;
    std::optional<ZKTextAttributes> textAttributes_;
    ZKEmitterView* emitterView_ = nullptr;  // a child widget

    FrameTimerSource* frameTimers_;
    QColor textColor_ = Qt::black;
    Qt::Alignment textAlignment_ = Qt::AlignLeft;
    qreal fontSize_ = 0;
    qreal fontScale_ = 1;  // point size per pixel of the label's font
    ZKCharacterPainter characterPainter_;
    ZKRandom random_;
};

}  // namespace vellaro
