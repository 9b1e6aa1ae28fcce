/*
 * Shows text as a row of graphemes and, when the text changes, morphs the old characters into the
 * new ones on a frame timer. applyText diffs the old and new graphemes, lays out both sets of
 * rects and starts the display link. Each tick raises morphingProgress by 1/totalFrames and
 * repaints, until the frame count passes the total frames plus the delay frames plus 10. Painting
 * builds a list of limbos (old characters sliding or leaving, new ones arriving), and effects plug
 * in through closure tables keyed by effect name plus phase name, filled by loaders named after
 * each effect. The delegate hears of start, progress and completion.
 */
#include "components/morphing/ZKMorphingLabel.h"

#include "components/morphing/ZKCharacterDiffer.h"
#include "components/morphing/ZKEffectLoaders.h"
#include "components/morphing/ZKEmitterView.h"
#include "components/morphing/ZKMorphingLabelDelegate.h"
#include "components/morphing/ZKScaleEffect.h"
#include "platform/display/FrameTimerSource.h"
#include "platform/text/Graphemes.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace vellaro {

namespace {

// Frame counts beyond this are treated as this (about four hours at 60 Hz).
constexpr float kMaxFrames = 1.0e6f;

int frameCount(float frames) {
    if (std::isnan(frames)) {
        return 0;
    }
    return static_cast<int>(std::ceil(std::clamp(frames, -kMaxFrames, kMaxFrames)));
}

qreal unitInterval(qreal value) {
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

}  // namespace

ZKMorphingLabel::ZKMorphingLabel(QWidget* parent, FrameTimerSource* frameTimers)
    : QWidget(parent),
      frameTimers_(frameTimers != nullptr ? frameTimers : &FrameTimerSource::shared()) {
    setAttribute(Qt::WA_TranslucentBackground);
    // A label made inside its parent never sees a parent change, so effects load now as well.
    loadEffects();
    // Computes the font scale, font size and rects before the first paint.
    setNeedsLayout();
}

ZKMorphingLabel::~ZKMorphingLabel() {
    // The timer callback captures this.
    stopDisplayLink();
}

const QString& ZKMorphingLabel::closureKey(ZKMorphingEffect effect, ZKMorphingPhases phase) {
    // The 7 by 6 key table is built once. Callers get references into it that stay valid.
    static const auto keys = [] {
        std::array<std::array<QString, 6>, 7> table;
        for (ZKMorphingEffect e : allMorphingEffects()) {
            for (int p = 0; p < 6; ++p) {
                table[static_cast<int>(e)][p] =
                    description(e) + phaseName(static_cast<ZKMorphingPhases>(p));
            }
        }
        return table;
    }();
    return keys[static_cast<int>(effect)][static_cast<int>(phase)];
}

bool ZKMorphingLabel::hasLoader(const QString& loaderName) {
    return ZKEffectLoaders::named(loaderName) != nullptr;
}

bool ZKMorphingLabel::runLoader(const QString& loaderName) {
    // An unknown name returns false and runs nothing.
    const ZKEffectLoaders::Loader loader = ZKEffectLoaders::named(loaderName);
    if (loader == nullptr) {
        return false;
    }
    loader(*this);
    return true;
}

void ZKMorphingLabel::loadEffects() {
    for (const QString& name : morphingEffectNames()) {
        // For example, "Fall" becomes "FallLoad". An effect with no loader has no closures, and
        // the label falls back to the scale behaviour for it.
        runLoader(name + QStringLiteral("Load"));
    }
}

void ZKMorphingLabel::setText(const QString& text) {
    applyText(text);
}

void ZKMorphingLabel::setText(std::nullopt_t) {
    applyText(std::nullopt);
}

void ZKMorphingLabel::applyText(const std::optional<QString>& value) {
    // Setting the same text is ignored. Null text always goes through, but it ends at the
    // unchanged-text check below.
    if (value.has_value() && *value == text_) {
        return;
    }
    // The old text and graphemes are saved before being overwritten, because the diff and the old
    // rects need them.
    previousText_ = text_;
    previousCharacters_ = currentCharacters_;
    std::optional<QStringList> newCharacters;
    if (value.has_value()) {
        newCharacters = graphemes(*value);
    }
    diffResults_ = ZKCharacterDiffer::diffCharacters(previousCharacters_, newCharacters);
    text_ = value.value_or(QString());
    currentCharacters_ = newCharacters.value_or(QStringList());

    // Zeroing the totals makes advanceMorph work them out again on the first tick.
    setMorphingProgress(0);
    currentFrame_ = 0;
    totalFrames_ = 0;
    // A duration of 0 or less (or not a number) is no morph: the text just changes.
    const bool morphs = morphingEnabled_ && morphingDuration_ > 0;
    // This flag decides whether painting builds limbos or draws plain text.
    tempRenderMorphingEnabled_ = morphs;
    setNeedsLayout();
    // Text that did not change, such as null after empty, is laid out again but starts no timer.
    if (!morphs || previousText_ == text_) {
        return;
    }
    startDisplayLink();
    const auto start =
        startClosures_.constFind(closureKey(morphingEffect_, ZKMorphingPhases::start));
    if (start != startClosures_.constEnd()) {
        // The call runs on a local copy, so a closure that changes startClosures_ cannot pull
        // itself out from under the call. When a start closure exists, the delegate is not told of
        // the start.
        const ZKMorphingStartClosure closure = start.value();
        closure();
        return;
    }
    if (delegate_ != nullptr) {
        delegate_->morphingDidStart(this);
    }
}

void ZKMorphingLabel::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

void ZKMorphingLabel::setTextAlignment(Qt::Alignment alignment) {
    textAlignment_ = alignment;
    setNeedsLayout();
}

void ZKMorphingLabel::setTextAttributes(const std::optional<ZKTextAttributes>& attributes) {
    textAttributes_ = attributes;
    setNeedsLayout();
}

QFont ZKMorphingLabel::fontAtSize(qreal size) const {
    QFont sized = font();
    // A size of 0 or less, or one that is not finite, keeps the label's own point size.
    if (size > 0 && std::isfinite(size)) {
        // Sizes are in pixels and fontScale_ is 72/dpi, so 24 px at 96 dpi gives 18 pt.
        sized.setPointSizeF(size * fontScale_);
    }
    return sized;
}

void ZKMorphingLabel::drawCharacterText(QPainter& painter, qreal size,
                                        const QPaintDevice* metricsDevice, const QPointF& topLeft,
                                        const QString& character) {
    const qreal pointSize = size > 0 && std::isfinite(size) ? size * fontScale_ : 0.0;
    // When characterPainter_ reports it has drawn the character, the plain drawText fallback is
    // skipped.
    if (characterPainter_.draw(painter, pointSize, metricsDevice, topLeft, character)) {
        return;
    }
    const QFont sized = fontAtSize(size);
    painter.setFont(sized);
    const QFontMetricsF metrics(sized, metricsDevice);
    // drawText takes a baseline, so the ascent is added to the top.
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), character);
}

void ZKMorphingLabel::setNeedsLayout() {
    const QFont& labelFont = font();
    characterPainter_.setFont(labelFont);
    // An unknown dpi falls back to 96.
    const qreal dpi = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
    fontScale_ = 72.0 / dpi;
    // fontSize_ is in pixels. A 12 pt font at 96 dpi gives 12 / 0.75 = 16 px.
    fontSize_ =
        labelFont.pixelSize() > 0 ? labelFont.pixelSize() : labelFont.pointSizeF() / fontScale_;
    // Both rect sets are rebuilt, because size, font and alignment all move them.
    previousRects_ = layoutCharacterRects(previousCharacters_);
    newRects_ = layoutCharacterRects(currentCharacters_);
    update();
}

std::vector<QRectF> ZKMorphingLabel::layoutCharacterRects(const QStringList& characters) {
    const QFontMetricsF metrics(font(), this);
    charHeight_ = metrics.height();
    // Characters are centred vertically in the widget.
    const qreal top = (height() - charHeight_) * 0.5;
    std::vector<QRectF> rects;
    rects.reserve(characters.size());
    qreal left = 0;
    for (const QString& character : characters) {
        const qreal width = metrics.horizontalAdvance(character);
        rects.emplace_back(left, top, width, metrics.height());
        // Each rect starts where the one before it ended, at the horizontal advance of each
        // grapheme.
        left += width;
    }
    // Also updates totalWidth_ and charHeight_ as a side effect.
    totalWidth_ = static_cast<float>(left);

    float shift = 0;
    const Qt::Alignment horizontal = textAlignment_ & Qt::AlignHorizontal_Mask;
    // A right alignment shifts by the spare width, and a centred one by half of it. Width 200 with
    // text 120 wide gives a centre shift of 40; left alignment gives no shift.
    if (horizontal & Qt::AlignRight) {
        shift = static_cast<float>(width()) - totalWidth_;
    } else if (horizontal & Qt::AlignHCenter) {
        shift = (static_cast<float>(width()) - totalWidth_) / 2.0f;
    }
    for (QRectF& rect : rects) {
        rect.translate(shift, 0);
    }
    return rects;
}

void ZKMorphingLabel::startDisplayLink() {
    // At most one timer exists at a time.
    if (displayLink_ == nullptr) {
        displayLink_ = frameTimers_->make([this] { displayFrameTick(); }, screen());
    }
}

void ZKMorphingLabel::pauseDisplayLink() {
    if (displayLink_ != nullptr) {
        displayLink_->setPaused(true);
    }
}

void ZKMorphingLabel::resumeDisplayLink() {
    if (displayLink_ != nullptr) {
        displayLink_->setPaused(false);
    }
}

void ZKMorphingLabel::continueDisplayLink() {
    resumeDisplayLink();
}

void ZKMorphingLabel::stopDisplayLink() {
    displayLink_.reset();
}

void ZKMorphingLabel::displayFrameTick() {
    // Until the first tick with a positive duration sets totalFrames_, progress stays at 0.
    if (totalFrames_ == 0) {
        advanceMorph(0);
        return;
    }
    // With 30 total frames, each tick adds 1/30.
    morphingProgress_ += 1.0f / static_cast<float>(totalFrames_);
    advanceMorph(morphingProgress_);
}

void ZKMorphingLabel::endMorph() {
    stopDisplayLink();
    if (delegate_ != nullptr) {
        delegate_->morphingDidComplete(this);
    }
}

void ZKMorphingLabel::advanceMorph(float progress) {
    // A stopped link means the morph is over, so stray calls do nothing.
    if (displayLink_ == nullptr) {
        return;
    }
    const double duration = displayLink_->duration();
    // The totals are worked out once, on the first tick that reports a positive duration.
    if (duration > 0 && totalFrames_ == 0) {
        if (!(morphingDuration_ > 0)) {
            endMorph();  // the duration was set to nothing during the morph
            return;
        }
        // One frame lasts the refresh interval times the refreshes between ticks.
        const float frameInterval = displayLink_->preferredFramesPerSecond() == 30 ? 2.0f : 1.0f;
        const float frameTime = static_cast<float>(duration) * frameInterval;
        // For example, 0.6 s at 60 Hz (a frame time of 0.01667) gives 36 frames, and never fewer
        // than 1.
        totalFrames_ = std::max(1, frameCount(morphingDuration_ / frameTime));
        // The delay frames cover the stagger of the last character. A delay of 0.05 across 10
        // characters gives 30 frames.
        totalDelayFrames_ = frameCount(morphingCharacterDelay_ *
                                       static_cast<float>(currentCharacters_.size()) / frameTime);
    }
    currentFrame_ = frameCount(static_cast<float>(totalFrames_) * progress);
    // Progress keeps rising past 1 so the staggered characters can finish. With 36 + 30 + 10 = 76
    // frames, it ends near 2.1, while each character's own progress is clamped.
    if (previousText_ == text_ || currentFrame_ >= totalFrames_ + totalDelayFrames_ + 10) {
        endMorph();
        return;
    }
    setMorphingProgress(progress);

    const auto skip =
        skipFramesClosures_.constFind(closureKey(morphingEffect_, ZKMorphingPhases::skipFrames));
    if (skip != skipFramesClosures_.constEnd()) {
        // The skip closure returns how many ticks to skip, so a return of 2 repaints every third
        // tick.
        ++skipFramesCount_;
        if (skip.value()() < skipFramesCount_) {
            skipFramesCount_ = 0;
            update();
        }
    } else {
        update();
    }
    if (delegate_ != nullptr) {
        delegate_->morphingOnProgress(this, morphingProgress_);
    }
}

float ZKMorphingLabel::clampedProgress(float progress) const {
    return std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
}

ZKCharacterLimbo ZKMorphingLabel::limboForOldCharacter(const QString& character, int index,
                                                       float progress) {
    // An index out of range gets an empty rect and alpha 0, which draws nothing.
    if (!diffResults_.has_value() || index < 0 ||
        index >= static_cast<int>(diffResults_->results.size()) ||
        index >= static_cast<int>(previousRects_.size())) {
        return {character, QRectF(), 0.0, fontSize_, 0.0};
    }
    const QRectF& old = previousRects_[index];
    const ZKCharacterDiffResult& result = diffResults_->results[index];
    // Sliding and unchanged characters always move from their old rect to their target rect
    // through the scale slide, whatever the effect. A target out of range falls through to
    // disappear.
    if (result.slides() || result.kind == ZKCharacterDiffResult::Kind::same) {
        const int target = result.slides() ? index + result.offset : index;
        if (target >= 0 && target < static_cast<int>(newRects_.size())) {
            return ZKScaleEffect::slide(character, old, newRects_[target], fontSize_, progress);
        }
    }
    const auto disappear =
        effectClosures_.constFind(closureKey(morphingEffect_, ZKMorphingPhases::disappear));
    if (disappear != effectClosures_.constEnd()) {
        return disappear.value()(character, index, progress);
    }
    // With no disappear closure, the scale effect is used.
    return ZKScaleEffect::disappear(character, old, fontSize_, progress);
}

ZKCharacterLimbo ZKMorphingLabel::limboForNewCharacter(const QString& character, int index,
                                                       float progress) {
    if (index < 0 || index >= static_cast<int>(newRects_.size())) {
        return {character, QRectF(), 0.0, fontSize_, 0.0};
    }
    const auto appear =
        effectClosures_.constFind(closureKey(morphingEffect_, ZKMorphingPhases::appear));
    if (appear != effectClosures_.constEnd()) {
        return appear.value()(character, index, progress);
    }
    return ZKScaleEffect::appear(character, newRects_[index], fontSize_, progress,
                                 morphingProgress_);
}

std::vector<ZKCharacterLimbo> ZKMorphingLabel::buildLimboList() {
    std::vector<ZKCharacterLimbo> limbos;
    limbos.reserve(previousCharacters_.size() + currentCharacters_.size());
    const auto found =
        progressClosures_.constFind(closureKey(morphingEffect_, ZKMorphingPhases::progress));
    const ZKMorphingManipulateProgressClosure progressClosure =
        found != progressClosures_.constEnd() ? found.value() : nullptr;

    // By default, later old characters run ahead and later new ones lag behind. With progress 0.3
    // and delay 0.1, old index 2 gets 0.5 and new index 2 gets 0.1.
    for (int i = 0; i < previousCharacters_.size(); ++i) {
        const float progress = progressClosure
                                   ? progressClosure(i, morphingProgress_, false)
                                   : clampedProgress(morphingProgress_ + morphingCharacterDelay_ *
                                                                             static_cast<float>(i));
        limbos.push_back(limboForOldCharacter(previousCharacters_[i], i, progress));
    }
    // Without a diff, only the old characters are shown.
    if (!diffResults_.has_value()) {
        return limbos;
    }
    const int resultCount = static_cast<int>(diffResults_->results.size());
    for (int i = 0; i < currentCharacters_.size() && i < resultCount; ++i) {
        const float progress = progressClosure
                                   ? progressClosure(i, morphingProgress_, true)
                                   : clampedProgress(morphingProgress_ - morphingCharacterDelay_ *
                                                                             static_cast<float>(i));
        // Characters kept from the old text are skipped here, since the old list already slides
        // them into place.
        if (diffResults_->skipDrawingResults[i] || !diffResults_->results[i].addsNewCharacter()) {
            continue;
        }
        limbos.push_back(limboForNewCharacter(currentCharacters_[i], i, progress));
    }
    return limbos;
}

void ZKMorphingLabel::drawPlainText(QPainter& painter, const QRectF& rect) {
    painter.setFont(font());
    painter.setPen(textColor_);
    const QFontMetricsF metrics(font(), this);
    // Text too wide for the rect is cut at the right with an ellipsis.
    const QString shown = metrics.elidedText(text_, Qt::ElideRight, rect.width());
    const Qt::Alignment horizontal = textAlignment_ & Qt::AlignHorizontal_Mask;
    painter.drawText(rect, static_cast<int>(horizontal | Qt::AlignVCenter), shown);
}

void ZKMorphingLabel::drawCharacter(QPainter& painter, const ZKCharacterLimbo& limbo) {
    QColor color = textColor_;
    color.setAlphaF(static_cast<float>(unitInterval(limbo.alpha)));
    // An attribute colour replaces the faded colour outright.
    if (textAttributes_.has_value() && textAttributes_->foregroundColor.has_value()) {
        color = *textAttributes_->foregroundColor;
    }
    painter.setPen(color);
    // Without an attribute font, limbo.size scales the label's font. With one, that font is used
    // as it is and limbo.size is ignored.
    if (!textAttributes_.has_value() || !textAttributes_->font.has_value()) {
        drawCharacterText(painter, limbo.size, this, limbo.rect.topLeft(), limbo.character);
        return;
    }
    const QFont& characterFont = *textAttributes_->font;
    painter.setFont(characterFont);
    const QFontMetricsF metrics(characterFont, this);
    painter.drawText(QPointF(limbo.rect.x(), limbo.rect.y() + metrics.ascent()), limbo.character);
}

void ZKMorphingLabel::drawTextInRect(QPainter& painter, const QRectF& rect) {
    const std::vector<ZKCharacterLimbo> limbos =
        tempRenderMorphingEnabled_ ? buildLimboList() : std::vector<ZKCharacterLimbo>();
    // No limbos means morphing is off for this change or there are no characters, so plain text is
    // drawn.
    if (limbos.empty()) {
        drawPlainText(painter, rect);
        return;
    }
    const auto found =
        drawingClosures_.constFind(closureKey(morphingEffect_, ZKMorphingPhases::draw));
    const ZKMorphingDrawingClosure drawingClosure =
        found != drawingClosures_.constEnd() ? found.value() : nullptr;
    for (const ZKCharacterLimbo& limbo : limbos) {
        // A drawing closure that returns false leaves the character to the default drawing.
        if (drawingClosure && drawingClosure(painter, limbo)) {
            continue;
        }
        drawCharacter(painter, limbo);
    }
}

ZKEmitterView* ZKMorphingLabel::emitterView() {
    // The view is made once as a child covering the label. Its random sequence is seeded from the
    // label's own random.
    if (emitterView_ == nullptr) {
        emitterView_ = new ZKEmitterView(this, frameTimers_);
        emitterView_->setGeometry(rect());
        emitterView_->random().setSeed(random_.next());
        emitterView_->show();
    }
    return emitterView_;
}

void ZKMorphingLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawTextInRect(painter, rect());
}

void ZKMorphingLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Layout depends on the height for centring and on the width for alignment.
    setNeedsLayout();
}

void ZKMorphingLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        setNeedsLayout();
    }
}

bool ZKMorphingLabel::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange) {
        // Losing the parent stops the timer. Gaining a new one runs the loaders again, which
        // overwrite the same keys.
        if (parentWidget() == nullptr) {
            stopDisplayLink();
        } else {
            loadEffects();
        }
    }
    return handled;
}

}  // namespace vellaro
