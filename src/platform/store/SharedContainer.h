#pragma once

#include <QString>

#include <optional>

namespace vellaro {

// Where the store lives. The container shared with the widget is a folder of the user's data
// directory (XDG_DATA_HOME, else ~/.local/share) whose name is the setting
// "SHARED_CONTAINER_NAME" ("vellaro-shared" when unset; empty turns sharing off). Without it
// the application's own data folder is used.
class SharedContainer {
public:
    static constexpr const char* kNameKey = "SHARED_CONTAINER_NAME";
    static constexpr const char* kDefaultName = "vellaro-shared";
    static constexpr const char* kOwnFolderName = "vellaro";

    SharedContainer(QString dataHome, QString containerName);
    // The user's data directory and the name from the user defaults.
    static SharedContainer fromDefaults();
    static QString defaultDataHome();

    // The container folder, made when missing; none when the name is not a plain folder
    // name or the folder cannot be made.
    std::optional<QString> containerDirectory() const;
    // The application's own data folder, made when missing.
    QString userDataDirectory() const;
    const QString& containerName() const { return containerName_; }

private:
    QString dataHome_;
    QString containerName_;
};

}  // namespace vellaro
