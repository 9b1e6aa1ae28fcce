// The main screen's DAB+ mark: a tap opens the DAB+ information page.
#include "tuner/RadioMainViewControllerBase.h"

#include "catalogue/DataShared.h"
#include "platform/ui/ImageView.h"

#include <QMouseEvent>

namespace vellaro {

namespace {

RadioMainViewControllerBase::DabInfoScreenFactory& dabInfoScreenFactory() {
    static RadioMainViewControllerBase::DabInfoScreenFactory factory;
    return factory;
}

// Calls back when a left-button press is released inside the watched widget.
class TapFilter : public QObject {
public:
    TapFilter(QWidget* target, std::function<void()> tapped)
        : QObject(target), tapped_(std::move(tapped)) {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* target = static_cast<QWidget*>(parent());
        if (watched == target) {
            if (event->type() == QEvent::MouseButtonPress) {
                const auto* press = static_cast<QMouseEvent*>(event);
                pressed_ = press->button() == Qt::LeftButton;
                return pressed_;
            }
            if (event->type() == QEvent::MouseButtonRelease && pressed_) {
                pressed_ = false;
                const auto* release = static_cast<QMouseEvent*>(event);
                if (release->button() == Qt::LeftButton &&
                    target->rect().contains(release->position().toPoint())) {
                    tapped_();
                }
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> tapped_;
    bool pressed_ = false;
};

}  // namespace

void RadioMainViewControllerBase::setDabInfoScreenFactory(DabInfoScreenFactory factory) {
    dabInfoScreenFactory() = std::move(factory);
}

void RadioMainViewControllerBase::connectDabInfoControls() {
    if (!infoDABImage) {
        return;
    }
    infoDABImage->setCursor(Qt::PointingHandCursor);
    infoDABImage->setToolTip(QStringLiteral("About DAB+"));
    new TapFilter(infoDABImage, [this] { dabInfoTapped(); });
}

void RadioMainViewControllerBase::dabInfoTapped() {
    data_.hapticTap(0.5);
    if (!dabInfoScreenFactory()) {
        return;
    }
    if (ViewController* page = dabInfoScreenFactory()()) {
        present(page, true);
        if (page->presentingViewController() != this) {
            delete page;  // not shown: this screen already presents another one
        }
    }
}

}  // namespace vellaro
