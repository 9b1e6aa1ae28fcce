#pragma once

#include "app/LocalNotificationScheduler.h"
#include "app/MainScreenLink.h"
#include "platform/badge/ApplicationBadge.h"

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <vector>

namespace vellaro::test {

// A main screen that records what the shell asks of it.
class RecordingMainScreen : public MainScreenLink {
public:
    RadioObjectPtr playing;
    bool showing = false;
    std::vector<QString> calls;
    std::optional<CurrentRadioType> modeType;

    RadioObjectPtr currentRadioPlaying() const override { return playing; }
    bool playingVCIsShowing() const override { return showing; }
    void setCurrentModeType(CurrentRadioType band) override {
        modeType = band;
        calls.push_back(QStringLiteral("setCurrentModeType"));
    }
    void reloadStationList() override { calls.push_back(QStringLiteral("reloadStationList")); }
    void tuneNextStation() override { calls.push_back(QStringLiteral("tuneNextStation")); }
    void tunePreviousStation() override { calls.push_back(QStringLiteral("tunePreviousStation")); }
    void updatePlayPauseButton(bool isPlaying) override {
        calls.push_back(QStringLiteral("updatePlayPauseButton(%1)").arg(isPlaying));
    }
    void playCurrentRadio() override { calls.push_back(QStringLiteral("playCurrentRadio")); }
};

// A badge that remembers every number set, without a bus.
class RecordingBadge : public ApplicationBadge {
public:
    RecordingBadge()
        : ApplicationBadge(QDBusConnection(QString()), QStringLiteral("test.desktop")) {}
    std::vector<int> numbers;
    void setApplicationIconBadgeNumber(int number) override {
        numbers.push_back(number);
        ApplicationBadge::setApplicationIconBadgeNumber(number);
    }
};

// A notification scheduler whose answer the test chooses.
class ScriptedScheduler : public LocalNotificationScheduler {
public:
    struct Request {
        LocalNotificationContent content;
        double interval = 0;
        QString identifier;
        bool isRepeat = true;
    };
    std::vector<Request> requests;
    bool accept = true;
    // Runs the completion; the default answers success at once.
    std::function<void(std::function<void(bool)>)> answer = [](std::function<void(bool)> done) {
        done(true);
    };

    bool addNotification(const LocalNotificationContent& content, double intervalSeconds,
                         const QString& identifier, bool isRepeat,
                         std::function<void(bool)> completion) override {
        requests.push_back({content, intervalSeconds, identifier, isRepeat});
        if (!accept) {
            return false;
        }
        answer(std::move(completion));
        return true;
    }
};

}  // namespace vellaro::test
