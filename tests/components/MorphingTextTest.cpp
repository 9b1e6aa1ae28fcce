#include "components/morphing/MorphingText.h"

#include "components/morphing/ZKMorphingLabel.h"
#include "platform/display/ManualFrameTimerSource.h"

#include "components/RecordingDelegate.h"

#include <gtest/gtest.h>

#include <memory>

namespace vellaro {
namespace {

TEST(MorphingTextTest, MakesACentredWhiteLabel) {
    ManualFrameTimerSource frames;
    const MorphingText value("Vellaro", ZKMorphingEffect::fall, QFont(), Qt::red, Qt::AlignLeft);
    std::unique_ptr<ZKMorphingLabel> label(value.makeView(nullptr, &frames));
    EXPECT_EQ(label->geometry(), QRect(0, 0, 200, 50));
    EXPECT_EQ(label->textAlignment(), Qt::AlignHCenter);
    EXPECT_EQ(label->textColor(), QColor(Qt::white));
    EXPECT_EQ(label->text(), QString());  // nothing applied until the first update
    EXPECT_TRUE(value.moprhingEnabled);
}

TEST(MorphingTextTest, UpdatesApplyEverythingButMorphOnlyOnNewText) {
    ManualFrameTimerSource frames;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    MorphingText value("98.5", ZKMorphingEffect::scale, font, Qt::green, Qt::AlignRight);
    std::unique_ptr<ZKMorphingLabel> label(value.makeView(nullptr, &frames));
    test::RecordingDelegate delegate;
    label->setDelegate(&delegate);
    value.updateView(*label);
    EXPECT_EQ(delegate.started, 1);
    EXPECT_EQ(label->text(), QStringLiteral("98.5"));
    EXPECT_EQ(label->font(), font);
    EXPECT_EQ(label->textColor(), QColor(Qt::green));
    EXPECT_EQ(label->textAlignment(), Qt::AlignRight);
    // Rectangles follow the new font and alignment at once.
    EXPECT_NEAR(label->newRects().back().right(), 200, 1e-3);

    // Same text: no new morph, but the rest is applied.
    value.textColor = Qt::blue;
    value.morphingEffect = ZKMorphingEffect::fall;
    value.textAlignment = Qt::AlignLeft;
    value.updateView(*label);
    EXPECT_EQ(delegate.started, 1);
    EXPECT_EQ(label->textColor(), QColor(Qt::blue));
    EXPECT_EQ(label->morphingEffect(), ZKMorphingEffect::fall);
    EXPECT_DOUBLE_EQ(label->newRects().front().x(), 0);

    // New text and effect together: the text goes first, so the old effect (fall, no start
    // closure) starts the morph and tells the delegate; the frames run with sparkle.
    value.text = "98.6";
    value.morphingEffect = ZKMorphingEffect::sparkle;
    value.updateView(*label);
    EXPECT_EQ(delegate.started, 2);
    EXPECT_EQ(label->morphingEffect(), ZKMorphingEffect::sparkle);
    EXPECT_TRUE(label->isMorphing());
}

}  // namespace
}  // namespace vellaro
