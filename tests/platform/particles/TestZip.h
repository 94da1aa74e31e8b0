/*
 * Builds in memory the byte vectors that stand for archives, so tests need no files on disk. Text
 * and pictures become entries through toBytes and makePng, and makeZip packs them in the order
 * given. Where a library object cannot be created the result is an empty vector.
 */
#pragma once
// Test fixtures: ZIP archives written in memory and tiny PNG pictures.
#include <SDL.h>
#include <SDL_image.h>
#include <zip.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orv::platform::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes toBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Writes the entries (name, bytes) into a ZIP held in memory.
inline Bytes makeZip(const std::vector<std::pair<std::string, Bytes>>& entries) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!src) return {};
  // zip_close gives up the archive's reference; this second one keeps the written bytes readable
  // afterwards.
  zip_source_keep(src);
  zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  if (!za) {
    // A failed open took over neither reference, so both are dropped here.
    zip_source_free(src);
    zip_source_free(src);
    return {};
  }
  for (const auto& [name, data] : entries) {
    // libzip does not copy the data, so entries must stay alive until zip_close has read them.
    zip_source_t* s = zip_source_buffer(za, data.data(), data.size(), 0);
    zip_file_add(za, name.c_str(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
  }
  zip_close(za);
  Bytes out;
  if (zip_source_open(src) == 0) {
    zip_source_seek(src, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(src);
    zip_source_seek(src, 0, SEEK_SET);
    if (size > 0) {
      out.resize(static_cast<std::size_t>(size));
      zip_source_read(src, out.data(), static_cast<zip_uint64_t>(size));
    }
    zip_source_close(src);
  }
  zip_source_free(src);
  zip_error_fini(&err);
  return out;
}

// A w×h PNG of one opaque colour (0xRRGGBB).
inline Bytes makePng(int w, int h, std::uint32_t rgb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return {};
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255));
  // Raw size plus room for PNG overhead: 16 × 8 pixels get 512 + 4096 bytes.
  std::vector<std::uint8_t> buf(static_cast<std::size_t>(w * h * 4 + 4096));
  SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
  Bytes out;
  if (rw && IMG_SavePNG_RW(s, rw, 0) == 0) {
    Sint64 n = SDL_RWtell(rw);
    if (n > 0) out.assign(buf.begin(), buf.begin() + n);
  }
  if (rw) SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return out;
}

}  // namespace orv::platform::testing
