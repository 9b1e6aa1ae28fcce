#include "platform/store/SharedContainer.h"

#include "platform/bundle/ResourceBundle.h"
#include "platform/defaults/UserDefaults.h"

#include <QDir>
#include <QFileInfo>

namespace vellaro {

SharedContainer::SharedContainer(QString dataHome, QString containerName)
    : dataHome_(std::move(dataHome)), containerName_(std::move(containerName)) {}

QString SharedContainer::defaultDataHome() {
    const QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (!base.isEmpty() && QDir::isAbsolutePath(base)) {
        return base;
    }
    return QDir::homePath() + QStringLiteral("/.local/share");
}

SharedContainer SharedContainer::fromDefaults() {
    const QString key = QString::fromLatin1(kNameKey);
    const std::optional<QString> name = UserDefaults::standard().stringForKey(key);
    return SharedContainer(defaultDataHome(), name.value_or(QString::fromLatin1(kDefaultName)));
}

std::optional<QString> SharedContainer::containerDirectory() const {
    // The name comes from a settings file: it may only name a folder right under the data home.
    if (!ResourceBundle::isPlainFileName(containerName_) ||
        containerName_ == QLatin1String(kOwnFolderName)) {
        return std::nullopt;
    }
    const QString path = QDir(dataHome_).filePath(containerName_);
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir()) {
        return std::nullopt;
    }
    return QDir(path).absolutePath();
}

QString SharedContainer::userDataDirectory() const {
    const QString path = QDir(dataHome_).filePath(QString::fromLatin1(kOwnFolderName));
    QDir().mkpath(path);
    return QDir(path).absolutePath();
}

}  // namespace vellaro
