#pragma once

#include <QString>
#include <QStringList>

namespace vellaro::test {

// Runs a program while the event loop keeps serving this process's bus objects (at most 15 s);
// gives its standard output, trimmed.
QString runServingEvents(const QString& program, const QStringList& arguments);

}  // namespace vellaro::test
