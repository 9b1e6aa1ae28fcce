#pragma once

#include <QString>
#include <QStringList>

namespace vellaro {

// User-perceived characters (grapheme clusters): "e" + combining accent, or a flag, is one.
QStringList graphemes(const QString& text);
int graphemeCount(const QString& text);

}  // namespace vellaro
