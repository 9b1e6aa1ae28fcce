#include "app/ProgramOptions.h"
#include "app/StartupWindow.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vellaro"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vellaro"));

    const vellaro::ProgramOptions options = vellaro::ProgramOptions::parse(app.arguments());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "vellaro: %s\n", qPrintable(options.error));
        return 2;
    }

    vellaro::StartupWindow window;
    window.show();

    if (!options.screenshotPath.isEmpty()) {
        QTimer::singleShot(500, &app, [&window, &options] {
            const bool saved = window.grab().save(options.screenshotPath, "PNG");
            if (!saved) {
                std::fprintf(stderr, "vellaro: could not save %s\n",
                             qPrintable(options.screenshotPath));
            }
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
