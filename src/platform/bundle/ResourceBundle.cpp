#include "platform/bundle/ResourceBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace vellaro {

namespace {

std::atomic<ResourceBundle*>& installedBundle() {
    static std::atomic<ResourceBundle*> bundle{nullptr};
    return bundle;
}

bool isDirectory(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

}  // namespace

ResourceBundle::ResourceBundle(QString root) : root_(std::move(root)) {}

QString ResourceBundle::defaultRoot() {
    // A folder the user names is used as it is, also when it is not there: the program says
    // so rather than quietly reading another one.
    const QString fromEnvironment = qEnvironmentVariable("VELLARO_RESOURCES");
    if (!fromEnvironment.isEmpty()) {
        return QDir(fromEnvironment).absolutePath();
    }
    if (QCoreApplication::instance() != nullptr) {
        const QString appDir = QCoreApplication::applicationDirPath();
        for (const QString& candidate : {appDir + QStringLiteral("/resources"),
                                         appDir + QStringLiteral("/../share/vellaro/resources")}) {
            if (isDirectory(candidate)) {
                return QDir(candidate).absolutePath();
            }
        }
    }
    return QStringLiteral(VELLARO_SOURCE_RESOURCES);
}

ResourceBundle& ResourceBundle::main() {
    ResourceBundle* installed = installedBundle().load();
    if (installed != nullptr) {
        return *installed;
    }
    static ResourceBundle bundle(defaultRoot());
    return bundle;
}

void ResourceBundle::setMain(ResourceBundle* bundle) {
    installedBundle().store(bundle);
}

bool ResourceBundle::isPlainFileName(const QString& name) {
    if (name.isEmpty() || name.size() > 200 || name.startsWith(QLatin1Char('.'))) {
        return false;
    }
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 ||
            c == QChar(0x7f)) {
            return false;
        }
    }
    return true;
}

std::optional<QString> ResourceBundle::pathForResource(const QString& name,
                                                       const QString& type) const {
    if (!isPlainFileName(name) || (!type.isEmpty() && !isPlainFileName(type))) {
        return std::nullopt;
    }
    const QString fileName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    const QDir root(root_);
    const QString direct = root.filePath(fileName);
    if (QFileInfo(direct).isFile()) {
        return direct;
    }
    const QStringList subfolders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& sub : subfolders) {
        const QString candidate = root.filePath(sub + QLatin1Char('/') + fileName);
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    return std::nullopt;
}

bool ResourceBundle::hasResource(const QString& name, const QString& type) const {
    return pathForResource(name, type).has_value();
}

}  // namespace vellaro
