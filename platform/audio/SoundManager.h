#pragma once
// A set of sounds played by id, with one volume and one mute switch for the whole set. Several
// managers share one SDL_mixer device, opened by the first manager and closed with the last, and
// share decoded sounds by file path. Without an audio device every call still works: nothing is
// heard, and a started sound counts as playing for its expected length.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace orv::platform {

class SoundManager {
 public:
  SoundManager();
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // Registers (or replaces) the sound under `id`, decoding the file once per path for all
  // managers (a WAV file when it plays, see kDecodedBudget). False, with one diagnostic, when the file cannot be
  // read.
  bool addSound(const std::string& id, const std::string& path);
  bool hasSound(const std::string& id) const;
  // Length of one play of `id` as the device plays it, in seconds (0 for an unknown id); the
  // file's own length until it is first played.
  double lengthSeconds(const std::string& id) const;
  void removeSound(const std::string& id);

  // Plays `id` from its beginning (an id that plays already starts again) at `volume` (0..1)
  // times the manager's volume. `repeatCount` N plays it N times in a row; 0 and 1 play it once.
  // A muted manager plays it silently: it counts as playing and is heard once unmuted.
  // Unknown ids are ignored.
  void play(const std::string& id, double volume = 1, int repeatCount = 0);
  void stop(const std::string& id);
  void stopAll();
  bool isPlaying(const std::string& id) const;
  // The ids that play now, in name order.
  std::vector<std::string> playingIds() const;

  void setMuted(bool muted);
  bool muted() const;
  // Volume of the whole manager, 0..1.
  void setVolume(double volume);
  double volume() const;
  // The volume the mixer applies to `id` now (0 while muted or not playing), for checks.
  double audibleVolume(const std::string& id) const;

  // Hands the mixer's finished-channel reports (raised on the audio thread) to the managers, on
  // the game thread. The application calls it once per frame.
  static void pumpAll();
  // True when a real (or dummy-driver) audio device is open.
  static bool deviceOpen();
  // The samples of WAV sounds decoded for the device, in bytes. Over the budget, the sounds not
  // played for longest (and not playing) give theirs back, to be decoded again on their next play:
  // a long session does not end up holding every sound of the pack.
  static constexpr std::size_t kDecodedBudget = 4u << 20;
  // A sound file past this is refused unread (one diagnostic): the pack's longest music is well
  // under a megabyte, three minutes of CD-quality WAV some 32 MB; a larger file would stall the
  // frame that reads it and hold its whole decoded copy.
  static constexpr std::size_t kMaxSoundFileBytes = std::size_t{64} << 20;
  static std::size_t decodedBytes();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace orv::platform
