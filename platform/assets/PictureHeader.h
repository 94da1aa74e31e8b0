#pragma once
// Picture kinds and sizes read from file headers, so that a picture too large to draw is refused
// before a decoder allocates for it.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace orv::platform {

// The largest side a texture may have: the GL limit once the application knows it, else the
// largest texture side of common drivers (again so after the run's reset).
constexpr int kDefaultMaxPictureSide = 16384;
void setMaxPictureSide(int pixels);
int maxPictureSide();

struct PictureHeader {
  const char* type;  // the decoder's name: "PNG", "JPG", "BMP", "GIF", "TGA"
  std::int64_t width, height;
};
// The kind and size of a picture from its first bytes; nullopt when the bytes are none of the
// kinds above (`tgaByName`: the file's name says TGA, which has no signature).
std::optional<PictureHeader> readPictureHeader(const std::uint8_t* bytes, std::size_t size, bool tgaByName = false);

}  // namespace orv::platform
