// The sound table and the channels' mute, music and resume rules, on the generated sound files.
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "platform/assets/AssetManager.h"
#include "support/ShellFixture.h"

namespace orv::test {
namespace {

// Checks the static sound table against the pack's manifest, then drives the music, voice and
// effects channels with loaded sound files. The fixture loads the files and lends them to Root,
// and a test on it begins with startWith, which stores the flags and sets the channels up from
// them. A flag of true means muted, so setMusic(true) silences the music. Settings, channels and
// the remembered music track are reached through static calls rather than held by the fixture, so
// each test sets its own starting state.
class Sounds : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    assets = std::make_unique<platform::AssetManager>(2);
    assets->enqueue(std::string(ORV_TEST_APP_DIR) + "/assets/sounds");
    // Loads before returning, so the sounds are there when startWith runs SoundController::init.
    assets->loadQueueSync();
    // Root gets a plain pointer; the fixture stays the owner and must outlive its use.
    Root::setAssets(assets.get());
  }
  void TearDown() override {
    ShellFixture::TearDown();  // ends the run, which refers to these sounds
    assets.reset();
  }
  // Start-up as the shell does it, with these stored flags.
  void startWith(bool sounds, bool music, bool voice) {
    // The store is opened before the flags are written, and the flags are written before the
    // controller starts and reads them back.
    LocalStorage::init();
    LocalStorage::setSounds(sounds);
    LocalStorage::setMusic(music);
    LocalStorage::setVoice(voice);
    SoundController::init();
    SoundController::setMuteMusic(LocalStorage::music());
    // No call here passes on the voice flag, yet the test with all flags true expects the voice
    // channel muted too.
    SoundController::setSoundMute(LocalStorage::sounds());
  }
  std::unique_ptr<platform::AssetManager> assets;
};

TEST(SoundTable, RowsChannelsAndFileExceptions) {
  const auto& t = SoundController::soundTable();
  int counts[3] = {0, 0, 0};
  std::set<std::pair<int, std::string>> ids;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // The channel's number indexes counts, so the enum's values must stay within 0 to 2; a fourth
    // channel would write past the array.
    int c = static_cast<int>(t[i].channel);
    ++counts[c];
    // The key pairs channel and id because one id may serve two channels, as sEnergyGive does;
    // only a repeat within a channel fails.
    EXPECT_TRUE(ids.insert({c, t[i].id}).second) << "duplicate " << t[i].id;
    // Registered in the order music, voices, effects.
    if (i > 0) {
      EXPECT_GE(c, static_cast<int>(t[i - 1].channel));
    }
  }
  // Each channel has its rows (how many is the table's own business: the manifest is checked below).
  for (int c = 0; c < 3; ++c) EXPECT_GT(counts[c], 0) << "channel " << c;
  auto fileOf = [&](SoundController::Channel ch, const std::string& id) -> std::string {
    for (auto& r : t)
      if (r.channel == ch && id == r.id) return r.file;
    // A missing row yields a name that matches no expected file, so the comparison below fails and
    // shows "?".
    return "?";
  };
  using C = SoundController::Channel;
  EXPECT_EQ(fileOf(C::Music, "music3"), "mMusicCold");
  EXPECT_EQ(fileOf(C::Voice, "sEnergyGive"), "fEnergyGive");
  EXPECT_EQ(fileOf(C::Voice, "15_1_2"), "15_1_2");
  EXPECT_EQ(fileOf(C::Effects, "sPawnCold"), "fTileMStart");
  EXPECT_EQ(fileOf(C::Effects, "sMeltIce"), "fBreakIce");
  EXPECT_EQ(fileOf(C::Effects, "sElevatorCold"), "fElevatorC2");
  EXPECT_EQ(fileOf(C::Effects, "sMoonConditionFinal"), "fMoonCondFin");
  EXPECT_EQ(fileOf(C::Effects, "sOpenMenu"), "fOpenMenu");
  // rfind from position 0 can match only at the start, so this is a prefix test: "12_1" would be
  // caught, "15_1_2" is not.
  for (auto& r : t)
    if (std::string(r.id).rfind("12", 0) == 0) ADD_FAILURE() << "no voice id begins with 12: " << r.id;

  // Every row in order, as the asset pack's manifest lists the sounds it makes: a level file may
  // name any of these ids, and each must find its file in the pack.
  std::ifstream in(std::filesystem::path(ORV_SOURCE_DIR) / "tools/manifest.json");
  // The last two arguments make a syntax error throw and let the manifest contain comments.
  const auto manifest = nlohmann::json::parse(in, nullptr, true, true);
  const auto& rows = manifest["sounds"]["table"];
  const std::map<std::string, C> channels = {{"music", C::Music}, {"voice", C::Voice}, {"effects", C::Effects}};
  // Must stop the test on a mismatch, since the loop indexes the manifest's rows by the table's
  // size.
  ASSERT_EQ(rows.size(), t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    // A manifest row holds the channel name, the id and the file, in that order.
    const auto& row = rows[i];
    ASSERT_TRUE(channels.count(row[0].get<std::string>())) << row.dump();
    EXPECT_EQ(
        std::make_tuple(t[i].channel, std::string(t[i].id), std::string(t[i].file)),
        std::make_tuple(channels.at(row[0].get<std::string>()), row[1].get<std::string>(), row[2].get<std::string>()))
        << "row " << i;
  }
}

TEST_F(Sounds, EveryRowIsRegisteredFromThePack) {
  startWith(false, false, false);
  using C = SoundController::Channel;
  // Comparing addresses proves that channelOf hands out the very channel the named accessor does,
  // not an equal copy.
  EXPECT_EQ(&SoundController::channelOf(C::Music), &SoundController::music());
  EXPECT_EQ(&SoundController::channelOf(C::Voice), &SoundController::voicesFX());
  EXPECT_EQ(&SoundController::channelOf(C::Effects), &SoundController::soundsFX());
  for (auto& r : SoundController::soundTable())
    EXPECT_TRUE(SoundController::channelOf(r.channel).hasSound(r.id)) << r.id;
}

TEST_F(Sounds, AllFlagsStoredTrueLeaveEveryChannelMutedAndSilent) {
  startWith(true, true, true);
  EXPECT_TRUE(SoundController::soundsFX().muted());
  EXPECT_TRUE(SoundController::voicesFX().muted());
  EXPECT_TRUE(SoundController::music().muted());
  EXPECT_TRUE(SoundController::music().playingIds().empty());
  // A muted channel keeps a sound started now silent.
  SoundController::soundsFX().play("sTileTap");
  EXPECT_DOUBLE_EQ(SoundController::soundsFX().audibleVolume("sTileTap"), 0);
}

TEST_F(Sounds, PlayMusicRestartsOnlyWhenAskedOrForAnotherTrack) {
  startWith(false, false, false);
  SoundController::playMusic("");  // null id: nothing
  EXPECT_EQ(SoundController::lastMusicSoundId(), "");
  SoundController::playMusic("music2");
  EXPECT_TRUE(SoundController::music().isPlaying("music2"));
  EXPECT_EQ(SoundController::lastMusicSoundId(), "music2");
  SoundController::playMusic("music3");
  EXPECT_FALSE(SoundController::music().isPlaying("music2"));
  EXPECT_TRUE(SoundController::music().isPlaying("music3"));
  // The full list shows that changing track leaves one playing, without the caller stopping the
  // old one.
  EXPECT_EQ(SoundController::music().playingIds(), std::vector<std::string>{"music3"});
}

TEST_F(Sounds, MusicSettingStopsAndRestartsTheRememberedTrack) {
  startWith(false, false, false);
  Globals& g = Globals::getInstance();
  SoundController::playMusic("music1");
  // Turning music off stops the track but keeps its id, which is how the later setMusic(false) can
  // restart music1 without another playMusic.
  g.setMusic(true);
  EXPECT_FALSE(SoundController::music().isPlaying("music1"));
  EXPECT_TRUE(SoundController::music().muted());
  g.setMusic(false);
  EXPECT_TRUE(SoundController::music().isPlaying("music1"));
  EXPECT_FALSE(SoundController::music().muted());
  EXPECT_GT(SoundController::music().audibleVolume("music1"), 0);
}

TEST_F(Sounds, SoundAndVoiceSettingsCutWhatPlaysInEitherDirection) {
  startWith(false, false, false);
  Globals& g = Globals::getInstance();
  // The first false sets a channel that is already unmuted, so even an unchanged setting must cut
  // what plays. The last pass starts muted by the pass before.
  for (bool muted : {false, true, false}) {
    SoundController::soundsFX().play("sHint");
    SoundController::voicesFX().play("01_1");
    // On the third pass the channel is still muted here: a sound started on it counts as playing
    // though it can't be heard.
    ASSERT_TRUE(SoundController::soundsFX().isPlaying("sHint"));
    g.setSounds(muted);
    EXPECT_FALSE(SoundController::soundsFX().isPlaying("sHint"));
    EXPECT_EQ(SoundController::soundsFX().muted(), muted);
    EXPECT_TRUE(SoundController::voicesFX().isPlaying("01_1"));  // the other channel goes on
    g.setVoice(muted);
    EXPECT_FALSE(SoundController::voicesFX().isPlaying("01_1"));
    EXPECT_EQ(SoundController::voicesFX().muted(), muted);
  }
}

TEST_F(Sounds, StopAllAndResumeKeepTheTrackUntilCleared) {
  startWith(false, true, false);  // music muted
  // A muted channel still remembers the track it was asked for, which the resume below depends on.
  SoundController::playMusic("music4", true);
  SoundController::soundsFX().play("sBell1");
  SoundController::voicesFX().play("02_1");
  SoundController::stopAllSounds();
  EXPECT_TRUE(SoundController::music().playingIds().empty());
  EXPECT_TRUE(SoundController::soundsFX().playingIds().empty());
  EXPECT_TRUE(SoundController::voicesFX().playingIds().empty());
  EXPECT_EQ(SoundController::lastMusicSoundId(), "music4");
  SoundController::resumeAllSounds();
  // Started again on the muted channel: playing, not heard; effects stay cut.
  EXPECT_TRUE(SoundController::music().isPlaying("music4"));
  EXPECT_DOUBLE_EQ(SoundController::music().audibleVolume("music4"), 0);
  EXPECT_FALSE(SoundController::soundsFX().isPlaying("sBell1"));

  // Passing true also forgets the track, so neither resuming nor unmuting has anything to start.
  SoundController::stopMusic(true);
  EXPECT_EQ(SoundController::lastMusicSoundId(), "");
  SoundController::resumeAllSounds();
  // Unmuting would restart a remembered track, as in the music setting test; with none, the
  // channel stays empty.
  Globals::getInstance().setMusic(false);
  EXPECT_TRUE(SoundController::music().playingIds().empty());
}

TEST_F(Sounds, EnergyGiveLivesOnTwoChannelsIndependentlyAndUnknownIdsAreIgnored) {
  startWith(false, false, false);
  SoundController::soundsFX().play("sEnergyGive");
  SoundController::voicesFX().play("sEnergyGive");
  // Mutes the effects alone: the voice channel's copy of the same id keeps playing.
  Globals::getInstance().setSounds(true);
  EXPECT_FALSE(SoundController::soundsFX().isPlaying("sEnergyGive"));
  EXPECT_TRUE(SoundController::voicesFX().isPlaying("sEnergyGive"));
  EXPECT_FALSE(SoundController::voicesFX().muted());
  // An id without a row must be ignored quietly, with no exception and nothing left playing under
  // it.
  SoundController::soundsFX().play("sNoSuchSound", 0.5);
  SoundController::playMusic("music99");
  EXPECT_FALSE(SoundController::soundsFX().isPlaying("sNoSuchSound"));
}

}  // namespace
}  // namespace orv::test
