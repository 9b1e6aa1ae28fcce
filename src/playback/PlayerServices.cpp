#include "playback/PlayerServices.h"

#include "catalogue/DataShared.h"
#include "platform/audiosession/AudioSession.h"
#include "platform/media/MediaPlayer.h"
#include "platform/mpris/NowPlayingInfoCenter.h"
#include "platform/remote/RemoteCommandCenter.h"
#include "platform/time/Clock.h"
#include "playback/Player.h"
#include "playback/PlayerAudioSessionHandler.h"
#include "playback/PlayerNowPlayingPublisher.h"
#include "playback/PlayerStreamMetadata.h"
#include "playback/SongSearch.h"

namespace vellaro {

void PlayerServices::install(Player& player) {
    // Made once for the shared player and kept for the whole process.
    static auto* audioSession =
        new PlayerAudioSessionHandler(AudioSession::shared(), Clock::shared());
    static auto* metadata = new PlayerStreamMetadata(SongSearch::shared(), Clock::shared());
    static auto* nowPlaying = new PlayerNowPlayingPublisher(NowPlayingInfoCenter::defaultCenter(),
                                                            NowPlayingEntry(DataShared::shared()));

    player.setMetadata(metadata);
    player.setNowPlaying(nowPlaying);
    player.setAudioSession(audioSession);

    // The desktop's volume control sets the player's volume.
    Player* target = &player;
    QObject::connect(&RemoteCommandCenter::shared(), &RemoteCommandCenter::volumeChangeRequested,
                     &NowPlayingInfoCenter::defaultCenter(), [target](double volume) {
                         if (MediaPlayer* media = target->player()) {
                             media->setVolume(static_cast<float>(volume));
                             NowPlayingInfoCenter::defaultCenter().setVolume(media->volume());
                         }
                     });
}

}  // namespace vellaro
