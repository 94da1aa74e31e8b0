#pragma once
// The game's only way to make sound: three channels (effects, voice lines, music) filled from a
// fixed table of sound ids at start-up and muted as the three sound settings say. Callers play
// effects and voice lines on a channel by id; music goes only through playMusic, so the service
// always knows the track that runs.
#include <string>
#include <vector>

#include "platform/audio/SoundManager.h"

namespace orv {

class SoundController {
 public:
  enum class Channel { Music, Voice, Effects };
  struct Row {
    Channel channel;
    const char* id;
    const char* file;
  };
  // The one table of sound ids: music tracks, voice lines, effects, in that order. The asset
  // pack's manifest (tools/manifest.json, sounds.table) lists the same rows; a test checks it.
  static const std::vector<Row>& soundTable();

  // The channels exist from first use; init fills them.
  static platform::SoundManager& soundsFX();
  static platform::SoundManager& voicesFX();
  static platform::SoundManager& music();
  // The channel a table row plays on.
  static platform::SoundManager& channelOf(Channel c);

  static void init();
  // Write-only flags: true mutes the channel.
  static void setVoiceMute(bool m);
  static void setSoundMute(bool m);
  static void setMuteMusic(bool m);

  // An empty id does nothing; a track that plays already goes on unless hardRestart.
  static void playMusic(const std::string& id, bool hardRestart = false);
  static void stopSounds();
  static void stopVoices();
  static void stopMusic(bool withClearId = false);
  static void resumeAllSounds();
  static void stopAllSounds();
  static const std::string& lastMusicSoundId();

  // Drops the channels and every listener (the end of the program's main object; a run's end
  // does it too).
  static void shutdown();

 private:
  static void stopAllOf(platform::SoundManager& channel);
};

}  // namespace orv
