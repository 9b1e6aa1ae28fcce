#include "platform/ui/SymbolImages.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QStandardPaths>

namespace vellaro {

namespace {

// Platforms without a desktop theme (offscreen, a bare window manager) get the desktop's icon
// folders and its standard theme.
void ensureTheme() {
    static const bool ready = [] {
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& folder : QStandardPaths::locateAll(
                 QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                 QStandardPaths::LocateDirectory)) {
            if (!paths.contains(folder)) {
                paths.append(folder);
            }
        }
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        }
        return true;
    }();
    Q_UNUSED(ready);
}

}  // namespace

QStringList SymbolImages::iconNames(const QString& symbolName) {
    static const QHash<QString, QStringList> names{
        {QStringLiteral("hand.raised.circle"),
         {QStringLiteral("security-high-symbolic"), QStringLiteral("security-high")}},
        {QStringLiteral("doc.circle"),
         {QStringLiteral("text-x-generic-symbolic"), QStringLiteral("x-office-document"),
          QStringLiteral("text-x-generic")}},
        {QStringLiteral("envelope"),
         {QStringLiteral("mail-unread-symbolic"), QStringLiteral("mail-send-symbolic"),
          QStringLiteral("mail-unread")}},
        {QStringLiteral("square.and.arrow.up"),
         {QStringLiteral("send-to-symbolic"), QStringLiteral("document-send-symbolic"),
          QStringLiteral("emblem-shared-symbolic"), QStringLiteral("document-send")}},
        {QStringLiteral("star.fill"),
         {QStringLiteral("starred-symbolic"), QStringLiteral("starred")}},
    };
    return names.value(symbolName);
}

QPixmap SymbolImages::pixmap(const QString& symbolName, const QSize& size, const QColor& tint) {
    ensureTheme();
    for (const QString& name : iconNames(symbolName)) {
        if (!QIcon::hasThemeIcon(name)) {
            continue;
        }
        QPixmap icon = QIcon::fromTheme(name).pixmap(size);
        if (icon.isNull()) {
            continue;
        }
        QPainter painter(&icon);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(icon.rect(), tint);
        return icon;
    }
    return QPixmap();
}

}  // namespace vellaro
