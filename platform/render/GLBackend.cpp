#include "platform/render/GLBackend.h"

#include <SDL.h>
#include <SDL_opengles2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/core/Log.h"

namespace orv::platform {

namespace {

// 16-bit indices are all GLES2 guarantees: one GL draw holds at most this many quads, so a
// bigger batch is drawn in slices (still one batch for the painter).
constexpr std::size_t MAX_QUADS_PER_DRAW = 16383;
// The most vertex bytes handed to the driver at once (a frame of the game uses well under a
// megabyte): a larger batch is uploaded one draw's worth at a time, so no driver is asked for a
// buffer of gigabytes.
constexpr std::size_t MAX_VERTEX_BUFFER_BYTES = std::size_t{64} << 20;

const char* VERTEX_SRC = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec4 uProj;
varying vec2 vUv;
varying vec4 vColor;
void main() {
  gl_Position = vec4(aPos.x * uProj.x + uProj.z, aPos.y * uProj.y + uProj.w, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
}
)";

const char* FRAGMENT_SRC = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 vUv;
varying vec4 vColor;
#ifdef TEXTURED
uniform sampler2D uTex;
#endif
#ifdef COLOR_MATRIX
uniform mat4 uMatrix;
uniform vec4 uOffset;
#endif
void main() {
  vec4 c = vColor;
#ifdef TEXTURED
  c *= texture2D(uTex, vUv);
#endif
#ifdef COLOR_MATRIX
  // The matrix works on straight colour; the blend works on premultiplied colour.
  vec4 s = c.a > 0.0 ? vec4(c.rgb / c.a, c.a) : vec4(0.0);
  s = clamp(uMatrix * s + uOffset, 0.0, 1.0);
  c = vec4(s.rgb * s.a, s.a);
#endif
  gl_FragColor = c;
}
)";

unsigned compile(GLenum type, const std::string& src) {
  GLuint sh = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(sh, 1, &p, nullptr);
  glCompileShader(sh);
  GLint ok = 0;
  glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(sh, sizeof log - 1, nullptr, log);
    logError("GLBackend: shader does not compile: %s", log);
    glDeleteShader(sh);
    return 0;
  }
  return sh;
}

void setBlend(BlendMode mode) {
  switch (mode) {
    case BlendMode::None:
      glDisable(GL_BLEND);
      return;
    case BlendMode::Add:
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE);
      return;
    case BlendMode::Multiply:
      glEnable(GL_BLEND);
      glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
      return;
    case BlendMode::Screen:
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
      return;
    case BlendMode::Auto:
    case BlendMode::Normal:
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      return;
  }
}

}  // namespace

GLBackend::GLBackend() {
  ok_ = true;
  for (int t = 0; t < 2; ++t)
    for (int m = 0; m < 2; ++m) ok_ = buildProgram(progs_[t * 2 + m], t == 1, m == 1) && ok_;
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  ensureIndices(1024);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  const std::string v = version ? version : "", x = ext ? ext : "";
  npotMipmaps_ = v.rfind("OpenGL ES 3", 0) == 0 || x.find("GL_OES_texture_npot") != std::string::npos ||
                 (v.rfind("OpenGL ES", 0) != 0 && !v.empty());
}

GLBackend::~GLBackend() {
  for (auto& [id, e] : textures_)
    if (e.name) glDeleteTextures(1, &e.name);
  for (auto& p : progs_)
    if (p.id) glDeleteProgram(p.id);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
}

bool GLBackend::buildProgram(Program& p, bool textured, bool matrix) {
  std::string defs;
  if (textured) defs += "#define TEXTURED\n";
  if (matrix) defs += "#define COLOR_MATRIX\n";
  unsigned vs = compile(GL_VERTEX_SHADER, VERTEX_SRC);
  unsigned fs = compile(GL_FRAGMENT_SHADER, defs + FRAGMENT_SRC);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, vs);
  glAttachShader(p.id, fs);
  glBindAttribLocation(p.id, 0, "aPos");
  glBindAttribLocation(p.id, 1, "aUv");
  glBindAttribLocation(p.id, 2, "aColor");
  glLinkProgram(p.id);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    logError("GLBackend: shader program does not link");
    glDeleteProgram(p.id);
    p.id = 0;
    return false;
  }
  p.aPos = 0;
  p.aUv = textured ? glGetAttribLocation(p.id, "aUv") : -1;
  p.aColor = 2;
  p.uProj = glGetUniformLocation(p.id, "uProj");
  p.uTex = glGetUniformLocation(p.id, "uTex");
  p.uMatrix = glGetUniformLocation(p.id, "uMatrix");
  p.uOffset = glGetUniformLocation(p.id, "uOffset");
  return true;
}

void GLBackend::ensureIndices(std::size_t quads) {
  quads = std::min(quads, MAX_QUADS_PER_DRAW);
  if (quads <= iboQuads_) return;
  std::size_t n = std::min(std::max(quads, iboQuads_ * 2), MAX_QUADS_PER_DRAW);
  std::vector<GLushort> idx(n * 6);
  for (std::size_t q = 0; q < n; ++q) {
    auto b = static_cast<GLushort>(q * 4);
    GLushort* o = &idx[q * 6];
    // corners: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
    o[0] = b;
    o[1] = static_cast<GLushort>(b + 1);
    o[2] = static_cast<GLushort>(b + 2);
    o[3] = static_cast<GLushort>(b + 1);
    o[4] = static_cast<GLushort>(b + 3);
    o[5] = static_cast<GLushort>(b + 2);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLushort)), idx.data(),
               GL_STATIC_DRAW);
  iboQuads_ = n;
}

void GLBackend::beginFrame(std::uint32_t clearColor, double stageWidth, double stageHeight, int vpW, int vpH) {
  stageW_ = stageWidth > 0 ? stageWidth : 1;
  stageH_ = stageHeight > 0 ? stageHeight : 1;
  vpW_ = std::max(1, vpW);
  vpH_ = std::max(1, vpH);
  glViewport(0, 0, vpW_, vpH_);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(((clearColor >> 16) & 0xFF) / 255.f, ((clearColor >> 8) & 0xFF) / 255.f, (clearColor & 0xFF) / 255.f,
               1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  ++frame_;
  // Pictures let go of since the last frame leave the GPU before this frame uploads new ones
  // (the splash before the first scene's atlas). A driver that draws behind the program frees a
  // deleted texture only once the frames that used it are drawn, so those are waited for; this
  // happens only on the frames after a scene change.
  if (collectTextures() > 0) finishDeletes();
}

unsigned GLBackend::textureFor(const TextureDataPtr& data) {
  if (!data) return 0;
  auto it = textures_.find(data->id());
  if (it != textures_.end() && it->second.version == data->version() && !it->second.data.expired()) {
    it->second.lastDrawn = frame_;
    return it->second.name;
  }
  const int w = data->widthPx(), h = data->heightPx();
  PixelSource* source = data->pixelSource();
  const std::vector<std::uint8_t> none;
  const auto& px = source ? none : data->pixels();
  if (w <= 0 || h <= 0 || (!source && px.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)) {
    // Nothing sound to upload (released or malformed pixels): keep an earlier upload if any.
    return it != textures_.end() ? it->second.name : 0;
  }
  // Idle pictures go before any upload, a new picture's or a changed one's (a movie's frames, while
  // the chapter it covers is no longer drawn), and their memory goes before this one comes.
  if (evictIdleTextures() > 0) finishDeletes();
  TexEntry& e = textures_[data->id()];
  e.data = data;
  e.lastDrawn = frame_;
  if (!e.name) glGenTextures(1, &e.name);
  glBindTexture(GL_TEXTURE_2D, e.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (source) {
    if (!uploadInBands(*source, w, h)) {
      logError("GLBackend: a picture of %d x %d does not decode", w, h);
      glDeleteTextures(1, &e.name);
      textures_.erase(data->id());
      data->releasePixels();  // draws nothing from now on, without trying again every frame
      return 0;
    }
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  }
  // Non-power-of-two textures in GLES2 need clamping and no mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const bool pot = (w & (w - 1)) == 0 && (h & (h - 1)) == 0;
  e.mipmapped = data->mipmaps && (pot || npotMipmaps_);
  if (e.mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
  e.version = data->version();
  // A picture still encoded keeps its encoded rows (a fraction of its pixels), so that it can
  // leave the GPU while it is not drawn.
  if (releaseUploadedPictures && data->releaseAfterUpload && !source) data->releasePixels();
  return e.name;
}

bool GLBackend::uploadInBands(PixelSource& source, int w, int h) {
  // Bands of about 1 MiB: the driver's copy is the only whole one.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  const int rows = static_cast<int>(std::clamp<std::size_t>((1u << 20) / row, 1, static_cast<std::size_t>(h)));
  std::vector<std::uint8_t> band(row * static_cast<std::size_t>(rows));
  if (!source.rewind()) return false;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  for (int y = 0; y < h; y += rows) {
    const int n = std::min(rows, h - y);
    if (!source.read(band.data(), n)) return false;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, w, n, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
  }
  return true;
}

void GLBackend::draw(const std::vector<BatchVertex>& verts, const TexturePtr& texture, bool smoothing, BlendMode blend,
                     const ColorMatrixFilter* filter, const std::optional<Rectangle>& clip) {
  if (!ok_ || verts.size() < 4) return;
  unsigned tex = 0;
  if (texture && texture->data()) {
    tex = textureFor(texture->data());
    if (!tex) return;  // a texture that cannot be shown draws nothing rather than a white box
  }
  const Program& p = progs_[(tex ? 2 : 0) + (filter ? 1 : 0)];
  if (!p.id) return;

  if (clip) {
    if (clip->isEmpty()) return;
    const double sx = vpW_ / stageW_, sy = vpH_ / stageH_;
    // Clamped while still a double: a clip far beyond the screen (or NaN) must not overflow int.
    auto toPixel = [](double v, int hi) {
      v = std::floor(v + 0.5);
      if (!(v > 0)) return 0;
      return v >= hi ? hi : static_cast<int>(v);
    };
    const int x0 = toPixel(clip->x * sx, vpW_), x1 = toPixel(clip->right() * sx, vpW_);
    const int y0 = toPixel(clip->y * sy, vpH_), y1 = toPixel(clip->bottom() * sy, vpH_);
    if (x1 <= x0 || y1 <= y0) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, vpH_ - y1, x1 - x0, y1 - y0);  // GL's origin is bottom-left
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  setBlend(blend);

  glUseProgram(p.id);
  glUniform4f(p.uProj, static_cast<float>(2.0 / stageW_), static_cast<float>(-2.0 / stageH_), -1.f, 1.f);
  if (tex) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    GLint f = smoothing ? GL_LINEAR : GL_NEAREST;
    auto entry = textures_.find(texture->data()->id());
    const bool mip = smoothing && entry != textures_.end() && entry->second.mipmapped;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_LINEAR : f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glUniform1i(p.uTex, 0);
  }
  if (filter) {
    const auto& m = filter->matrix();
    float cols[16];
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) cols[col * 4 + row] = m[row * 5 + col];
    glUniformMatrix4fv(p.uMatrix, 1, GL_FALSE, cols);
    glUniform4f(p.uOffset, m[4], m[9], m[14], m[19]);
  }

  const std::size_t quads = verts.size() / 4;
  const std::size_t bytes = quads * 4 * sizeof(BatchVertex);
  const bool whole = bytes <= MAX_VERTEX_BUFFER_BYTES;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A fresh store each draw: the driver need not wait for the previous draw that reads the old one.
  if (whole) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), verts.data(), GL_STREAM_DRAW);
    vboBytes_ = bytes;
  }
  ensureIndices(quads);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);

  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(2);
  if (tex)
    glEnableVertexAttribArray(1);
  else
    glDisableVertexAttribArray(1);
  constexpr GLsizei stride = sizeof(BatchVertex);
  for (std::size_t first = 0; first < quads; first += MAX_QUADS_PER_DRAW) {
    std::size_t n = std::min(MAX_QUADS_PER_DRAW, quads - first);
    std::size_t base = first * 4 * stride;
    if (!whole) {
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * 4 * stride), verts.data() + first * 4, GL_STREAM_DRAW);
      vboBytes_ = n * 4 * stride;
      base = 0;
    }
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(BatchVertex, x)));
    if (tex)
      glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(base + offsetof(BatchVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(base + offsetof(BatchVertex, rgba)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
  }
}

void GLBackend::endFrame() {
  glDisable(GL_SCISSOR_TEST);
  collectTextures();
}

std::size_t GLBackend::deleteTexturesWhere(const std::function<bool(const TexEntry&)>& drop) {
  std::size_t deleted = 0;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (drop(it->second)) {
      if (it->second.name) glDeleteTextures(1, &it->second.name);
      it = textures_.erase(it);
      ++deleted;
    } else {
      ++it;
    }
  }
  return deleted;
}

std::size_t GLBackend::collectTextures() {
  return deleteTexturesWhere([](const TexEntry& e) { return e.data.expired(); });
}

std::size_t GLBackend::evictIdleTextures(std::uint64_t frames) {
  return deleteTexturesWhere([this, frames](const TexEntry& e) {
    const TextureDataPtr data = e.data.lock();
    return data && data->pixelSource() && e.lastDrawn + frames <= frame_;
  });
}

void GLBackend::collectBetweenFrames() {
  const std::size_t gone = collectTextures();
  if (gone + evictIdleTextures(1) > 0) finishDeletes();
}

void GLBackend::finishDeletes() {
  // A software driver keeps the textures of its last two scenes of drawing until later scenes
  // replace them: two untextured quads of no area (nothing is drawn), each waited for.
  const std::vector<BatchVertex> nothing(4);
  for (int scene = 0; scene < 2; ++scene) {
    draw(nothing, nullptr, false, BlendMode::Normal, nullptr, std::nullopt);
    glFinish();
  }
}

std::vector<std::uint8_t> GLBackend::readPixels(int& w, int& h) {
  w = vpW_;
  h = vpH_;
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint8_t> px(row * static_cast<std::size_t>(h));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL rows run bottom-up.
  std::vector<std::uint8_t> tmp(row);
  for (int y = 0; y < h / 2; ++y) {
    std::uint8_t* a = px.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = px.data() + static_cast<std::size_t>(h - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return px;
}

}  // namespace orv::platform
