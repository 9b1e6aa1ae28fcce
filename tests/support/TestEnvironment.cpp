#include "support/TestEnvironment.h"

#include <QFile>

#include <stdexcept>

namespace vellaro::test {

QString fixturePath(const QString& relative) {
    return QStringLiteral(VELLARO_TEST_FIXTURES) + QLatin1Char('/') + relative;
}

TempFolder::TempFolder() {
    if (!dir_.isValid()) {
        throw std::runtime_error("cannot make a temporary folder");
    }
}

QString TempFolder::write(const QString& name, const QByteArray& bytes) const {
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write test file");
    }
    return path;
}

ScopedDefaults::ScopedDefaults()
    : defaults_(std::make_unique<UserDefaults>(folder_.filePath(QStringLiteral("test.conf")))) {
    UserDefaults::setStandard(defaults_.get());
}

ScopedDefaults::~ScopedDefaults() { UserDefaults::setStandard(nullptr); }

ScopedBundle::ScopedBundle() : bundle_(std::make_unique<ResourceBundle>(folder_.path())) {
    ResourceBundle::setMain(bundle_.get());
}

ScopedBundle::~ScopedBundle() { ResourceBundle::setMain(nullptr); }

void ScopedBundle::copyFixture(const QString& fixture, const QString& asName) const {
    if (!QFile::copy(fixturePath(fixture), folder_.filePath(asName))) {
        throw std::runtime_error("cannot copy fixture");
    }
}

}  // namespace vellaro::test
