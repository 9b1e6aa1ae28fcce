#include "app/ProgramOptions.h"
#include "app/SceneDelegate.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// Saves the window as PNG once the start-up movements have settled, then quits.
void saveScreenshotLater(vellaro::SceneDelegate& scene, const QString& path) {
    QTimer::singleShot(1500, qApp, [&scene, path] {
        const bool saved = scene.window && scene.window->grab().save(path, "PNG");
        if (!saved) {
            std::fprintf(stderr, "vellaro: could not save %s\n", qPrintable(path));
        }
        QApplication::exit(saved ? 0 : 1);
    });
}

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
    if (options.forceTablet) {
        vellaro::Device::current().setUserInterfaceIdiom(vellaro::UserInterfaceIdiom::pad);
        vellaro::Screen::main().setBounds(QRectF(0, 0, 1024, 1366));
    }

    vellaro::SceneDelegate scene;
    scene.sceneWillConnect();

    if (!options.screenshotPath.isEmpty()) {
        saveScreenshotLater(scene, options.screenshotPath);
    }
    return app.exec();
}
