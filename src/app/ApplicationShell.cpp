#include "app/ApplicationShell.h"

#include "app/MediaKeyFilter.h"
#include "app/TerminationSignals.h"
#include "catalogue/DataShared.h"
#include "platform/badge/ApplicationBadge.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/Device.h"
#include "playback/PlayerManager.h"
#include "playback/WatchPlaybackSink.h"

#include <QCoreApplication>

namespace vellaro {

ApplicationShell::ApplicationShell(AppDelegate::Links links, QObject* parent)
    : QObject(parent),
      delegate_(std::make_unique<AppDelegate>(DataShared::shared(), UserDefaults::standard(),
                                              PlayerManager::shared(), ApplicationBadge::shared(),
                                              std::move(links))) {
    AppDelegate::install(delegate_.get());
}

ApplicationShell::~ApplicationShell() {
    if (mediaKeys_ != nullptr) {
        QCoreApplication::instance()->removeEventFilter(mediaKeys_);
    }
    AppDelegate::install(nullptr);
}

AppDelegate::Links ApplicationShell::programLinks() {
    AppDelegate::Links links;
    links.userInterfaceIdiom = [] {
        return static_cast<int>(Device::current().userInterfaceIdiom());
    };
    links.sendCurrentPlayingToWatch = [] {
        if (WatchPlaybackSink* watch = WatchPlaybackSink::installed()) {
            watch->sendCurrentPlaying();
        }
    };
    return links;
}

void ApplicationShell::launch() {
    QCoreApplication* app = QCoreApplication::instance();
    AppDelegate* delegate = delegate_.get();

    mediaKeys_ = new MediaKeyFilter(
        [delegate](const RemoteEvent& event) { delegate->remoteControlReceivedWithEvent(event); },
        this);
    app->installEventFilter(mediaKeys_);

    signals_ = new TerminationSignals(this);
    connect(signals_, &TerminationSignals::terminationRequested, app,
            [] { QCoreApplication::quit(); });
    connect(app, &QCoreApplication::aboutToQuit, this,
            [delegate] { delegate->applicationWillTerminate(); });

    delegate->applicationDidFinishLaunching();
}

}  // namespace vellaro
