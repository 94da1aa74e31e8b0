#include "platform/audio/SoundManager.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"

namespace orv::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

// Written on the audio thread by the mixer's finished callback, read on the game thread.
std::array<std::atomic<bool>, kMaxChannels> g_finished{};

constexpr int kDeviceRate = 22050;

void SDLCALL onChannelFinished(int channel) {
  if (channel >= 0 && channel < kMaxChannels) g_finished[channel].store(true, std::memory_order_release);
}

double clamp01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// A sound, shared by every manager that registered the same path. A WAV file is decoded when it
// plays: most of a pack's sounds are not heard in a run, and each would hold its converted
// samples from start-up on. The WAV sounds not played for longest give their samples back when
// the decoded ones pass the mixer's budget, and are decoded again when they next play.
struct Sample {
  Mix_Chunk* chunk = nullptr;  // null without a device, and while a WAV file is not decoded
  std::string path;            // the WAV file decoded on play (empty: decoded at load, or refused)
  double seconds = 0;          // length of one play
  std::uint64_t lastPlay = 0;  // the mixer's count of plays when it last played
  Sample() = default;
  Sample(const Sample&) = delete;
  Sample& operator=(const Sample&) = delete;
  ~Sample();
};

// Length of a WAV file, read whole; false when it does not read as one.
// Seconds that `bytes` of samples in this format last.
double secondsOf(Uint32 bytes, int freq, int channels, SDL_AudioFormat format) {
  const double bytesPerSecond = double(freq) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
  return bytesPerSecond > 0 ? bytes / bytesPerSecond : 0;
}

bool wavLength(const std::string& path, double& seconds) {
  SDL_AudioSpec wavFormat;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  seconds = 0;
  if (!SDL_LoadWAV(path.c_str(), &wavFormat, &buf, &len)) return false;
  SDL_FreeWAV(buf);
  seconds = secondsOf(len, wavFormat.freq, wavFormat.channels, wavFormat.format);
  return true;
}

// For the logical state without a device.
double wavSeconds(const std::string& path) {
  double seconds = 0;
  wavLength(path, seconds);
  return seconds;
}

struct Mixer {
  int refs = 0;
  bool open = false;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  int allocated = 0;
  std::vector<std::uint64_t> owner;  // channel -> token of the play that holds it (0: none)
  std::uint64_t nextToken = 1;
  std::map<std::string, std::weak_ptr<Sample>> cache;
  std::vector<SoundManager::Impl*> managers;
  std::vector<Sample*> decodedOnPlay;  // WAV sounds decoded now; ~Sample takes itself out
  std::size_t decodedBytes = 0;        // their samples' size
  std::uint64_t plays = 0;

  void acquire() {
    if (refs++ > 0) return;
    open = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      logWarning("audio: no audio subsystem (%s); running silent", SDL_GetError());
      return;
    }
    Mix_Init(MIX_INIT_OGG);
    // The sound pack is recorded at 22.05 kHz: a device at that rate keeps every decoded sound at
    // twice its file's size instead of eight times, with the same pitch and length.
    if (Mix_OpenAudio(kDeviceRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      logWarning("audio: no audio device (%s); running silent", Mix_GetError());
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    open = true;
    Mix_QuerySpec(&freq, &format, &channels);
    allocated = Mix_AllocateChannels(kFirstChannels);
    owner.assign(kMaxChannels, 0);
    for (auto& f : g_finished) f.store(false);
    Mix_ChannelFinished(onChannelFinished);
  }

  void release() {
    if (--refs > 0) return;
    cache.clear();
    if (!open) return;
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open = false;
    allocated = 0;
  }

  // Decodes and converts the file for the device; false when it does not load.
  bool decode(Sample& s, const std::string& path) {
    s.chunk = Mix_LoadWAV(path.c_str());
    if (!s.chunk) {
      logWarning("audio: cannot load %s (%s)", path.c_str(), Mix_GetError());
      return false;
    }
    // The mixer converts into a buffer sized for the worst case of its conversion steps (many
    // times the result) and keeps all of it; give the rest back.
    if (s.chunk->allocated && s.chunk->alen > 0)
      if (void* fit = SDL_realloc(s.chunk->abuf, s.chunk->alen)) s.chunk->abuf = static_cast<Uint8*>(fit);
    s.seconds = secondsOf(s.chunk->alen, freq, channels, format);
    return true;
  }

  // The chunk to play, decoded now if it is not; nullptr when it cannot be.
  Mix_Chunk* chunkOf(Sample& s) {
    s.lastPlay = ++plays;
    if (!s.chunk && open && !s.path.empty()) {
      if (!decode(s, s.path)) {
        s.path.clear();  // said once, not tried again
        return nullptr;
      }
      decodedOnPlay.push_back(&s);
      decodedBytes += s.chunk->alen;
      keepWithinBudget(s);
    }
    return s.chunk;
  }

  bool chunkPlays(const Mix_Chunk* chunk) const {
    for (int ch = 0; ch < allocated; ++ch)
      if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return true;
    return false;
  }

  // Frees the samples of the sounds not played for longest, none of them playing now and not
  // `playingNext`, until the decoded ones fit the budget.
  void keepWithinBudget(const Sample& playingNext) {
    while (decodedBytes > SoundManager::kDecodedBudget) {
      Sample* oldest = nullptr;
      for (Sample* d : decodedOnPlay)
        if (d != &playingNext && (!oldest || d->lastPlay < oldest->lastPlay) && !chunkPlays(d->chunk)) oldest = d;
      if (!oldest) return;
      forget(*oldest);
      Mix_FreeChunk(oldest->chunk);
      oldest->chunk = nullptr;
    }
  }

  void forget(const Sample& s) {
    if (auto it = std::find(decodedOnPlay.begin(), decodedOnPlay.end(), &s); it != decodedOnPlay.end()) {
      decodedBytes -= s.chunk->alen;
      decodedOnPlay.erase(it);
    }
  }

  std::shared_ptr<Sample> load(const std::string& path) {
    if (auto it = cache.find(path); it != cache.end())
      if (auto s = it->second.lock()) return s;
    std::string why;
    if (files::check(path, {SoundManager::kMaxSoundFileBytes, true}, &why) != files::ReadResult::Read) {
      logWarning("audio: cannot load %s (%s)", path.c_str(), why.c_str());
      return nullptr;
    }
    auto s = std::make_shared<Sample>();
    const bool wav = path.size() >= 4 && SDL_strcasecmp(path.c_str() + path.size() - 4, ".wav") == 0;
    if (open && wav) {
      // Read once to check it and take its length; decoded for the device on its first play.
      if (!wavLength(path, s->seconds)) {
        logWarning("audio: cannot load %s (%s)", path.c_str(), SDL_GetError());
        return nullptr;
      }
      s->path = path;
    } else if (open) {
      if (!decode(*s, path)) return nullptr;
    } else {
      SDL_RWops* f = SDL_RWFromFile(path.c_str(), "rb");
      if (!f) {
        logWarning("audio: cannot load %s", path.c_str());
        return nullptr;
      }
      SDL_RWclose(f);
      s->seconds = wavSeconds(path);  // other formats count as ended at once
    }
    cache[path] = s;
    return s;
  }

  // A channel that plays nothing, growing the channel count when all are busy; -1 when none.
  int freeChannel() {
    for (int ch = 0; ch < allocated; ++ch)
      if (!Mix_Playing(ch)) return ch;
    if (allocated >= kMaxChannels) return -1;
    const int before = allocated;
    allocated = Mix_AllocateChannels(std::min(kMaxChannels, allocated * 2));
    return allocated > before ? before : -1;
  }
};

Mixer& mixer() {
  // Never destroyed: sound managers held in other static objects may outlive any static of
  // ours at exit. The mixer closes itself when its last manager goes.
  static Mixer* m = new Mixer;  // NOLINT: intentionally immortal
  return *m;
}

Sample::~Sample() {
  if (!chunk) return;
  mixer().forget(*this);
  Mix_FreeChunk(chunk);
}

}  // namespace

struct SoundManager::Impl {
  struct Sound {
    std::shared_ptr<Sample> sample;
  };
  struct Playing {
    std::shared_ptr<Sample> sample;  // keeps the chunk alive while it plays
    int channel = -1;                // -1: logical only (no device or no channel)
    std::uint64_t token = 0;
    double volume = 1;
    Clock::time_point start;
    double length = 0;  // seconds, for the logical state
  };
  std::map<std::string, Sound> sounds;
  std::map<std::string, Playing> playing;
  bool muted = false;
  double volume = 1;

  int mixVolume(double v) const { return muted ? 0 : int(std::lround(clamp01(v) * clamp01(volume) * MIX_MAX_VOLUME)); }

  // True while the play's channel has not been handed to another play since.
  static bool holdsChannel(const Playing& p) {
    const Mixer& m = mixer();
    return p.channel >= 0 && m.open && p.channel < int(m.owner.size()) && m.owner[p.channel] == p.token;
  }

  bool live(const Playing& p) const {
    if (p.channel >= 0) return holdsChannel(p) && Mix_Playing(p.channel);
    return std::chrono::duration<double>(Clock::now() - p.start).count() < p.length;
  }

  void halt(const Playing& p) {
    if (holdsChannel(p)) {
      mixer().owner[p.channel] = 0;
      Mix_HaltChannel(p.channel);
    }
  }

  void stop(const std::string& id) {
    auto it = playing.find(id);
    if (it == playing.end()) return;
    Playing p = std::move(it->second);
    playing.erase(it);
    halt(p);
  }

  void applyVolumes() {
    for (auto& [id, p] : playing)
      if (holdsChannel(p)) Mix_Volume(p.channel, mixVolume(p.volume));
  }

  void prune() {
    for (auto it = playing.begin(); it != playing.end();) {
      if (live(it->second)) {
        ++it;
        continue;
      }
      const Playing& p = it->second;
      if (holdsChannel(p)) mixer().owner[p.channel] = 0;
      it = playing.erase(it);
    }
  }
};

SoundManager::SoundManager() : impl_(std::make_unique<Impl>()) {
  Mixer& m = mixer();
  m.acquire();
  m.managers.push_back(impl_.get());
}

SoundManager::~SoundManager() {
  Mixer& m = mixer();
  stopAll();
  impl_->sounds.clear();
  std::erase(m.managers, impl_.get());
  m.release();
}

bool SoundManager::addSound(const std::string& id, const std::string& path) {
  auto sample = mixer().load(path);
  if (!sample) return false;
  impl_->stop(id);
  impl_->sounds[id] = Impl::Sound{std::move(sample)};
  return true;
}

bool SoundManager::hasSound(const std::string& id) const { return impl_->sounds.count(id) > 0; }

double SoundManager::lengthSeconds(const std::string& id) const {
  auto it = impl_->sounds.find(id);
  return it == impl_->sounds.end() ? 0 : it->second.sample->seconds;
}

void SoundManager::removeSound(const std::string& id) {
  impl_->stop(id);
  impl_->sounds.erase(id);
}

void SoundManager::play(const std::string& id, double volume, int repeatCount) {
  auto it = impl_->sounds.find(id);
  if (it == impl_->sounds.end()) return;
  impl_->stop(id);
  const int plays = std::max(1, repeatCount);
  Mixer& m = mixer();
  Impl::Playing p;
  p.sample = it->second.sample;
  p.volume = clamp01(volume);
  Mix_Chunk* chunk = m.open ? m.chunkOf(*p.sample) : nullptr;
  p.start = Clock::now();
  p.length = p.sample->seconds * plays;
  if (chunk) {
    const int ch = m.freeChannel();
    if (ch >= 0) {
      // Volume first: a muted sound must not be heard for even one buffer.
      Mix_Volume(ch, impl_->mixVolume(p.volume));
      g_finished[ch].store(false, std::memory_order_relaxed);
      if (Mix_PlayChannel(ch, chunk, plays - 1) == ch) {
        p.channel = ch;
        p.token = m.nextToken++;
        m.owner[ch] = p.token;
      } else {
        logWarning("audio: cannot play %s (%s)", id.c_str(), Mix_GetError());
      }
    }
  }
  impl_->playing[id] = std::move(p);
}

void SoundManager::stop(const std::string& id) { impl_->stop(id); }

void SoundManager::stopAll() {
  while (!impl_->playing.empty()) impl_->stop(impl_->playing.begin()->first);
}

bool SoundManager::isPlaying(const std::string& id) const {
  auto it = impl_->playing.find(id);
  return it != impl_->playing.end() && impl_->live(it->second);
}

std::vector<std::string> SoundManager::playingIds() const {
  std::vector<std::string> ids;
  for (const auto& [id, p] : impl_->playing)
    if (impl_->live(p)) ids.push_back(id);
  return ids;
}

void SoundManager::setMuted(bool muted) {
  impl_->muted = muted;
  impl_->applyVolumes();
}

bool SoundManager::muted() const { return impl_->muted; }

void SoundManager::setVolume(double volume) {
  impl_->volume = clamp01(volume);
  impl_->applyVolumes();
}

double SoundManager::volume() const { return impl_->volume; }

double SoundManager::audibleVolume(const std::string& id) const {
  auto it = impl_->playing.find(id);
  if (it == impl_->playing.end() || !impl_->live(it->second)) return 0;
  const auto& p = it->second;
  if (p.channel >= 0) return Mix_Volume(p.channel, -1) / double(MIX_MAX_VOLUME);
  return impl_->mixVolume(p.volume) / double(MIX_MAX_VOLUME);
}

void SoundManager::pumpAll() {
  Mixer& m = mixer();
  bool any = false;
  for (auto& f : g_finished) any |= f.exchange(false, std::memory_order_acq_rel);
  for (auto* mgr : m.managers) {
    bool logical = false;
    for (const auto& [id, p] : mgr->playing) logical |= p.channel < 0;
    if (any || logical) mgr->prune();
  }
}

bool SoundManager::deviceOpen() { return mixer().open; }

std::size_t SoundManager::decodedBytes() { return mixer().decodedBytes; }

}  // namespace orv::platform
