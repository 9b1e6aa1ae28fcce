#pragma once

#include "platform/bundle/ResourceBundle.h"
#include "platform/defaults/UserDefaults.h"
#include "support/QtPrinters.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vellaro::test {

QString fixturePath(const QString& relative);

// A temporary folder that tests write files into.
class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // Writes bytes to a file in the folder and gives its path.
    QString write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
};

// Private user defaults in a temporary file, installed as the standard ones while alive.
class ScopedDefaults {
public:
    ScopedDefaults();
    ~ScopedDefaults();
    UserDefaults& defaults() { return *defaults_; }

private:
    TempFolder folder_;
    std::unique_ptr<UserDefaults> defaults_;
};

// A resource bundle over a temporary folder, installed as the main bundle while alive.
class ScopedBundle {
public:
    ScopedBundle();
    ~ScopedBundle();
    ResourceBundle& bundle() { return *bundle_; }
    QString write(const QString& name, const QByteArray& bytes) const {
        return folder_.write(name, bytes);
    }
    // Copies a file of tests/fixtures into the bundle under the given name.
    void copyFixture(const QString& fixture, const QString& asName) const;
    QString root() const { return folder_.path(); }

private:
    TempFolder folder_;
    std::unique_ptr<ResourceBundle> bundle_;
};

}  // namespace vellaro::test
