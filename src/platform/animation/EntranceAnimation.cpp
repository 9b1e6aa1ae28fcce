#include "platform/animation/EntranceAnimation.h"

#include "platform/animation/AnimationOwner.h"
#include "platform/animation/ViewAlpha.h"
#include "platform/ui/ResizeScaled.h"

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace vellaro {

namespace {

// While entrances run on a view, they all end at the frame it had before the first began, so
// one started mid-way does not take a shrunken frame for the view's own.
const char* const kRestingFrame = "vellaroEntranceRestingFrame";
const char* const kRunning = "vellaroEntranceRunning";

QRect holdRestingFrame(QWidget* view) {
    const int running = view->property(kRunning).toInt();
    if (running == 0) {
        view->setProperty(kRestingFrame, view->geometry());
        // Frames on the way are the resting look scaled.
        if (auto* scaled = dynamic_cast<ResizeScaled*>(view)) {
            scaled->setRestingSize(view->size());
        }
    }
    view->setProperty(kRunning, running + 1);
    return view->property(kRestingFrame).toRect();
}

void releaseRestingFrame(QWidget* view) {
    const int running = view->property(kRunning).toInt() - 1;
    view->setProperty(kRunning, running > 0 ? QVariant(running) : QVariant());
    if (running <= 0) {
        view->setProperty(kRestingFrame, QVariant());
        if (auto* scaled = dynamic_cast<ResizeScaled*>(view)) {
            scaled->setRestingSize(QSize());
        }
    }
}

struct Entrance {
    struct Item {
        QPointer<QWidget> view;
        QRect frame;  // where the view ends up
        bool holdsFrame = false;
    };
    std::vector<Item> items;
    EntranceAnimation::Parameters parameters;
    std::function<void()> completion;
    Clock* clock = nullptr;
    qint64 startMs = 0;
    TimerPtr frames;
    TimerPtr end;
    QPointer<AnimationOwner> owner;
    bool finished = false;

    ~Entrance() { releaseFrames(); }

    void releaseFrames() {
        for (Item& item : items) {
            if (item.holdsFrame && item.view) {
                releaseRestingFrame(item.view);
            }
            item.holdsFrame = false;
        }
    }

    double progressOf(size_t index, double seconds) const {
        if (parameters.duration <= 0) {
            return seconds >= parameters.delay + parameters.interval * index ? 1.0 : 0.0;
        }
        const double local =
            (seconds - parameters.delay - parameters.interval * static_cast<double>(index)) /
            parameters.duration;
        return std::clamp(local, 0.0, 1.0);
    }

    void apply(size_t index, double progress) {
        Item& item = items[index];
        if (!item.view) {
            return;
        }
        static const QEasingCurve curve(QEasingCurve::OutCubic);
        const double eased = curve.valueForProgress(progress);
        const double scale = parameters.zoomScale + (1.0 - parameters.zoomScale) * eased;
        const QPointF centre = QRectF(item.frame).center();
        const QSizeF size = QSizeF(item.frame.size()) * scale;
        item.view->setGeometry(
            QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size).toRect());
        ViewAlpha::setAlpha(
            item.view,
            parameters.initialAlpha + (parameters.finalAlpha - parameters.initialAlpha) * eased);
    }

    void frame() {
        const double seconds = static_cast<double>(clock->monotonicMs() - startMs) / 1000.0;
        for (size_t i = 0; i < items.size(); ++i) {
            apply(i, progressOf(i, seconds));
        }
    }

    void finish(const std::shared_ptr<Entrance>& self) {
        if (finished) {
            return;
        }
        finished = true;
        for (size_t i = 0; i < items.size(); ++i) {
            apply(i, 1.0);
        }
        releaseFrames();
        if (frames) {
            frames->cancel();
        }
        // The timers are released outside their own callbacks.
        clock->postToMain([self] {
            self->frames.reset();
            self->end.reset();
            delete self->owner;
        });
        if (completion) {
            completion();
        }
    }
};

}  // namespace

double EntranceAnimation::totalSeconds(int viewCount, const Parameters& parameters) {
    return parameters.delay + parameters.interval * std::max(0, viewCount - 1) +
           std::max(0.0, parameters.duration);
}

void EntranceAnimation::animate(const QList<QWidget*>& views, const Parameters& parameters,
                                std::function<void()> completion, Clock& clock) {
    auto entrance = std::make_shared<Entrance>();
    for (QWidget* view : views) {
        if (view == nullptr) {
            entrance->items.push_back({view, QRect(), false});
        } else {
            entrance->items.push_back({view, holdRestingFrame(view), true});
        }
    }
    entrance->parameters = parameters;
    entrance->completion = std::move(completion);
    entrance->clock = &clock;
    entrance->startMs = clock.monotonicMs();
    entrance->frame();

    const auto totalMs = static_cast<qint64>(
        std::llround(totalSeconds(static_cast<int>(views.size()), parameters) * 1000.0));
    Entrance* raw = entrance.get();
    entrance->frames = clock.everyFrame([raw] {
        if (!raw->finished) {
            raw->frame();
        }
    });
    const std::weak_ptr<Entrance> weak = entrance;
    entrance->end = clock.singleShot(std::chrono::milliseconds(totalMs), [weak] {
        if (const auto self = weak.lock()) {
            self->finish(self);
        }
    });
    const auto anchor = std::find_if(views.begin(), views.end(), [](QWidget* v) { return v; });
    entrance->owner = new AnimationOwner(entrance, anchor != views.end() ? *anchor : nullptr);
}

}  // namespace vellaro
