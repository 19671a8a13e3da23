/*
 * Gathers the image draws the platform reports into a list for the current frame and answers point
 * queries by mapping the point back into each drawn picture. The hook carries no object, so draws
 * find their recorder through the file-wide pointer. A picture's pixels are read at the first
 * query that needs them and kept by handle.
 */
#include "support/drawn_frame.h"

#include <algorithm>
#include <cmath>

namespace {

DrawnFrames* recorder = nullptr;

// Barycentric weights of p in the triangle (a, b, c); false when p lies outside.
bool Weights(const double (&a)[2], const double (&b)[2], const double (&c)[2], double px, double py, double& wa,
             double& wb, double& wc) {
  const double d = (b[1] - c[1]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[1] - c[1]);
  // A triangle without area has no weights, and dividing by d would give infinities or NaN.
  if (std::abs(d) < 1e-9) return false;
  wa = ((b[1] - c[1]) * (px - c[0]) + (c[0] - b[0]) * (py - c[1])) / d;
  wb = ((c[1] - a[1]) * (px - c[0]) + (a[0] - c[0]) * (py - c[1])) / d;
  wc = 1.0 - wa - wb;
  // The tolerance keeps a point on the diagonal shared by the two triangles from being rounded out
  // of both.
  constexpr double EDGE = -1e-9;
  return wa >= EDGE && wb >= EDGE && wc >= EDGE;
}

}  // namespace

DrawnFrames::DrawnFrames() {
  recorder = this;
  SetImageDrawHook(&DrawnFrames::Hook);
}

DrawnFrames::~DrawnFrames() {
  SetImageDrawHook(nullptr);
  recorder = nullptr;
}

void DrawnFrames::Hook(const ImageDrawReport& report) {
  if (recorder == nullptr) return;
  recorder->frame_.push_back(report);
  recorder->everDrawn_.insert(report.handle);
}

const DrawnFrames::Pixels& DrawnFrames::PixelsOf(int handle) {
  auto found = pixels_.find(handle);
  if (found != pixels_.end()) return found->second;
  Pixels p;
  p.readable = ReadImagePixels(handle, p.argb, p.w, p.h);
  // A failed read is stored too, so an unreadable handle is asked for once.
  return pixels_.emplace(handle, std::move(p)).first->second;
}

int DrawnFrames::AlphaAt(const ImageDrawReport& draw, double x, double y) {
  const auto& c = draw.corners;
  const double minX = std::min({c[0][0], c[1][0], c[2][0], c[3][0]});
  const double maxX = std::max({c[0][0], c[1][0], c[2][0], c[3][0]});
  const double minY = std::min({c[0][1], c[1][1], c[2][1], c[3][1]});
  const double maxY = std::max({c[0][1], c[1][1], c[2][1], c[3][1]});
  if (x < minX || x > maxX || y < minY || y > maxY) return -1;
  const Pixels& p = PixelsOf(draw.handle);
  if (!p.readable || p.w < 1 || p.h < 1) return -1;
  // The picture's corners (0,0) (w,0) (w,h) (0,h) land on corners 0..3; it
  // maps onto the triangles (0, 1, 2) and (0, 2, 3).
  double w0, w1, w2, u, v;
  if (Weights(c[0], c[1], c[2], x, y, w0, w1, w2)) {
    // Corners 1 and 2 both lie at the picture's right edge, and only corner 2 at its bottom. In a
    // 64x32 picture the weights 0.5, 0.25, 0.25 give u = 32, v = 8.
    u = (w1 + w2) * p.w;
    v = w2 * p.h;
  } else if (Weights(c[0], c[2], c[3], x, y, w0, w1, w2)) {
    u = w1 * p.w;
    v = (w1 + w2) * p.h;
  } else {
    return -1;
  }
  // A point on the far edge gives u = w, one past the last column.
  const int px = std::clamp(static_cast<int>(u), 0, p.w - 1);
  const int py = std::clamp(static_cast<int>(v), 0, p.h - 1);
  return static_cast<int>(p.argb[static_cast<size_t>(py) * p.w + px] >> 24);
}

bool DrawnFrames::SeenAt(double x, double y, const std::function<bool(int handle)>& ignore) {
  for (const ImageDrawReport& draw : frame_) {
    if (draw.blendMode != BLEND_NONE && draw.blendParam < SEEN_STRENGTH) continue;
    if (ignore && ignore(draw.handle)) continue;
    if (AlphaAt(draw, x, y) >= static_cast<int>(SEEN_ALPHA)) return true;
  }
  return false;
}
