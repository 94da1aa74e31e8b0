/*
 * Turns JSON recipes into mono float samples and writes samples out as 16-bit WAV. An effect is a
 * stack of layers that addLayer mixes into one growing buffer, while a music loop has a fixed
 * length set by its melody, and its notes and pad are summed into that. Both end in normalise, so
 * the gains set the balance between parts and not the final loudness. Noise comes from a seeded
 * generator, so the same recipe gives the same samples on each run.
 */
#include "Sound.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/core/JsonRead.h"

namespace orv::tools {
namespace {

constexpr double kPi = 3.14159265358979323846;
using nlohmann::json;

using platform::jsonNumber;

// Only the fractional part of the phase counts, so it may grow without limit. Square and saw are
// held to 0.6 while triangle and sine reach 1; an unknown kind falls back to sine.
double wave(const std::string& kind, double phase) {  // phase in cycles
  double p = phase - std::floor(phase);
  if (kind == "square") return p < 0.5 ? 0.6 : -0.6;
  if (kind == "saw") return (2 * p - 1) * 0.6;
  if (kind == "triangle") return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
  return std::sin(2 * kPi * p);
}

// Linear congruential generator that relies on unsigned wraparound. Bits 8 to 23 are scaled to
// [-1, 1).
struct Noise {
  std::uint32_t s;
  double next() {
    s = s * 1664525u + 1013904223u;
    return ((s >> 8) & 0xFFFF) / 32768.0 - 1;
  }
};

void addLayer(std::vector<float>& out, const json& l) {
  std::string type = l.value("type", "tone");
  double start = jsonNumber(l, "at", 0), dur = jsonNumber(l, "dur", 0.2), gain = jsonNumber(l, "gain", 0.5);
  double attack = jsonNumber(l, "attack", 0.005),
         decay = jsonNumber(l, "decay", 0);  // decay: exp time constant, 0 = linear
  std::size_t s0 = static_cast<std::size_t>(start * kSampleRate), n = static_cast<std::size_t>(dur * kSampleRate);
  // Only ever grows the buffer, so layers may overlap or come in any order.
  if (out.size() < s0 + n) out.resize(s0 + n, 0.f);
  // Linear attack times decay. The linear decay runs from the layer's start, but the exponential
  // one waits until the attack is over. An attack of 0 skips the division.
  auto env = [&](double t) {
    double e = t < attack ? t / attack : 1;
    e *= decay > 0 ? std::exp(-(t - std::min(t, attack)) / decay) : std::max(0.0, 1 - t / dur);
    double tail = (dur - t) / 0.01;  // always end at silence
    return e * std::clamp(tail, 0.0, 1.0);
  };
  std::string w = l.value("wave", "sine");
  if (type == "tone" || type == "arp") {
    std::vector<double> notes;
    if (type == "arp" && l.contains("notes"))
      for (auto& x : l["notes"]) notes.push_back(x.get<double>());
    double f0 = jsonNumber(l, "f", 440), f1 = jsonNumber(l, "f2", f0), vib = jsonNumber(l, "vibrato", 0);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / kSampleRate, u = t / dur, f;
      double e;
      if (!notes.empty()) {
        // With four notes in 0.2 s a slot is 0.05 s, so t = 0.12 gives u = 0.6, k = 2 and tt =
        // 0.02. The 4 ms ramps at both ends of a slot prevent clicks between notes.
        std::size_t k = std::min(notes.size() - 1, static_cast<std::size_t>(u * notes.size()));
        double slot = dur / notes.size(), tt = t - k * slot;
        f = f0 * std::pow(2.0, notes[k] / 12.0);
        e = (tt < 0.004 ? tt / 0.004 : 1) * std::exp(-tt / (slot * 0.6)) * std::clamp((slot - tt) / 0.004, 0.0, 1.0);
      } else {
        // The glide is even in pitch: from 440 to 880 the midpoint is about 622 Hz, not 660. An
        // arp without notes also takes this branch.
        f = f0 * std::pow(f1 / f0, u);
        e = env(t);
      }
      f *= 1 + vib * std::sin(2 * kPi * 6 * t);
      // Phase is accumulated because computing f * t with a changing f would make the wave jump.
      phase += f / kSampleRate;
      out[s0 + i] +=
          static_cast<float>(gain * e * (wave(w, phase) + jsonNumber(l, "harmonic", 0) * wave(w, phase * 2)));
    }
  } else if (type == "noise") {
    Noise rng{static_cast<std::uint32_t>(jsonNumber(l, "seed", 7))};
    double cutoff = jsonNumber(l, "cutoff", 2000), cutoff2 = jsonNumber(l, "cutoff2", cutoff), y = 0, y2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / kSampleRate, u = t / dur;
      // One-pole low-pass coefficient, about 0.43 for 2000 Hz. The filter runs twice for a steeper
      // cut.
      double fc = cutoff * std::pow(cutoff2 / cutoff, u), a = 1 - std::exp(-2 * kPi * fc / kSampleRate);
      y += a * (rng.next() - y);
      y2 += a * (y - y2);
      out[s0 + i] += static_cast<float>(gain * env(t) * y2 * 2.5);
    }
  } else if (type == "bell") {
    double f = jsonNumber(l, "f", 660);
    // Partials at non-integer ratios sound metallic, and higher ones fade faster: by the end the
    // first is at e^-1.5, the last at e^-9.
    const double ratios[] = {1, 2.76, 5.4, 8.93}, amps[] = {1, 0.5, 0.25, 0.12};
    for (std::size_t i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / kSampleRate, v = 0;
      for (int k = 0; k < 4; ++k)
        v += amps[k] * std::sin(2 * kPi * f * ratios[k] * t) * std::exp(-t * (1.5 + k * 2.5) / dur);
      out[s0 + i] +=
          static_cast<float>(gain * 0.6 * v * std::min(1.0, t / 0.002) * std::clamp((dur - t) / 0.01, 0.0, 1.0));
    }
  }
}

// Scales quiet sounds up as well as loud ones down; silent or empty input stays as it is.
void normalise(std::vector<float>& s, double peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  if (m > 0)
    for (float& v : s) v = static_cast<float>(v * peak / m);
}

}  // namespace

// A recipe without "layers" is itself read as the single layer.
std::vector<float> synthEffect(const json& recipe) {
  std::vector<float> out;
  if (recipe.contains("layers"))
    for (auto& l : recipe["layers"]) addLayer(out, l);
  else
    addLayer(out, recipe);
  normalise(out, jsonNumber(recipe, "peak", 0.7));
  return out;
}

// A loop of `beats` beats whose length is an exact number of samples; every note ends inside
// its slot and the pad's partials complete whole cycles in the loop, so the loop joins itself.
std::vector<float> synthMusic(const json& r) {
  double bpm = jsonNumber(r, "bpm", 90), root = jsonNumber(r, "root", 220);
  std::vector<double> melody, bass;
  for (auto& x : r.value("melody", json::array())) melody.push_back(x.get<double>());
  for (auto& x : r.value("bass", json::array())) bass.push_back(x.get<double>());
  std::size_t beats = std::max<std::size_t>(1, melody.size());
  double beat = 60.0 / bpm;
  // Eight notes at 90 bpm give 117600 samples.
  std::size_t n = static_cast<std::size_t>(std::lround(beats * beat * kSampleRate));
  double loop = static_cast<double>(n) / kSampleRate;
  std::vector<float> out(n, 0.f);
  std::string w = r.value("wave", "triangle");
  auto note = [&](double semis, double t0, double len, double gain, const std::string& wv, double octave) {
    // A value of -99 or lower is a rest; it still uses up its slot.
    if (semis <= -99) return;
    double f = root * octave * std::pow(2.0, semis / 12.0);
    std::size_t s0 = static_cast<std::size_t>(t0 * kSampleRate), m = static_cast<std::size_t>(len * kSampleRate);
    // The second test keeps a bass line longer than the melody inside the buffer.
    for (std::size_t i = 0; i < m && s0 + i < n; ++i) {
      double t = static_cast<double>(i) / kSampleRate;
      double e = std::min(1.0, t / 0.01) * std::exp(-t / (len * 0.5)) * std::clamp((len - t) / 0.02, 0.0, 1.0);
      out[s0 + i] += static_cast<float>(gain * e * wave(wv, f * t));
    }
  };
  for (std::size_t k = 0; k < melody.size(); ++k) note(melody[k], k * beat, beat, 0.35, w, 2);
  for (std::size_t k = 0; k < bass.size(); ++k) note(bass[k], k * beat * 2, beat * 2, 0.3, "sine", 0.5);
  for (auto& p : r.value("pad", json::array())) {
    double f = root * std::pow(2.0, p.get<double>() / 12.0);
    // Rounds to whole cycles: 220 Hz over 5.333 s is 1173.33 cycles, so 1173 are played at 219.94
    // Hz. The swell below also makes one full turn per loop.
    double cycles = std::round(f * loop), fq = cycles / loop;
    for (std::size_t i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / kSampleRate;
      out[i] += static_cast<float>(0.08 * std::sin(2 * kPi * fq * t) * (0.75 + 0.25 * std::cos(2 * kPi * t / loop)));
    }
  }
  normalise(out, 0.6);
  return out;
}

bool writeWav(const std::string& path, const std::vector<float>& samples, int rate) {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  // Bytes go out low first, as WAV requires, whatever the host's byte order.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](std::uint16_t v) {
    f.put(static_cast<char>(v & 0xFF));
    f.put(static_cast<char>(v >> 8));
  };
  std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes of the 44-byte header.
  u32(36 + data);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * 2));
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(data);
  // Clamping first keeps the cast to 16 bits from wrapping.
  for (float v : samples)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767))));
  return static_cast<bool>(f);
}

}  // namespace orv::tools
