#pragma once

#include "catalogue/CoreDataShared.h"
#include "catalogue/RadioObject.h"
#include "platform/bundle/ResourceBundle.h"
#include "platform/log/Console.h"
#include "platform/time/ManualClock.h"
#include "platform/widgets/WidgetCenter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace vellaro::test {

// Counts reloads; an optional hook sees the moment of each.
class CountingWidgetCenter : public WidgetCenter {
public:
    void reloadAllTimelines() override {
        ++reloads;
        if (onReload) {
            onReload();
        }
    }
    int reloads = 0;
    std::function<void()> onReload;
};

// A CoreDataShared on a temporary data home, installed as the shared one, with a manual
// clock, a counting widget centre and a recorded stop.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override { Clock::setShared(&clock_); }
    void TearDown() override {
        CoreDataShared::setShared(nullptr);
        store_.reset();
        Clock::setShared(nullptr);
    }

    void openStore(const QString& containerName = QStringLiteral("vellaro-shared"),
                   const ResourceBundle* bundle = nullptr) {
        store_ = std::make_unique<CoreDataShared>(
            SharedContainer(home_.path(), containerName), bundle ? *bundle : ResourceBundle::main(),
            widgets_, [this](const StoreError& error) { stops_.push_back(error); });
        CoreDataShared::setShared(store_.get());
    }

    QString containerPath() const {
        return QDir(home_.path()).filePath(QStringLiteral("vellaro-shared"));
    }
    QString storePath() const { return containerPath() + QStringLiteral("/VellaroProject.sqlite"); }

    static RadioObjectPtr station(const QString& radioID, qint64 type,
                                  const QString& name = QStringLiteral("Radio")) {
        return RadioObject::init(QStringLiteral("Germany"), QStringLiteral("DE"), name, type,
                                 currentRadioTypeFromRaw(type), radioID,
                                 QStringLiteral("http://127.0.0.1/") + radioID, 101.1,
                                 QStringLiteral("101.1"));
    }

    // Every attribute of a row, by name.
    static QVariantMap valuesOf(const ManagedObjectPtr& row) {
        QVariantMap values;
        for (const AttributeDescription& attribute : row->entity().attributes()) {
            values.insert(attribute.name, row->value(attribute.name));
        }
        return values;
    }

    ConsoleCapture console_;
    TempFolder home_;
    ManualClock clock_{QDateTime(QDate(2026, 3, 1), QTime(7, 30), Qt::UTC)};
    CountingWidgetCenter widgets_;
    std::vector<StoreError> stops_;
    std::unique_ptr<CoreDataShared> store_;
};

}  // namespace vellaro::test
