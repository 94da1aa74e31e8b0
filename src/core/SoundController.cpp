/*
 * Keeps one sound manager for each of effects, voice lines and music in a per-run record, along
 * with the last music id and three listener ids. Start-up walks the sound table, registers the
 * rows whose file is found, then listens to Globals and pushes the stored settings through it, so
 * that changes arrive at the mute setters. Music is tracked by its last id, which outlives a mute
 * or a plain stop and lets the track start again later. Closing the record drops the listeners and
 * the managers together.
 */
#include "core/SoundController.h"

#include <memory>

#include "GameRun.h"
#include "core/GameAssetManager.h"
#include "core/Globals.h"
#include "core/LocalStorage.h"
#include "platform/core/Log.h"

namespace orv {

using platform::SoundManager;

namespace {

// The run's three channels, the music last asked for and the settings' listeners.
struct Channels {
  std::unique_ptr<SoundManager> effects, voices, music;
  // Zero means not registered; dropListeners relies on it.
  platform::ListenerId soundsListener = 0, musicListener = 0, voiceListener = 0;
  // Empty when there is no track to bring back. It names the last track started, which may be
  // stopped at the moment.
  std::string lastMusicId;

  ~Channels() { close(); }
  void close();
};

Channels& channels() { return gamePart<Channels>(GamePart::Sounds); }

// Makes the manager on first use, so a channel asked for before init, or after shutdown, exists
// but holds no sounds. The reference is good until close() resets the slot.
SoundManager& channel(std::unique_ptr<SoundManager>& slot) {
  if (!slot) slot = std::make_unique<SoundManager>();
  return *slot;
}

// Returns before touching Globals when no id is set, so closing twice, as when the destructor
// follows shutdown, is harmless. Zeroing the ids afterwards is what makes that test work.
void dropListeners(Channels& c) {
  if (!c.soundsListener && !c.musicListener && !c.voiceListener) return;
  Globals& g = Globals::getInstance();
  if (c.soundsListener) g.removeEventListener(Globals::SOUNDS_CHANGE, c.soundsListener);
  if (c.musicListener) g.removeEventListener(Globals::MUSIC_CHANGE, c.musicListener);
  if (c.voiceListener) g.removeEventListener(Globals::VOICE_CHANGE, c.voiceListener);
  c.soundsListener = c.musicListener = c.voiceListener = 0;
}

// Listeners go first: a settings change arriving later would call a mute setter, which would make
// the dropped managers anew.
void Channels::close() {
  dropListeners(*this);
  effects.reset();
  voices.reset();
  music.reset();
  lastMusicId.clear();
}

}  // namespace

const std::vector<SoundController::Row>& SoundController::soundTable() {
  using C = Channel;
  static const std::vector<Row> table = [] {
    // Ids need be unique only within a channel: "sEnergyGive" is both a voice row and an effects
    // row, each registered with its own manager.
    std::vector<Row> t = {
        {C::Music, "music1", "mMusicDesert"},     {C::Music, "music2", "mMusicGarden"},
        {C::Music, "music3", "mMusicCold"},       {C::Music, "music4", "mMusicDark"},
        {C::Voice, "sEnergyGive", "fEnergyGive"},
    };
    static const char* const voices[] = {"01_1",   "02_1",   "03_1_1", "03_1_2", "03_2",   "04_1",   "04_2",   "05_1_1",
                                         "05_1_2", "06_1",   "06_2_1", "06_2_2", "07_1",   "07_2",   "08_1",   "08_2",
                                         "09_1",   "09_2_1", "09_2_2", "09_3_1", "09_3_2", "10_1_1", "10_1_2", "10_2",
                                         "11_1",   "11_2",   "13_1",   "14_1",   "15_1_1", "15_1_2"};
    // A voice line's id is also its file name, so "01_1" plays the file "01_1".
    for (const char* v : voices) t.push_back({C::Voice, v, v});
    // Effects: "sName" plays the file "fName" unless named here.
    static const Row effects[] = {
        {C::Effects, "sTileTap", "fTileTap"},
        {C::Effects, "sHeroSteps1", "fHeroSteps1"},
        {C::Effects, "sHeroSteps2", "fHeroSteps2"},
        {C::Effects, "sHeroSteps3", "fHeroSteps3"},
        {C::Effects, "sHeroStepsE", "fHeroStepsE"},
        {C::Effects, "sUniversalSwitch", "fUniSwitch"},
        {C::Effects, "sShowTileDesert", "fTileShowD"},
        {C::Effects, "sEdgeTileManual", "fTileMEdge"},
        {C::Effects, "sStartTileManual", "fTileMStart"},
        {C::Effects, "sClearLevel", "fClearLevel"},
        {C::Effects, "sDestroyTileDesert", "fTileHideD"},
        {C::Effects, "sMoonCondition1", "fMoonCond1"},
        {C::Effects, "sMoonCondition2", "fMoonCond2"},
        {C::Effects, "sMoonCondition3", "fMoonCond3"},
        {C::Effects, "sMoonCondition4", "fMoonCond4"},
        {C::Effects, "sMoonConditionFinal", "fMoonCondFin"},
        {C::Effects, "sEnergyTake", "fEnergyTake"},
        {C::Effects, "sEnergyGive", "fEnergyGive"},
        {C::Effects, "sTeleportSound", "fTeleport"},
        {C::Effects, "sPlanetMove", "fPlanetMove"},
        {C::Effects, "sPlanetMoveCorrect", "fPlanetMoveC"},
        {C::Effects, "sMaskWater", "fMaskWater"},
        {C::Effects, "sShowTileGarden", "fTileShowG"},
        {C::Effects, "sStartTotem", "fTotemStart"},
        {C::Effects, "sMaskFire", "fMaskFire"},
        {C::Effects, "sStarfall", "fStarfall"},
        {C::Effects, "sHint", "fHint"},
        {C::Effects, "sEyesChange", "fEyesChange"},
        {C::Effects, "sEyesChangeCorrect", "fEyesChangeC"},
        {C::Effects, "sFurnace", "fFurnace"},
        {C::Effects, "sMeltIce", "fBreakIce"},
        {C::Effects, "sElevatorCold", "fElevatorC2"},
        {C::Effects, "sPawnCold", "fTileMStart"},
        {C::Effects, "sEnemySteps", "fEnemySteps"},
        {C::Effects, "sEnemyAngry", "fEnemyAngry"},
        {C::Effects, "sBreakCrystal", "fBreakCrystal"},
        {C::Effects, "sBell1", "fBell1"},
        {C::Effects, "sBell2", "fBell2"},
        {C::Effects, "sBell3", "fBell3"},
        {C::Effects, "sLampOn", "fLampOn"},
        {C::Effects, "sLampOff", "fLampOff"},
        {C::Effects, "sClickUI", "fClickUI"},
        {C::Effects, "sNewLevel", "fNewLevel"},
        {C::Effects, "sOpenMenu", "fOpenMenu"},
    };
    for (const Row& r : effects) t.push_back(r);
    return t;
  }();
  return table;
}

SoundManager& SoundController::soundsFX() { return channel(channels().effects); }
SoundManager& SoundController::voicesFX() { return channel(channels().voices); }
SoundManager& SoundController::music() { return channel(channels().music); }

SoundManager& SoundController::channelOf(Channel c) {
  return c == Channel::Music ? music() : c == Channel::Voice ? voicesFX() : soundsFX();
}

void SoundController::init() {
  platform::AssetManager* assets = GameAssetManager::shared();
  // The "ambient" playback mode (mixes with other apps, follows the silent switch) has no
  // equivalent on desktop targets.
  for (const Row& row : soundTable()) {
    SoundManager& ch = channelOf(row.channel);
    // Without an asset manager each path is empty: every row is logged and skipped, yet the
    // listeners and settings below are still set up.
    std::string path = assets ? assets->getSoundPath(row.file) : std::string();
    if (path.empty()) {
      platform::logWarning("SoundController : init - no sound file %s for %s", row.file, row.id);
      continue;
    }
    ch.addSound(row.id, path);
  }
  Globals& g = Globals::getInstance();
  Channels& c = channels();
  // init runs once per application run; a second run (tests) must not listen twice.
  dropListeners(c);
  // An event without a bool payload counts as false, which unmutes.
  auto flag = [](platform::Event& e) {
    const bool* v = e.dataAs<bool>();
    return v && *v;
  };
  c.soundsListener = g.addEventListener(Globals::SOUNDS_CHANGE, [flag](platform::Event& e) { setSoundMute(flag(e)); });
  c.musicListener = g.addEventListener(Globals::MUSIC_CHANGE, [flag](platform::Event& e) { setMuteMusic(flag(e)); });
  c.voiceListener = g.addEventListener(Globals::VOICE_CHANGE, [flag](platform::Event& e) { setVoiceMute(flag(e)); });
  // Set only once the listeners are on, so that a change raised by these calls reaches the
  // channels.
  g.setSounds(LocalStorage::sounds());
  g.setMusic(LocalStorage::music());
  g.setVoice(LocalStorage::voice());
}

void SoundController::stopAllOf(SoundManager& ch) {
  for (const std::string& id : ch.playingIds()) ch.stop(id);
}

// Playing lines are cut on unmuting as well as on muting; setSoundMute does the same for effects.
void SoundController::setVoiceMute(bool m) {
  stopAllOf(voicesFX());
  voicesFX().setMuted(m);
}

void SoundController::setSoundMute(bool m) {
  stopAllOf(soundsFX());
  soundsFX().setMuted(m);
}

// Muting stops the track but keeps its id. With "music2" last, true stops it; false finds it not
// playing, starts it afresh through playMusic and then lifts the mute.
void SoundController::setMuteMusic(bool m) {
  if (m) {
    if (!channels().lastMusicId.empty()) music().stop(channels().lastMusicId);
  } else {
    playMusic(channels().lastMusicId, false);
  }
  music().setMuted(m);
}

// `id` may be a reference to lastMusicId itself, as in setMuteMusic and resumeAllSounds, so
// lastMusicId must not be cleared before play has used it.
void SoundController::playMusic(const std::string& id, bool hardRestart) {
  if (id.empty()) return;
  if (!music().isPlaying(id) || hardRestart) {
    // Stops the previous track, or the same one on a hard restart, before the new one starts.
    if (!channels().lastMusicId.empty()) music().stop(channels().lastMusicId);
    music().play(id, 1, 999);
    channels().lastMusicId = id;
  }
}

void SoundController::stopSounds() { stopAllOf(soundsFX()); }
void SoundController::stopVoices() { stopAllOf(voicesFX()); }

// Keeping the id lets resumeAllSounds or an unmute start the track again; clearing it makes both
// do nothing until the next playMusic.
void SoundController::stopMusic(bool withClearId) {
  if (!channels().lastMusicId.empty()) music().stop(channels().lastMusicId);
  if (withClearId) channels().lastMusicId.clear();
}

// Brings back the music alone; effects and voice lines cut by stopAllSounds stay silent.
void SoundController::resumeAllSounds() {
  if (!channels().lastMusicId.empty()) playMusic(channels().lastMusicId, false);
}

void SoundController::stopAllSounds() {
  stopSounds();
  stopVoices();
  if (!channels().lastMusicId.empty()) music().stop(channels().lastMusicId);
}

void SoundController::shutdown() { channels().close(); }

// Refers to the live string, so its content changes with the next track and empties on shutdown;
// copy it to keep the value.
const std::string& SoundController::lastMusicSoundId() { return channels().lastMusicId; }

}  // namespace orv
