#pragma once

#include "../catalogue/StoreFixture.h"
#include "catalogue/CoreDataShared.h"

#include <memory>

namespace vellaro::test {

// A store of its own in a temporary folder, installed as the shared one while alive, that
// makes stored alarm records.
class AlarmRecords {
public:
    AlarmRecords() {
        store_ = std::make_unique<CoreDataShared>(
            SharedContainer(home_.path(), QStringLiteral("vellaro-shared")), ResourceBundle::main(),
            widgets_, [](const StoreError&) {});
        CoreDataShared::setShared(store_.get());
    }
    ~AlarmRecords() {
        CoreDataShared::setShared(nullptr);
        store_.reset();
    }

    static RadioObjectPtr station(const QString& radioID, const QString& url,
                                  const QString& name = QStringLiteral("Radio Eins")) {
        return RadioObject::init(QStringLiteral("Germany"), QStringLiteral("DE"), name, 0,
                                 CurrentRadioType::fm, radioID, url, 95.8, QStringLiteral("95.8"));
    }

    ManagedObjectPtr alarm(const RadioObjectPtr& station, const QDateTime& at,
                           qint64 initialVolume = 10) {
        AlarmEntityObject object = CoreDataShared::makeAlarmObject(*station);
        object.alarmDateTime = at;
        object.initial_volume = initialVolume;
        return CoreDataShared::insertAlarm(object);
    }

private:
    TempFolder home_;
    CountingWidgetCenter widgets_;
    std::unique_ptr<CoreDataShared> store_;
};

}  // namespace vellaro::test
