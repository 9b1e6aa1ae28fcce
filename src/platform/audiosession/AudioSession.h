#pragma once

#include "platform/audiosession/AudioSessionRouteDescription.h"
#include "platform/audiosession/AudioSessionSource.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace vellaro {

enum class AudioSessionCategory : quint64 { ambient, soloAmbient, playback, record, playAndRecord };
enum class AudioSessionMode : quint64 { standard, spokenAudio, voiceChat };

// Category options (bits).
namespace AudioSessionCategoryOptions {
inline constexpr quint64 mixWithOthers = 1;
inline constexpr quint64 duckOthers = 2;
inline constexpr quint64 allowBluetooth = 4;
inline constexpr quint64 defaultToSpeaker = 8;
}  // namespace AudioSessionCategoryOptions

enum class AudioSessionInterruptionType : quint64 { ended = 0, began = 1 };

// Interruption option bits.
namespace AudioSessionInterruptionOptions {
inline constexpr quint64 shouldResume = 1;
}

// Notification names and the keys of their user info. Numbers are stored as quint64,
// the previous route as an AudioSessionRouteDescription.
inline const QString AudioSessionInterruptionNotification =
    QStringLiteral("AudioSessionInterruptionNotification");
inline const QString AudioSessionRouteChangeNotification =
    QStringLiteral("AudioSessionRouteChangeNotification");
inline const QString AudioSessionInterruptionTypeKey =
    QStringLiteral("AudioSessionInterruptionTypeKey");
inline const QString AudioSessionInterruptionOptionKey =
    QStringLiteral("AudioSessionInterruptionOptionKey");
inline const QString AudioSessionRouteChangeReasonKey =
    QStringLiteral("AudioSessionRouteChangeReasonKey");
inline const QString AudioSessionRouteChangePreviousRouteKey =
    QStringLiteral("AudioSessionRouteChangePreviousRouteKey");

struct AudioSessionNotification {
    QString name;
    std::optional<QVariantMap> userInfo;
};

// The application's audio session: its recorded configuration, the current route, and the
// interruption and route-change notices of the sound system. Notices are emitted on the thread
// of the source that reports them; connect with Qt::DirectConnection to handle them there.
class AudioSession : public QObject, private AudioSessionSource::Sink {
    Q_OBJECT
public:
    explicit AudioSession(std::unique_ptr<AudioSessionSource> source, QObject* parent = nullptr);
    ~AudioSession() override;

    // The application's session, backed by the sound server when one runs.
    static AudioSession& shared();
    // Installs a session for the whole process; nullptr restores the default one.
    static void setShared(AudioSession* session);

    // Records the configuration; false with the error text when the source refuses it.
    bool setCategory(AudioSessionCategory category, AudioSessionMode mode, quint64 options,
                     QString* error = nullptr);
    bool setActive(bool active, quint64 options, QString* error = nullptr);

    AudioSessionCategory category() const;
    AudioSessionMode mode() const;
    quint64 categoryOptions() const;
    bool isActive() const;

    AudioSessionRouteDescription currentRoute() const;

    // The sound server asks our stream to stop for another program (cork) or lets it go
    // on (uncork): the beginning and the end, with resumption allowed, of an interruption.
    // Thread-safe.
    void soundServerRequestedCork(bool cork);

signals:
    void interruptionNotification(const vellaro::AudioSessionNotification& notification);
    void routeChangeNotification(const vellaro::AudioSessionNotification& notification);

private:
    void sourceInterruptionBegan() override;
    void sourceInterruptionEnded(bool shouldResume) override;
    void sourceRouteChanged(AudioSessionRouteChangeReason reason,
                            const AudioSessionRouteDescription& route) override;
    void sourceRouteUpdated(const AudioSessionRouteDescription& route) override;

    std::unique_ptr<AudioSessionSource> source_;
    mutable QMutex mutex_;
    AudioSessionCategory category_ = AudioSessionCategory::soloAmbient;
    AudioSessionMode mode_ = AudioSessionMode::standard;
    quint64 options_ = 0;
    bool active_ = false;
    bool interrupted_ = false;
    AudioSessionRouteDescription route_;
};

}  // namespace vellaro

Q_DECLARE_METATYPE(vellaro::AudioSessionNotification)
