// Checks the catalogue resources of a folder and, when given, the sources they are made from;
// exits 1 on any defect.
#include "CatalogueChecker.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 3) {
        QTextStream(stderr) << "usage: check-catalogue <folder of catalogue resources> "
                               "[<folder of catalogue sources>]\n";
        return 2;
    }
    vellaro::CatalogueChecker checker(args.at(1), args.size() == 3 ? args.at(2) : QString());
    const auto result = checker.run();
    QTextStream out(stdout);
    for (const QString& line : vellaro::CatalogueChecker::summary(result)) {
        out << line << '\n';
    }
    return result.defectCount() == 0 ? 0 : 1;
}
