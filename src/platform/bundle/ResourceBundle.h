#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vellaro {

// The application's resource folder. A resource is found by name and type ("radio_US",
// "plist") in the folder or one of its immediate subfolders. Names that are not plain file
// names are refused, so no look-up leaves the folder.
class ResourceBundle {
public:
    explicit ResourceBundle(QString root);

    // VELLARO_RESOURCES when set (whether or not it exists), else "resources" beside the
    // program or in its share folder, else the source tree's resources.
    static ResourceBundle& main();
    static void setMain(ResourceBundle* bundle);
    static QString defaultRoot();

    std::optional<QString> pathForResource(const QString& name, const QString& type) const;
    bool hasResource(const QString& name, const QString& type) const;
    QString root() const { return root_; }

    static bool isPlainFileName(const QString& name);

private:
    QString root_;
};

}  // namespace vellaro
