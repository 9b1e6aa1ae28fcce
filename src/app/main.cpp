#include "app/ApplicationShell.h"
#include "app/DeviceForm.h"
#include "app/LaunchScreenViewController.h"
#include "app/ProgramOptions.h"
#include "app/SceneDelegate.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/ViewController.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

// Saves the window as PNG after the delay (by default once the launch screen has handed over
// and the dial has settled), then quits.
void saveScreenshotLater(vellaro::SceneDelegate& scene, const QString& path, int delayMs) {
    QTimer::singleShot(delayMs, qApp, [&scene, path] {
        const bool saved = scene.window && scene.window->grab().save(path, "PNG");
        if (!saved) {
            std::fprintf(stderr, "vellaro: could not save %s\n", qPrintable(path));
        }
        QApplication::exit(saved ? 0 : 1);
    });
}

// Quits once the main screen (not the launch screen before it) has been painted.
class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(vellaro::SceneDelegate& scene, QObject* parent)
        : QObject(parent), scene_(scene) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_ && isMainScreenView(watched)) {
            seen_ = true;
            QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool isMainScreenView(QObject* watched) const {
        vellaro::ViewController* root =
            scene_.window ? scene_.window->rootViewController() : nullptr;
        return root != nullptr && root->isViewLoaded() && watched == root->view() &&
               qobject_cast<vellaro::LaunchScreenViewController*>(root) == nullptr;
    }

    vellaro::SceneDelegate& scene_;
    bool seen_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vellaro"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vellaro"));

    const vellaro::ProgramOptions options = vellaro::ProgramOptions::parse(app.arguments());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "vellaro: %s\n", qPrintable(options.error));
        return 2;
    }
    // The offscreen platform's screen is a placeholder, not a display to fit.
    const QScreen* display = QGuiApplication::primaryScreen();
    const bool realDisplay =
        display != nullptr && QGuiApplication::platformName() != QLatin1String("offscreen");
    vellaro::DeviceForm::choose(options, vellaro::UserDefaults::standard(),
                                realDisplay ? QSizeF(display->availableSize()) : QSizeF())
        .apply();

    vellaro::ApplicationShell shell(vellaro::ApplicationShell::programLinks());
    shell.launch();

    vellaro::SceneDelegate scene;
    scene.sceneWillConnect();

    if (options.quitAfterFirstPaint) {
        app.installEventFilter(new FirstPaintWatcher(scene, &app));
    }
    if (!options.screenshotPath.isEmpty()) {
        saveScreenshotLater(scene, options.screenshotPath, options.screenshotDelayMs);
    }
    return app.exec();
}
