#pragma once
// A temporary folder for fixtures written at test time, removed afterwards, and small writers
// of pictures and text files.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace orv::test {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("orv-assets-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string path(const std::string& rel = "") const { return (path_ / rel).string(); }

  void writeText(const std::string& rel, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(path(rel)).parent_path());
    std::ofstream(path(rel), std::ios::binary) << text;
  }
  // A picture filled with one straight-alpha colour (0xAARRGGBB); returns false on failure.
  bool writePng(const std::string& rel, int w, int h, std::uint32_t argb) const {
    std::filesystem::create_directories(std::filesystem::path(path(rel)).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    SDL_FillRect(s, nullptr, argb);
    bool ok = IMG_SavePNG(s, path(rel).c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace orv::test
