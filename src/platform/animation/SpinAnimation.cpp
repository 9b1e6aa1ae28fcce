/*
 * Runs one spin as a shared Spin record: a per-frame timer sets the view's rotation from the
 * clock's elapsed time, and a single-shot timer at beginDelay plus duration snaps it to the final
 * angle and tears the timers down. spin hands the record to an AnimationOwner made with the view,
 * while the frame callback holds a raw pointer and the end timer a weak one, so neither timer
 * keeps the record alive.
 */
#include "platform/animation/SpinAnimation.h"

#include "platform/animation/AnimationOwner.h"
#include "platform/ui/ImageView.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vellaro {

namespace {

struct Spin {
    QPointer<ImageView> view;
    SpinAnimation::Parameters parameters;
    Clock* clock = nullptr;
    qint64 startMs = 0;
    TimerPtr frames;
    TimerPtr end;
    QPointer<AnimationOwner> owner;
    bool finished = false;

    void show(double progress) {
        if (view) {
            view->setRotation(parameters.fromRadians +
                              (parameters.toRadians - parameters.fromRadians) * progress);
        }
    }

    void frame() {
        // Seconds since spin() was called. Before beginDelay and after finish nothing is shown, so
        // the view keeps its rotation. For example, with beginDelay 0.5 and duration 2, at 1.5 s
        // the progress is 0.5.
        const double seconds = static_cast<double>(clock->monotonicMs() - startMs) / 1000.0;
        if (seconds < parameters.beginDelay || finished) {
            return;
        }
        // A zero or negative duration jumps straight to the end angle once the delay has passed.
        const double progress =
            parameters.duration > 0 ? (seconds - parameters.beginDelay) / parameters.duration : 1;
        show(std::clamp(progress, 0.0, 1.0));
    }

    void finish(const std::shared_ptr<Spin>& self) {
        // Set before anything else, so a frame delivered after this cannot overwrite the final
        // angle.
        finished = true;
        show(1.0);
        if (frames) {
            frames->cancel();
        }
        // Resetting the timers and deleting the owner is left to a posted task, away from the end
        // timer's callback that called finish. The captured self keeps the record alive until that
        // task has run.
        clock->postToMain([self] {
            self->frames.reset();
            self->end.reset();
            delete self->owner;
        });
    }
};

}  // namespace

void SpinAnimation::spin(ImageView* view, const Parameters& parameters, Clock& clock) {
    auto spin = std::make_shared<Spin>();
    spin->view = view;
    spin->parameters = parameters;
    spin->clock = &clock;
    spin->startMs = clock.monotonicMs();
    // End time in whole milliseconds from now: beginDelay 0.5 and duration 2 give 2500 ms. A
    // negative duration counts as zero, so the end never comes before the delay.
    const auto endMs = static_cast<qint64>(
        std::llround((parameters.beginDelay + std::max(0.0, parameters.duration)) * 1000.0));
    Spin* raw = spin.get();
    spin->frames = clock.everyFrame([raw] { raw->frame(); });
    // The end timer holds only a weak pointer, so it does nothing if the record is already gone
    // when it fires.
    const std::weak_ptr<Spin> weak = spin;
    spin->end = clock.singleShot(std::chrono::milliseconds(endMs), [weak] {
        if (const auto self = weak.lock()) {
            self->finish(self);
        }
    });
    spin->owner = new AnimationOwner(spin, view);
}

}  // namespace vellaro
