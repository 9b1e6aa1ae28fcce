#pragma once

#include <QColor>
#include <QString>

namespace vellaro {

// How a toast message looks. The defaults are the toast view's own.
struct ToastStyle {
    QColor backgroundColor = QColor(0, 0, 0, 204);
    QColor messageColor = Qt::white;
    double cornerRadius = 10.0;
    QString messageFontName = QStringLiteral("Dosis-Medium");
    double messageFontSize = 16.0;
    int messageNumberOfLines = 0;  // 0: unlimited
    double horizontalPadding = 10.0;
    double verticalPadding = 10.0;
    double maxWidthPercentage = 0.8;
    double fadeDuration = 0.2;
};

}  // namespace vellaro
