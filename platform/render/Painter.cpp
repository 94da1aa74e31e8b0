/*
 * Turns quads given in an object's own space into batches in stage space. The batchQuad methods
 * settle blend mode and filter and hand over to addQuadVertices, which flushes when the batch key
 * changes and then appends transformed, tinted vertices to verts_. flush() is where a batch
 * leaves: to the backend, or to the innermost recording while one is open. All of them read the
 * top of stack_, so pushes and pops of state and clip must nest.
 */
#include "platform/render/Painter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/RenderBackend.h"

namespace orv::platform {

namespace {

// Multiplies the four premultiplied channels of an 0xAABBGGRR colour by `alpha`.
std::uint32_t scaleColor(std::uint32_t rgba, double alpha) {
  if (alpha >= 1) return rgba;
  if (!(alpha > 0)) return 0;  // also NaN
  // k runs from 0 to 256, so a product of channel and k stays within 16 bits and two channels can
  // share one multiplication without a carry between them. White 0xFFFFFFFF at alpha 0.5 gives k =
  // 128 and 0x7F7F7F7F; alpha 0.999 rounds to k = 256 and leaves the colour as it is.
  std::uint32_t k = static_cast<std::uint32_t>(alpha * 256.0 + 0.5);
  std::uint32_t rb = ((rgba & 0x00FF00FFu) * k >> 8) & 0x00FF00FFu;
  std::uint32_t ga = (((rgba >> 8) & 0x00FF00FFu) * k) & 0xFF00FF00u;
  return rb | ga;
}

const TextureData* dataOf(const TexturePtr& t) { return t ? t->data().get() : nullptr; }

}  // namespace

Painter::Painter(RenderBackend* backend) : backend_(backend) {
  // The bottom state stays for the painter's life, since the other methods call stack_.back()
  // without a check.
  stack_.emplace_back();
  verts_.reserve(4 * 1024);
}

Painter::~Painter() = default;

void Painter::renderFrame(DisplayObject& root, std::uint32_t clearColor, double stageWidth, double stageHeight,
                          int viewportWidthPx, int viewportHeightPx) {
  drawCount_ = quadCount_ = 0;
  recordings_.clear();
  // Whatever an earlier, unfinished use left behind is dropped here, not drawn. curState_ needs no
  // reset: it is read only while verts_ holds something.
  verts_.clear();
  curTexture_.reset();
  curData_ = nullptr;
  stack_.assign(1, PainterState{});
  clipStack_.clear();
  if (backend_) backend_->beginFrame(clearColor, stageWidth, stageHeight, viewportWidthPx, viewportHeightPx);
  if (root.hasVisibleArea()) {
    pushState();
    setStateTo(root);
    root.render(*this);
    popState();
  }
  flush();
  if (backend_) backend_->endFrame();
}

void Painter::pushState() { stack_.push_back(stack_.back()); }

void Painter::popState() {
  // The bottom state is kept even when there are more pops than pushes.
  if (stack_.size() > 1) stack_.pop_back();
}

// Changes the top state in place, so it needs a pushState() before it; a second call on the same
// state would apply matrix and alpha twice.
void Painter::setStateTo(const DisplayObject& obj) {
  PainterState& s = stack_.back();
  Matrix m = obj.transformationMatrix();
  m.concat(s.matrix);
  s.matrix = m;
  s.alpha *= obj.alpha();
  if (obj.blendMode() != BlendMode::Auto) s.blend = obj.blendMode();
  if (obj.filter()) {
    // A filter of another kind is passed over, and the inherited one stays in force.
    if (auto cm = std::dynamic_pointer_cast<ColorMatrixFilter>(obj.filter())) s.filter = std::move(cm);
  }
}

void Painter::addQuadVertices(const TexturePtr& texture, bool smoothing, BlendMode blend,
                              const ColorMatrixFilterPtr& filter, const BatchVertex* v, std::size_t count) {
  const PainterState& s = stack_.back();
  if (s.clip && s.clip->isEmpty()) return;
  // With BlendMode::None the quad replaces what is under it, so even a fully transparent one has
  // an effect and must go through.
  if (s.alpha <= 0 && blend != BlendMode::None) return;  // nothing would show
  const TextureData* data = dataOf(texture);
  // Textures are compared by their data, so different texture objects over the same data share a
  // batch. Matrix and alpha are not in the key because they are worked into the vertices below.
  if (!verts_.empty() && (data != curData_ || smoothing != curSmoothing_ || blend != curState_.blend ||
                          filter != curState_.filter || s.clip != curState_.clip))
    flush();
  if (verts_.empty()) {
    curTexture_ = data ? texture : nullptr;
    curData_ = data;
    curSmoothing_ = smoothing;
    curState_.blend = blend;
    curState_.filter = filter;
    curState_.clip = s.clip;
  }
  const Matrix& m = s.matrix;
  const double alpha = s.alpha;
  std::size_t base = verts_.size();
  verts_.resize(base + count);
  BatchVertex* out = verts_.data() + base;
  for (std::size_t i = 0; i < count; ++i) {
    const BatchVertex& in = v[i];
    out[i].x = static_cast<float>(m.a * in.x + m.c * in.y + m.tx);
    out[i].y = static_cast<float>(m.b * in.x + m.d * in.y + m.ty);
    out[i].u = in.u;
    out[i].v = in.v;
    out[i].rgba = scaleColor(in.rgba, alpha);
  }
  // Quads going into a recording are not counted; they count when the batch is replayed outside
  // any recording.
  if (recordings_.empty()) quadCount_ += static_cast<int>(count / 4);
}

void Painter::batchQuad(const TexturePtr& texture, const std::array<BatchVertex, 4>& local, bool smoothing) {
  const PainterState& s = stack_.back();
  addQuadVertices(texture, smoothing, s.blend, s.filter, local.data(), 4);
}

void Painter::batchPictureQuad(const TexturePtr& texture, const std::array<BatchVertex, 4>& local, bool smoothing) {
  const PainterState& s = stack_.back();
  BlendMode blend = s.blend;
  const TextureData* data = dataOf(texture);
  // An opaque picture at full alpha covers what is under it: no blending, which spares the fill
  // its read of the target. Not inside a recording, whose replay may be drawn see-through; and a
  // quad that a blended batch of the same picture could take joins it instead of breaking it.
  if (data && data->opaque && !s.filter && (blend == BlendMode::Normal || blend == BlendMode::Auto) &&
      recordings_.empty() && std::all_of(local.begin(), local.end(), [&](const BatchVertex& v) {
        // Tests the colour as it will be drawn, after scaling: a state alpha of 0.999 still yields
        // 0xFF and passes, while 0.5 yields 0x7F and keeps the blend.
        return scaleColor(v.rgba, s.alpha) >> 24 == 0xFF;
      })) {
    // These are the same conditions as the flush test in addQuadVertices and must change together
    // with it.
    const bool joins = !verts_.empty() && data == curData_ && smoothing == curSmoothing_ && curState_.blend == blend &&
                       curState_.filter == s.filter && curState_.clip == s.clip;
    if (!joins) blend = BlendMode::None;
  }
  addQuadVertices(texture, smoothing, blend, s.filter, local.data(), 4);
}

void Painter::batchQuadBatch(const QuadBatch& batch) {
  const auto& v = batch.vertices();
  if (v.size() < 4) return;
  const PainterState& s = stack_.back();
  BlendMode blend = batch.blendMode() == BlendMode::Auto ? s.blend : batch.blendMode();
  auto filter = s.filter;
  if (batch.filter()) {
    if (auto cm = std::dynamic_pointer_cast<ColorMatrixFilter>(batch.filter())) filter = std::move(cm);
  }
  // Rounds down to whole quads: 10 vertices pass on 8.
  addQuadVertices(batch.texture(), batch.smoothing, blend, filter, v.data(), v.size() / 4 * 4);
}

void Painter::pushClip(const Rectangle& localRect) {
  PainterState& s = stack_.back();
  clipStack_.push_back(s.clip);
  Rectangle r = transformRect(s.matrix, localRect);
  if (s.clip) r = s.clip->intersection(r);
  // Empty results are stored as one value, so they compare equal. The clip stays set, because an
  // unset one would mean no clipping at all.
  if (r.isEmpty()) r = Rectangle{};
  s.clip = r;
}

void Painter::popClip() {
  if (clipStack_.empty()) return;
  // Puts the clip back into whichever state is on top, so it must run at the same state level as
  // its pushClip().
  stack_.back().clip = clipStack_.back();
  clipStack_.pop_back();
}

void Painter::flush() {
  if (verts_.empty()) return;
  if (!recordings_.empty()) {
    auto qb = make<QuadBatch>();
    qb->setTexture(curTexture_);
    qb->smoothing = curSmoothing_;
    qb->setBlendMode(curState_.blend);
    if (curState_.filter) qb->setFilter(curState_.filter);
    for (std::size_t i = 0; i + 4 <= verts_.size(); i += 4)
      qb->addQuad({verts_[i], verts_[i + 1], verts_[i + 2], verts_[i + 3]});
    recordings_.back().batches.push_back(std::move(qb));
  } else {
    if (backend_)
      backend_->draw(verts_, curTexture_, curSmoothing_, curState_.blend, curState_.filter.get(), curState_.clip);
    // Counts batches without a backend too.
    ++drawCount_;
  }
  verts_.clear();
  curTexture_.reset();
  curData_ = nullptr;
}

void Painter::beginRecording() {
  // Quads collected so far belong to the outer target and must leave before the new recording is
  // on the list.
  flush();
  Recording rec;
  rec.savedStack = stack_;
  rec.savedClips = clipStack_;
  recordings_.push_back(std::move(rec));
  // Record relative to the current space: identity matrix, full alpha, inherited blend, no
  // clip and no filter; the replay applies whatever is current then.
  PainterState fresh;
  fresh.blend = BlendMode::Auto;
  stack_.assign(1, fresh);
  clipStack_.clear();
}

std::vector<QuadBatchPtr> Painter::endRecording() {
  if (recordings_.empty()) return {};
  // The last batch must be flushed while this recording is still the innermost one, or it would go
  // to the outer target.
  flush();
  Recording rec = std::move(recordings_.back());
  recordings_.pop_back();
  stack_ = std::move(rec.savedStack);
  clipStack_ = std::move(rec.savedClips);
  return std::move(rec.batches);
}

}  // namespace orv::platform
