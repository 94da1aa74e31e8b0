#pragma once
// Synthesizes the placeholder sounds (effects and seamless music loops) from manifest recipes
// and writes them as 16-bit mono WAV files without any timestamp.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace orv::tools {

constexpr int kSampleRate = 22050;

std::vector<float> synthEffect(const nlohmann::json& recipe);
std::vector<float> synthMusic(const nlohmann::json& recipe);
bool writeWav(const std::string& path, const std::vector<float>& samples, int rate = kSampleRate);

}  // namespace orv::tools
