/*
 * Checks the buffer's size, forces a copy of the pixels opaque and has SDL_image encode that copy,
 * logging what fails.
 */
#include "platform/app/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/Log.h"

namespace orv::platform {

bool Screenshot::savePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height) {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    logWarning("Screenshot: no pixels to write to %s", path.c_str());
    return false;
  }
  // The surface below borrows this buffer without copying it, so px must outlive the surface.
  // Bytes beyond width * height * 4 are left out.
  std::vector<std::uint8_t> px(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(width) * height * 4);
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    logWarning("Screenshot: %s", SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) logError("Screenshot: cannot write %s: %s", path.c_str(), SDL_GetError());
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace orv::platform
