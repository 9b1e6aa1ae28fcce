#pragma once

#include "app/MainScreenLink.h"
#include "platform/time/Clock.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class LaunchScreenViewController;
}

namespace vellaro {

class ImageView;
class ZKMorphingLabel;

// The window's first screen: three images and two titles come in, then the shared main screen
// of the device takes the window's root with a cross-dissolve, about 2.65 s after loading.
class LaunchScreenViewController : public ViewController {
    Q_OBJECT
public:
    // The shared main screen of a kind, made on first use.
    using MainScreenProvider = std::function<ViewController*(MainScreenKind)>;

    explicit LaunchScreenViewController(MainScreenProvider mainScreens,
                                        Clock& clock = Clock::shared(), QObject* parent = nullptr);
    ~LaunchScreenViewController() override;

    // Outlets, filled from the interface file.
    QPointer<ImageView> launchScreenImage_1;
    QPointer<ImageView> launchScreenImage_2;
    QPointer<ImageView> launchScreenImage_3;
    QPointer<ZKMorphingLabel> appNameLabel;
    QPointer<ZKMorphingLabel> appDetailNameLabel;
    TimerPtr changeRootTimer;

    void startAnimation();
    void changeRootToMain();
    void startOverTapped();

    static QString appName() { return QStringLiteral("VELLARO"); }
    static QString appDetailName() {
        return QStringLiteral("Worldwide Radio with FM, AM, and DAB+");
    }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void zoomInRings();
    void spinRings();
    void showTitles();

    MainScreenProvider mainScreens_;
    Clock& clock_;
    std::unique_ptr<Ui::LaunchScreenViewController> ui_;
    // Scheduled steps; each runs on the screen as it is then.
    std::vector<TimerPtr> steps_;
    int runningSequences_ = 0;
};

}  // namespace vellaro
