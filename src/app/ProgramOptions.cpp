#include "app/ProgramOptions.h"

namespace vellaro {

ProgramOptions ProgramOptions::parse(const QStringList& arguments) {
    ProgramOptions options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        if (arg == QLatin1String("--screenshot")) {
            if (i + 1 >= arguments.size()) {
                options.error = QStringLiteral("--screenshot needs a file name");
                return options;
            }
            options.screenshotPath = arguments.at(++i);
        } else if (arg == QLatin1String("--screenshot-at")) {
            bool ok = false;
            const int ms = i + 1 < arguments.size() ? arguments.at(i + 1).toInt(&ok) : 0;
            if (!ok || ms < 0) {
                options.error = QStringLiteral("--screenshot-at needs milliseconds");
                return options;
            }
            options.screenshotDelayMs = ms;
            ++i;
        } else if (arg == QLatin1String("--tablet")) {
            options.forceTablet = true;
        } else if (arg == QLatin1String("--quit-after-first-paint")) {
            options.quitAfterFirstPaint = true;
        } else if (arg == QLatin1String("--phone")) {
            options.forcePhone = true;
        } else {
            options.error = QStringLiteral("unknown argument: ") + arg;
            return options;
        }
    }
    if (options.forceTablet && options.forcePhone) {
        options.error = QStringLiteral("--tablet and --phone exclude each other");
    }
    return options;
}

}  // namespace vellaro
