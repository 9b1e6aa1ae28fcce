/*
 * Steps the morphing label by hand through a manual frame source. The fixture gives the label a
 * 20-pixel font, a 200-by-40 size and a recording delegate. The tests check how frame counts and
 * the stagger delay follow the refresh interval, when the delegate and closures are called, when
 * no morph or timer starts, and how a new text mid-morph restarts it. They also cover pausing,
 * parent changes, character rectangles, the scale and evaporate limbo lists, and the mapping
 * between effect values, names and closure keys.
 */
#include "components/morphing/ZKMorphingLabel.h"

#include "platform/display/FrameTimer.h"
#include "platform/display/ManualFrameTimerSource.h"

#include "components/RecordingDelegate.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cmath>
#include <memory>

namespace vellaro {
namespace {

class ZKMorphingLabelTest : public ::testing::Test {
protected:
    // The label takes its frame timer from frames, so the tests tick it directly. frames is
    // declared before label, so it outlives the label when the fixture is destroyed.
    ZKMorphingLabelTest() : label(std::make_unique<ZKMorphingLabel>(nullptr, &frames)) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(20);
        label->setFont(font);
        label->resize(200, 40);
        label->setDelegate(&delegate);
    }

    // Morphing is off only for this setText, so the text becomes the baseline that a following
    // setText diffs against.
    void showWithoutMorph(const QString& text) {
        label->setMorphingEnabled(false);
        label->setText(text);
        label->setMorphingEnabled(true);
    }

    // Ticks until the morph ends; the number of ticks it took.
    int runToEnd(int limit = 1000) {
        // The limit stops a morph that never ends from hanging the test; in that case the result
        // is the limit.
        int ticks = 0;
        while (label->isMorphing() && ticks < limit) {
            frames.tick();
            ++ticks;
        }
        return ticks;
    }

    ManualFrameTimerSource frames;
    test::RecordingDelegate delegate;
    std::unique_ptr<ZKMorphingLabel> label;
};

struct FrameCase {
    const char* name;
    double refreshInterval;
    int preferredFramesPerSecond;
    int totalFrames;
    int totalDelayFrames;
    int steps;  // ticks that raise the progress; the first tick only measures
};

// Total frames are the default duration times the rate, 36 at 60 Hz. Delay frames are ceil(0.026 ×
// 4 × rate) for the four characters of 98.5, e.g. ceil(6.24) = 7 at 60 Hz and ceil(12.48) = 13 at
// 120 Hz, so the 120 Hz run takes 72 + 13 + 10 = 95 steps.
TEST_F(ZKMorphingLabelTest, CountsFramesAndEndsTenFramesAfterTheStagger) {
    // The progress is a float sum of 1/totalFrames steps. Sums of 1/36 and 1/18 run slightly
    // ahead, so the ending frame (ceil(totalFrames * progress)) is reached one step early;
    // sums of 1/72 do not.
    const std::vector<FrameCase> cases = {
        {"60 Hz", 1.0 / 60.0, 0, 36, 7, 52},
        {"30 Hz", 1.0 / 30.0, 0, 18, 4, 31},
        {"60 Hz screen at 30 a second", 1.0 / 60.0, 30, 18, 4, 31},
        {"60 Hz asking 60", 1.0 / 60.0, 60, 36, 7, 52},
        {"120 Hz", 1.0 / 120.0, 0, 72, 13, 95},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        frames.setDuration(c.refreshInterval);
        showWithoutMorph(QString());
        label->setText(QStringLiteral("98.5"));
        ASSERT_TRUE(label->isMorphing());
        // 0 asks for the screen's own rate. 30 on a 60 Hz screen counts like a 30 Hz screen, and
        // 60 counts like the default.
        label->displayLink()->setPreferredFramesPerSecond(c.preferredFramesPerSecond);
        // The first tick only measures the interval, so the progress is still 0 after it.
        frames.tick();
        EXPECT_EQ(label->totalFrames(), c.totalFrames);
        EXPECT_EQ(label->totalDelayFrames(), c.totalDelayFrames);
        EXPECT_FLOAT_EQ(label->morphingProgress(), 0.0f);
        EXPECT_EQ(runToEnd(), c.steps);
        EXPECT_EQ(label->currentFrame(), c.totalFrames + c.totalDelayFrames + 10);
        // Progress ends past 1: 52 steps over 36 frames is about 1.444.
        EXPECT_NEAR(label->morphingProgress(), static_cast<float>(c.steps) / c.totalFrames, 1e-4);
        EXPECT_EQ(frames.liveCount(), 0);
    }
}

TEST_F(ZKMorphingLabelTest, TellsTheDelegateOfStartProgressAndCompletion) {
    label->setText(QStringLiteral("98.5"));
    EXPECT_EQ(delegate.started, 1);
    const int ticks = runToEnd();
    EXPECT_EQ(delegate.completed, 1);
    EXPECT_EQ(delegate.progressed, ticks - 1);  // not on the ending tick
    // The delegate's last progress is 51 of the 52 steps over 36 frames.
    EXPECT_NEAR(delegate.lastProgress, 51.0f / 36.0f, 1e-4);
}

TEST_F(ZKMorphingLabelTest, ProgressRisesFromTheSecondTick) {
    label->setText(QStringLiteral("ab"));
    frames.tick();
    EXPECT_FLOAT_EQ(label->morphingProgress(), 0.0f);
    EXPECT_EQ(label->currentFrame(), 0);
    // Eighteen steps of 1/36 bring the progress to 0.5, and currentFrame is ceil(36 × 0.5) = 18.
    frames.tick(18);
    EXPECT_NEAR(label->morphingProgress(), 0.5f, 1e-5);
    EXPECT_EQ(label->currentFrame(),
              static_cast<int>(std::ceil(36.0f * label->morphingProgress())));
}

TEST_F(ZKMorphingLabelTest, NothingRunsWhenNoMorphIsUnderWay) {
    // No frame timer is made until a text change starts a morph.
    EXPECT_EQ(frames.madeCount(), 0);
    label->setText(QStringLiteral("98.5"));
    runToEnd();
    EXPECT_FALSE(label->isMorphing());
    EXPECT_EQ(frames.liveCount(), 0);

    // The text already shown: no diff, no timer, no delegate call.
    const int made = frames.madeCount();
    // Setting the shown text again makes no diff, and previousText keeps its old empty value
    // rather than taking 98.5.
    label->setText(QStringLiteral("98.5"));
    EXPECT_EQ(frames.madeCount(), made);
    EXPECT_EQ(delegate.started, 1);
    EXPECT_EQ(label->previousText(), QString());
}

TEST_F(ZKMorphingLabelTest, ChangesTextAtOnceWhenItMustNotMorph) {
    struct Case {
        const char* name;
        bool enabled;
        float duration;
    };
    // Each case appends x so the text always differs. Both the enabled flag and the duration are
    // set for every case, so no case depends on the one before it.
    for (const Case& c :
         {Case{"disabled", false, 0.6f}, Case{"zero duration", true, 0.0f},
          Case{"negative duration", true, -1.0f}, Case{"duration not a number", true, NAN}}) {
        SCOPED_TRACE(c.name);
        label->setMorphingEnabled(c.enabled);
        label->setMorphingDuration(c.duration);
        const QString next = label->text() + QStringLiteral("x");
        label->setText(next);
        EXPECT_EQ(label->text(), next);
        EXPECT_FALSE(label->isMorphing());
        EXPECT_FALSE(label->tempRenderMorphingEnabled());
        EXPECT_EQ(frames.madeCount(), 0);
        EXPECT_EQ(delegate.started, 0);
    }
}

TEST_F(ZKMorphingLabelTest, NoTextMakesEveryCharacterLeave) {
    // On an empty label, replacing "" by no text is no change.
    label->setText(std::nullopt);
    EXPECT_FALSE(label->isMorphing());  // "" replaced by nothing: no morph
    EXPECT_EQ(delegate.started, 0);

    showWithoutMorph(QStringLiteral("abc"));
    label->setText(std::nullopt);
    EXPECT_EQ(label->text(), QString());
    EXPECT_EQ(label->previousText(), QStringLiteral("abc"));
    // Every character of abc is marked deleted, giving one leaving limbo each.
    ASSERT_TRUE(label->diffResults().has_value());
    EXPECT_EQ(label->diffResults()->results,
              std::vector<ZKCharacterDiffResult>(3, ZKCharacterDiffResult::deleted()));
    EXPECT_TRUE(label->isMorphing());
    EXPECT_EQ(label->buildLimboList().size(), 3u);
}

TEST_F(ZKMorphingLabelTest, ATextChangeDuringAMorphStartsOver) {
    label->setText(QStringLiteral("abc"));
    frames.tick(10);
    ASSERT_GT(label->morphingProgress(), 0.0f);
    // previousText takes the text the interrupted morph was heading to. Progress and frame counts
    // reset, while the same timer keeps running.
    label->setText(QStringLiteral("abd"));
    EXPECT_EQ(label->previousText(), QStringLiteral("abc"));
    EXPECT_FLOAT_EQ(label->morphingProgress(), 0.0f);
    EXPECT_EQ(label->totalFrames(), 0);
    EXPECT_EQ(label->currentFrame(), 0);
    EXPECT_EQ(frames.madeCount(), 1);  // the running timer goes on
    EXPECT_EQ(delegate.started, 2);
    runToEnd();
    EXPECT_EQ(label->totalDelayFrames(), 5);  // ceil(0.026 * 3 * 60)
    EXPECT_EQ(label->currentFrame(), 36 + 5 + 10);
}

TEST_F(ZKMorphingLabelTest, WhileTheRefreshIntervalIsUnknownNothingIsCounted) {
    // With a zero interval, ticks pass without counting frames or raising progress. Once the
    // interval is known, the morph takes one measuring tick plus the usual 52 steps.
    frames.setDuration(0);
    label->setText(QStringLiteral("98.5"));
    frames.tick(100);
    EXPECT_TRUE(label->isMorphing());
    EXPECT_EQ(label->totalFrames(), 0);
    EXPECT_FLOAT_EQ(label->morphingProgress(), 0.0f);
    frames.setDuration(1.0 / 60.0);
    EXPECT_EQ(runToEnd(), 1 + 52);
}

TEST_F(ZKMorphingLabelTest, PausedMorphWaits) {
    label->setText(QStringLiteral("98.5"));
    frames.tick(5);
    // Ticks while paused leave the progress as it was; after continuing, the next tick raises it
    // again.
    label->pauseDisplayLink();
    const float progress = label->morphingProgress();
    frames.tick(20);
    EXPECT_FLOAT_EQ(label->morphingProgress(), progress);
    label->continueDisplayLink();
    frames.tick();
    EXPECT_GT(label->morphingProgress(), progress);
}

TEST_F(ZKMorphingLabelTest, LeavingTheParentStopsTheMorphAndEnteringReloadsEffects) {
    QWidget parent;
    label->setParent(&parent);
    label->setText(QStringLiteral("98.5"));
    frames.tick(3);
    // Leaving the parent stops the morph and releases the timer but keeps the progress where it
    // was.
    label->setParent(nullptr);
    EXPECT_FALSE(label->isMorphing());
    EXPECT_EQ(frames.liveCount(), 0);
    EXPECT_GT(label->morphingProgress(), 0.0f);  // left as it was

    // The closure tables are emptied so that the checks below pass only if re-entering a parent
    // fills them again; effects are keyed by name plus phase.
    label->effectClosures().clear();
    label->progressClosures().clear();
    label->drawingClosures().clear();
    label->setParent(&parent);
    EXPECT_FALSE(label->isMorphing());
    for (ZKMorphingEffect effect :
         {ZKMorphingEffect::evaporate, ZKMorphingEffect::fall, ZKMorphingEffect::pixelate}) {
        EXPECT_TRUE(label->effectClosures().contains(
            ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::appear)));
    }
    label->setParent(nullptr);
}

TEST_F(ZKMorphingLabelTest, StartClosureReplacesTheDelegateStart) {
    int starts = 0;
    // The key is the effect name Scale plus "start", matching the label's default effect. A
    // closure under it is called instead of the delegate's start.
    label->startClosures()[QStringLiteral("Scalestart")] = [&starts] { ++starts; };
    label->setText(QStringLiteral("x"));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(delegate.started, 0);
}

TEST_F(ZKMorphingLabelTest, SkipFramesClosureThinsTheRedraws) {
    // The key is split in two but joins to ScaleskipFrames.
    label->skipFramesClosures()[QStringLiteral("Scaleskip") + QStringLiteral("Frames")] = [] {
        return 1;
    };
    label->setText(QStringLiteral("ab"));
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
        frames.tick();
        counts.push_back(label->skipFramesCount());
    }
    // Redrawn when the count passes 1, so on every second tick.
    EXPECT_EQ(counts, (std::vector<int>{1, 0, 1, 0}));
}

TEST_F(ZKMorphingLabelTest, CharacterRectanglesFollowTheAlignment) {
    showWithoutMorph(QStringLiteral("98.5"));
    const std::vector<QRectF> left = label->newRects();
    ASSERT_EQ(left.size(), 4u);
    // By default the text is left-aligned and vertically centred at (40 − charHeight) / 2.
    EXPECT_DOUBLE_EQ(left.front().x(), 0.0);
    EXPECT_NEAR(left.back().right(), label->totalWidth(), 1e-4);
    EXPECT_DOUBLE_EQ(left.front().y(), (40 - label->charHeight()) * 0.5);

    const struct {
        Qt::Alignment alignment;
        qreal shift;
    } cases[] = {
        {Qt::AlignHCenter, (200 - label->totalWidth()) / 2},
        {Qt::AlignRight, 200 - label->totalWidth()},
        {Qt::AlignJustify, 0},
        {Qt::AlignLeft, 0},
    };
    // Alignment shifts every rectangle by the same amount: centre by half the free width, right by
    // all of it. Justify is laid out like left.
    for (const auto& c : cases) {
        label->setTextAlignment(c.alignment);
        for (size_t i = 0; i < left.size(); ++i) {
            EXPECT_NEAR(label->newRects()[i].x(), left[i].x() + c.shift, 1e-4) << c.alignment;
        }
    }
}

TEST_F(ZKMorphingLabelTest, GraphemeClustersGetOneRectangleEach) {
    // Three clusters: e with a combining acute accent, a flag made of two regional indicators, and
    // x.
    showWithoutMorph(QStringLiteral("e\u0301\U0001F1EB\U0001F1F7x"));
    EXPECT_EQ(label->newRects().size(), 3u);
}

TEST_F(ZKMorphingLabelTest, ScaleLimboListCarriesStayingCharactersOnce) {
    showWithoutMorph(QStringLiteral("ab"));
    label->setText(QStringLiteral("ba"));
    frames.tick();
    // Both old characters slide; no new character is drawn.
    const std::vector<ZKCharacterLimbo> limbos = label->buildLimboList();
    ASSERT_EQ(limbos.size(), 2u);
    EXPECT_EQ(limbos[0].character, QStringLiteral("a"));
    EXPECT_EQ(limbos[1].character, QStringLiteral("b"));

    label->setMorphingProgress(0.5f);
    // Old characters run one delay per index ahead: a (index 0) at the overall progress.
    const float eased = 1.0f - std::pow(1.0f - 0.5f, 5.0f);
    // a moves eoq(0.5) = 0.96875 of the way from its old slot 0 to its new slot 1.
    const QRectF from = label->previousRects()[0];
    const QRectF to = label->newRects()[1];
    EXPECT_NEAR(label->buildLimboList()[0].rect.x(), from.x() + (to.x() - from.x()) * eased, 1e-3);
}

TEST_F(ZKMorphingLabelTest, EvaporateMovesOnlyTheChangedDigit) {
    label->setMorphingEffect(ZKMorphingEffect::evaporate);
    showWithoutMorph(QStringLiteral("98.5"));
    label->setText(QStringLiteral("98.6"));
    frames.tick();
    label->setMorphingProgress(0.5f);
    const std::vector<ZKCharacterLimbo> limbos = label->buildLimboList();
    // Three unchanged characters plus the leaving 5 and the arriving 6.
    ASSERT_EQ(limbos.size(), 5u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(limbos[i].rect, label->newRects()[i]) << i;
        EXPECT_DOUBLE_EQ(limbos[i].alpha, 1.0);
    }
    // Index 3 waves one delay behind for old characters and ahead for new ones.
    const float oldProgress = 0.5f - 0.026f;
    const float newProgress = 0.5f + 0.026f;
    const auto eoq = [](float p) { return std::pow(p - 1.0f, 5.0f) + 1.0f; };
    EXPECT_EQ(limbos[3].character, QStringLiteral("5"));
    // The 5 rises by 0.8 × 20 = 16 times eoq and fades by the same eoq. The 6 starts 20 × 1.2 = 24
    // below its place and takes the overall progress 0.5 as alpha.
    EXPECT_NEAR(limbos[3].rect.y(), label->previousRects()[3].y() - 16 * eoq(oldProgress), 1e-3);
    EXPECT_NEAR(limbos[3].alpha, 1 - eoq(oldProgress), 1e-5);
    EXPECT_EQ(limbos[4].character, QStringLiteral("6"));
    EXPECT_NEAR(limbos[4].rect.y(), label->newRects()[3].y() + 24 * (1 - eoq(newProgress)), 1e-3);
    EXPECT_NEAR(limbos[4].alpha, 0.5, 1e-6);
}

TEST(ZKMorphingEffectTest, BuildsFromRawValuesIntegersAndTexts) {
    // Raw values 0 to 6 map in the order of the names list; a value outside that range gives
    // nullopt.
    EXPECT_EQ(morphingEffectFromRawValue(0), ZKMorphingEffect::scale);
    EXPECT_EQ(morphingEffectFromRawValue(6), ZKMorphingEffect::anvil);
    EXPECT_EQ(morphingEffectFromRawValue(7), std::nullopt);
    EXPECT_EQ(morphingEffectFromRawValue(-1), std::nullopt);
    EXPECT_EQ(morphingEffectFromInteger(3), ZKMorphingEffect::pixelate);
    // fromInteger and fromText fall back to scale for unknown input, and text matching is
    // case-sensitive.
    EXPECT_EQ(morphingEffectFromInteger(9), ZKMorphingEffect::scale);
    EXPECT_EQ(morphingEffectFromText(QStringLiteral("Burn")), ZKMorphingEffect::burn);
    EXPECT_EQ(morphingEffectFromText(QStringLiteral("burn")), ZKMorphingEffect::scale);
    EXPECT_EQ(morphingEffectNames(),
              QStringList({"Scale", "Evaporate", "Fall", "Pixelate", "Sparkle", "Burn", "Anvil"}));
    EXPECT_EQ(ZKMorphingLabel::closureKey(ZKMorphingEffect::evaporate, ZKMorphingPhases::appear),
              QStringLiteral("Evaporateappear"));
    // Every effect except Scale has a loader registered under its name plus Load.
    EXPECT_FALSE(ZKMorphingLabel::hasLoader(QStringLiteral("ScaleLoad")));
    for (const char* name :
         {"EvaporateLoad", "FallLoad", "PixelateLoad", "SparkleLoad", "BurnLoad", "AnvilLoad"}) {
        EXPECT_TRUE(ZKMorphingLabel::hasLoader(QString::fromLatin1(name))) << name;
    }
}

}  // namespace
}  // namespace vellaro
