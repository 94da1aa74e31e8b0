/*
 * Turns the bytes of a PNG file into premultiplied RGBA rows through libpng, either whole at load
 * or row by row later. decode() makes a full picture and fromDecoded() wraps a good one in a
 * PngRows, which keeps both the encoded bytes and the decoded rows. read() hands out the kept rows
 * and frees them after the last one; from then on rewind() has to build a Reader over the encoded
 * bytes before read() works again. Both routes share start(), readRows() and premultiply(), so
 * they give the same pixels.
 */
#include "platform/assets/PngRows.h"

#include <png.h>

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/assets/AssetManager.h"

namespace orv::platform {

// libpng reports errors by a long jump: the functions that set the jump point below hold no
// object with a destructor, and everything they change lives here.
struct PngRows::Reader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const std::vector<std::uint8_t>* bytes = nullptr;
  std::size_t pos = 0;
  char error[128] = {};

  ~Reader() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

namespace {

void readBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<PngRows::Reader*>(png_get_io_ptr(png));
  // pos never passes the size, so the subtraction cannot wrap. png_error does not return, so the
  // copy below runs only when all n bytes are there.
  if (n > r->bytes->size() - r->pos) png_error(png, "cut off");
  std::memcpy(out, r->bytes->data() + r->pos, n);
  r->pos += n;
}

void onError(png_structp png, png_const_charp message) {
  auto* r = static_cast<PngRows::Reader*>(png_get_error_ptr(png));
  // Copied before the jump, as the message may lie in a stack frame that the jump abandons.
  std::snprintf(r->error, sizeof r->error, "%s", message ? message : "error");
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Reads the header and asks for 8-bit RGBA rows whatever the file holds (the conversions
// SDL_image makes: 16-bit channels cut to 8, palettes and grey expanded, transparent colours to
// alpha, opaque pictures given an opaque alpha).
bool start(PngRows::Reader& r, png_uint_32& w, png_uint_32& h, int& interlace) {
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
  if (!r.png) return false;
  r.info = png_create_info_struct(r.png);
  if (!r.info) return false;
  // From here a libpng error lands on this line and returns false, with its text in r.error.
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_read_fn(r.png, &r, readBytes);
  png_read_info(r.png, r.info);
  int depth = 0, color = 0;
  png_get_IHDR(r.png, r.info, &w, &h, &depth, &color, &interlace, nullptr, nullptr);
  if (depth == 16) png_set_strip_16(r.png);
  if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
  if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
  const bool trns = png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
  if (trns) png_set_tRNS_to_alpha(r.png);
  if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r.png);
  // Only for pictures with no alpha of their own: an RGB row 10 pixels wide grows from 30 bytes to
  // 40.
  if (!(color & PNG_COLOR_MASK_ALPHA) && !trns) png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(r.png, r.info);
  // Callers space their rows w * 4 bytes apart, so any other row size would not fit their buffers.
  return png_get_rowbytes(r.png, r.info) == static_cast<png_size_t>(w) * 4;
}

bool readRows(PngRows::Reader& r, std::uint8_t* out, int rows, std::size_t stride) {
  // The jump point set in start() died when that function returned, so this one needs its own.
  if (setjmp(png_jmpbuf(r.png))) return false;
  for (int i = 0; i < rows; ++i) png_read_row(r.png, out + static_cast<std::size_t>(i) * stride, nullptr);
  return true;
}

// True when every pixel of the row is opaque.
bool premultiply(std::uint8_t* row, std::size_t pixels) {
  bool opaque = true;
  for (std::size_t x = 0; x < pixels; ++x, row += 4) {
    const std::uint32_t a = row[3];
    if (a == 255) continue;
    opaque = false;
    // Adding 127 rounds to nearest: 201 at alpha 128 gives (25728 + 127) / 255 = 101, where plain
    // division gives 100.
    for (int c = 0; c < 3; ++c) row[c] = static_cast<std::uint8_t>((row[c] * a + 127) / 255);
  }
  return opaque;
}

}  // namespace

std::atomic<std::uint64_t> PngRows::decodes_{0};

// Defined here because destroying reader_ needs the complete Reader type.
PngRows::~PngRows() = default;

PngRows::Decoded PngRows::decode(const std::vector<std::uint8_t>& bytes) {
  const auto start = std::chrono::steady_clock::now();
  Decoded d = decodeRows(bytes);
  d.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return d;
}

PngRows::Decoded PngRows::decodeRows(const std::vector<std::uint8_t>& bytes) {
  Decoded d;
  ++decodes_;
  Reader r;
  r.bytes = &bytes;
  png_uint_32 w = 0, h = 0;
  int interlace = PNG_INTERLACE_NONE;
  // Checked before the rows are allocated; the product is taken in 64 bits so that large sides
  // cannot wrap past the limit.
  if (!start(r, w, h, interlace) || w == 0 || h == 0 ||
      static_cast<std::uint64_t>(w) * h > static_cast<std::uint64_t>(MAX_PICTURE_PIXELS)) {
    d.error = std::string("does not decode: ") + (r.error[0] ? r.error : "not 8-bit RGBA");
    return d;
  }
  d.width = static_cast<int>(w);
  d.height = static_cast<int>(h);
  if (interlace != PNG_INTERLACE_NONE) {
    d.interlaced = true;
    d.error = "interlaced";
    return d;
  }
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  d.rows.resize(stride * h);
  if (!readRows(r, d.rows.data(), d.height, stride)) {
    d.error = std::string("does not decode: ") + (r.error[0] ? r.error : "rows");
    d.rows = {};
    return d;
  }
  // Premultiplied as it goes; an alpha short of 255 anywhere makes the picture not opaque.
  bool opaque = true;
  // premultiply() stands first in the condition: after a row that is not opaque, the other order
  // would skip the remaining rows.
  for (int y = 0; y < d.height; ++y) opaque = premultiply(d.rows.data() + y * stride, w) && opaque;
  d.opaque = opaque;
  d.ok = true;
  return d;
}

std::unique_ptr<PngRows> PngRows::open(std::vector<std::uint8_t> bytes, std::string* why, bool* interlaced) {
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  Decoded d = decode(*shared);
  return fromDecoded(std::move(shared), std::move(d), why, interlaced);
}

std::unique_ptr<PngRows> PngRows::fromDecoded(std::shared_ptr<const std::vector<std::uint8_t>> bytes, Decoded d,
                                              std::string* why, bool* interlaced) {
  if (interlaced) *interlaced = d.interlaced;
  if (!d.ok || !bytes) {
    if (why) *why = d.error.empty() ? std::string("does not decode") : d.error;
    return nullptr;
  }
  std::unique_ptr<PngRows> p(new PngRows());
  p->bytes_ = std::move(bytes);
  p->width_ = d.width;
  p->height_ = d.height;
  p->opaque_ = d.opaque;
  p->decoded_ = std::move(d.rows);
  p->timesDecoded_ = 1;
  return p;
}

bool PngRows::rewind() {
  // Drops a half-finished pass; kept rows need only the row index back at 0, as they are freed
  // only when read to the end.
  reader_.reset();
  row_ = 0;
  if (!decoded_.empty()) return true;
  if (!bytes_) return false;
  ++decodes_;
  ++timesDecoded_;
  // libpng keeps the Reader's address for its callbacks, so it lives on the heap, where moving the
  // pointer leaves it in place.
  auto r = std::make_unique<Reader>();
  r->bytes = bytes_.get();
  png_uint_32 w = 0, h = 0;
  int interlace = PNG_INTERLACE_NONE;
  if (!start(*r, w, h, interlace) || static_cast<int>(w) != width_ || static_cast<int>(h) != height_) return false;
  reader_ = std::move(r);
  return true;
}

bool PngRows::read(std::uint8_t* out, int rows) {
  // With 100 rows and 96 read, asking for 8 fails and moves nothing.
  if (rows < 0 || rows > height_ - row_) return false;
  const std::size_t stride = static_cast<std::size_t>(width_) * 4;
  if (!decoded_.empty()) {
    std::memcpy(out, decoded_.data() + static_cast<std::size_t>(row_) * stride,
                static_cast<std::size_t>(rows) * stride);
    row_ += rows;
    // Read through once: the GPU holds it now, and a later read decodes the file again.
    if (row_ == height_) std::vector<std::uint8_t>().swap(decoded_);
    return true;
  }
  if (!reader_) return false;
  if (!readRows(*reader_, out, rows, stride)) {
    error_ = reader_->error;
    reader_.reset();  // libpng's state is unusable after an error: only rewind() goes on
    return false;
  }
  // Rows straight from libpng are not premultiplied yet, unlike the kept ones; opaque_ was settled
  // at load, so the result is ignored.
  for (int i = 0; i < rows; ++i)
    premultiply(out + static_cast<std::size_t>(i) * stride, static_cast<std::size_t>(width_));
  row_ += rows;
  return true;
}

}  // namespace orv::platform
