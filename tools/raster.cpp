/*
 * Paints shapes pixel by pixel into an in-memory SDL surface and writes the result to disk as BMP
 * or PNG. The shape functions work out which pixels a figure covers and pass them to PutPixel,
 * which clips, blends and keeps magenta-like colours out. The key itself is written through
 * SDL_FillRect, in CreateCanvas and ClearRect. A keyed canvas stays opaque and marks its
 * background by colour, an unkeyed one by alpha, so PutPixel, ClearRect and Blit branch on that
 * flag. Canvas has no destructor: a caller creates it, draws, saves, then calls FreeCanvas.
 */
#include "tools/raster.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Clamps before the cast, as converting a double beyond int's range is undefined. The fraction is
// cut off: 254.9 gives 254.
int Clamp255(double v) { return static_cast<int>(std::clamp(v, 0.0, 255.0)); }

// An exact match is enough: PutPixel never stores the key, so on a keyed canvas a match means
// untouched or cleared background.
bool IsKey(Uint8 r, Uint8 g, Uint8 b) { return r == 255 && g == 0 && b == 255; }

bool EndsWithBmp(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  // tolower is undefined for negative values, which a plain char may hold, hence the unsigned
  // cast.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".bmp";
}

// Writes the low 32 bits, highest byte first as PNG wants: 269 becomes 0, 0, 1, 13.
void PutBigEndian(std::vector<unsigned char>& out, uLong v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// A PNG chunk: length, type, data and the CRC of type and data.
void PutChunk(std::vector<unsigned char>& out, const char type[4], const unsigned char* data, uLong size) {
  PutBigEndian(out, size);
  // An offset, not a pointer, since the inserts below may move the vector's storage.
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  // The CRC is computed before PutBigEndian grows the vector, so the pointer into it still holds.
  // The length field stays outside the CRC.
  PutBigEndian(out, crc32(0, out.data() + typeAt, static_cast<uInt>(4 + size)));
}

// An 8-bit RGBA PNG of an ARGB8888 surface. Every row is stored unfiltered
// and compressed at zlib's fastest level: the game decodes such a file about
// twice as fast as an adaptively filtered one, and the images are small.
bool SavePng(const SDL_Surface* surface, const std::string& path) {
  const int w = surface->w, h = surface->h;
  // One byte more than the pixels need, for the filter type that opens each PNG row: 10 pixels
  // take 41 bytes.
  const size_t rowBytes = static_cast<size_t>(w) * 4 + 1;
  std::vector<unsigned char> rows(rowBytes * h);
  for (int y = 0; y < h; y++) {
    // Rows are found by pitch, in bytes, because SDL may pad them beyond width * 4.
    const Uint32* src = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(surface->pixels) +
                                                        static_cast<size_t>(y) * surface->pitch);
    unsigned char* out = rows.data() + rowBytes * y;
    *out++ = 0;  // filter: none
    for (int x = 0; x < w; x++, out += 4) {
      const Uint32 p = src[x];
      // PNG wants R, G, B, A in that order: 0x80FF2010 goes out as FF 20 10 80.
      out[0] = static_cast<unsigned char>(p >> 16);
      out[1] = static_cast<unsigned char>(p >> 8);
      out[2] = static_cast<unsigned char>(p);
      out[3] = static_cast<unsigned char>(p >> 24);
    }
  }
  // Goes in as the buffer's capacity and comes back from compress2 as the true length, so IDAT is
  // written with packedSize and not packed.size().
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<unsigned char> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_SPEED) != Z_OK) {
    return false;
  }
  std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  PutBigEndian(header, static_cast<uLong>(w));
  PutBigEndian(header, static_cast<uLong>(h));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
  PutChunk(file, "IHDR", header.data(), static_cast<uLong>(header.size()));
  PutChunk(file, "IDAT", packed.data(), packedSize);
  PutChunk(file, "IEND", nullptr, 0);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // Flushing first brings out write errors still hidden in the buffer; a file that failed to open
  // gives false here too.
  return static_cast<bool>(out.flush());
}

}  // namespace

Canvas CreateCanvas(int width, int height, bool keyed) {
  Canvas canvas;
  canvas.width = std::max(1, width);
  canvas.height = std::max(1, height);
  canvas.keyed = keyed;
  canvas.surface =
      SDL_CreateRGBSurfaceWithFormat(0, canvas.width, canvas.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (canvas.surface) {
    // With blending off, SDL copies this surface's pixels as they are, alpha included, when it is
    // blitted.
    SDL_SetSurfaceBlendMode(canvas.surface, SDL_BLENDMODE_NONE);
    Uint32 fill = keyed ? SDL_MapRGBA(canvas.surface->format, 255, 0, 255, 255)
                        : SDL_MapRGBA(canvas.surface->format, 0, 0, 0, 0);
    SDL_FillRect(canvas.surface, nullptr, fill);
  }
  return canvas;
}

// Clearing the pointer makes a second call harmless. A copied Canvas shares the surface, so free
// just one of the copies.
void FreeCanvas(Canvas& canvas) {
  if (canvas.surface) SDL_FreeSurface(canvas.surface);
  canvas.surface = nullptr;
}

bool SaveCanvas(const Canvas& canvas, const std::string& path) {
  if (!canvas.surface) return false;
  std::error_code ec;
  // The error is dropped on purpose: a bare file name has no parent to create, and a folder that
  // can't be made shows up as a failed save below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (EndsWithBmp(path)) {
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(canvas.surface, SDL_PIXELFORMAT_BGR24, 0);
    if (!rgb) return false;
    bool ok = SDL_SaveBMP(rgb, path.c_str()) == 0;
    SDL_FreeSurface(rgb);
    return ok;
  }
  return SavePng(canvas.surface, path);
}

bool IsNearKey(Rgb c) {
  // Near means red and blue of at least 191 with green of at most 64.
  return std::abs(c.r - COLOR_KEY.r) <= KEY_NEAR_DISTANCE && std::abs(c.g - COLOR_KEY.g) <= KEY_NEAR_DISTANCE &&
         std::abs(c.b - COLOR_KEY.b) <= KEY_NEAR_DISTANCE;
}

Rgb AvoidKey(Rgb c) {
  if (!IsNearKey(c)) return c;
  // Lower red and blue together so that both leave the key's range and the
  // colour keeps its lean toward red or blue.
  const int drop = std::max(c.r, c.b) - (COLOR_KEY.r - KEY_NEAR_DISTANCE - 1);
  // The larger of the two lands on 190, one below the near range: (200, 30, 250) has a drop of 60
  // and becomes (140, 30, 190).
  return Rgb{std::max(0, c.r - drop), c.g, std::max(0, c.b - drop)};
}

Rgb Shade(Rgb c, double f) {
  if (f <= 1.0) return Rgb{Clamp255(c.r * f), Clamp255(c.g * f), Clamp255(c.b * f)};
  // Above 1 the colour moves toward white, as scaling could not lift a channel that is 0. A factor
  // of 1.5 turns (100, 0, 0) into (177, 127, 127); 2 or more gives white.
  double t = std::min(1.0, f - 1.0);
  return Mix(c, Rgb{255, 255, 255}, t);
}

// A t outside 0..1 runs past the end colours and is clamped per channel.
Rgb Mix(Rgb a, Rgb b, double t) {
  return Rgb{Clamp255(a.r + (b.r - a.r) * t), Clamp255(a.g + (b.g - a.g) * t),
             Clamp255(a.b + (b.b - a.b) * t)};
}

void PutPixel(Canvas& canvas, int x, int y, Rgb color, int alpha) {
  if (!canvas.surface || x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
  if (alpha <= 0) return;
  alpha = std::min(alpha, 255);
  Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(canvas.surface->pixels) +
                                          y * canvas.surface->pitch);
  Uint8 r, g, b, a;
  SDL_GetRGBA(row[x], canvas.surface->format, &r, &g, &b, &a);
  color = AvoidKey(color);
  int nr, ng, nb, na;
  if (canvas.keyed) {
    if (IsKey(r, g, b) || alpha == 255) {
      // Over the key a translucent pixel is still drawn solid: a BMP has no alpha.
      nr = color.r, ng = color.g, nb = color.b;
    } else {
      // Integer blend toward the new colour: 200 over 100 at alpha 128 gives 150.
      nr = r + (color.r - r) * alpha / 255;
      ng = g + (color.g - g) * alpha / 255;
      nb = b + (color.b - b) * alpha / 255;
    }
    na = 255;
  } else {
    // Source-over compositing with straight alpha.
    int outA = alpha + a * (255 - alpha) / 255;
    if (outA == 0) return;
    // outA is truncated, so a bright channel can come out at 256: kept at 255
    // (it would wrap to 0 in the byte).
    nr = std::min(255, (color.r * alpha + r * a * (255 - alpha) / 255) / outA);
    // Colours are weighted by their alpha, then divided by outA because they are stored
    // unmultiplied. Green 200 over 100, both at alpha 128, gives outA 191 and green 167.
    ng = std::min(255, (color.g * alpha + g * a * (255 - alpha) / 255) / outA);
    nb = std::min(255, (color.b * alpha + b * a * (255 - alpha) / 255) / outA);
    na = outA;
  }
  // Two allowed colours can blend into a near-key one: on a keyed canvas (190, 0, 255) over (255,
  // 0, 190) at alpha 128 gives (223, 0, 222), pulled down to (190, 0, 189).
  Rgb safe = AvoidKey(Rgb{nr, ng, nb});
  row[x] = SDL_MapRGBA(canvas.surface->format, static_cast<Uint8>(safe.r),
                       static_cast<Uint8>(safe.g), static_cast<Uint8>(safe.b),
                       static_cast<Uint8>(na));
}

void ClearRect(Canvas& canvas, int x, int y, int w, int h) {
  if (!canvas.surface) return;
  SDL_Rect r{x, y, w, h};
  Uint32 clear = canvas.keyed ? SDL_MapRGBA(canvas.surface->format, 255, 0, 255, 255)
                              : SDL_MapRGBA(canvas.surface->format, 0, 0, 0, 0);
  // Bypasses PutPixel, which would turn the key violet and ignore alpha 0. SDL clips the rectangle
  // to the surface.
  SDL_FillRect(canvas.surface, &r, clear);
}

void FillRect(Canvas& canvas, int x, int y, int w, int h, Rgb color, int alpha) {
  // Clipping first keeps the loops to visible pixels; an empty or negative size leaves them
  // nothing to do.
  int x0 = std::max(0, x), y0 = std::max(0, y);
  int x1 = std::min(canvas.width, x + w), y1 = std::min(canvas.height, y + h);
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx) PutPixel(canvas, xx, yy, color, alpha);
}

void FrameRect(Canvas& canvas, int x, int y, int w, int h, Rgb color, int t) {
  // The strips lie inside the rectangle and overlap at the corners, which doesn't show because
  // they are opaque.
  FillRect(canvas, x, y, w, t, color);
  FillRect(canvas, x, y + h - t, w, t, color);
  FillRect(canvas, x, y, t, h, color);
  FillRect(canvas, x + w - t, y, t, h, color);
}

void FillGradient(Canvas& canvas, int x, int y, int w, int h, Rgb top, Rgb bottom) {
  for (int yy = 0; yy < h; ++yy) {
    // Dividing by h - 1 lets the last row reach `bottom` exactly; a single row takes `top` and
    // avoids 0 / 0.
    double t = h > 1 ? static_cast<double>(yy) / (h - 1) : 0.0;
    FillRect(canvas, x, y + yy, w, 1, Mix(top, bottom, t));
  }
}

void FillCircle(Canvas& canvas, double cx, double cy, double radius, Rgb color, int alpha) {
  if (radius <= 0) return;
  int y0 = static_cast<int>(std::floor(cy - radius)), y1 = static_cast<int>(std::ceil(cy + radius));
  int x0 = static_cast<int>(std::floor(cx - radius)), x1 = static_cast<int>(std::ceil(cx + radius));
  double r2 = radius * radius;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // A pixel counts when its centre is inside: radius 1 at (5, 5) fills the four pixels around
      // that point, while radius 0.4 there fills none.
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      if (dx * dx + dy * dy <= r2) PutPixel(canvas, x, y, color, alpha);
    }
}

void RingCircle(Canvas& canvas, double cx, double cy, double radius, double width, Rgb color,
                int alpha) {
  // The width grows inward from the radius; a width of the radius or more gives a full disc.
  double outer = radius, inner = std::max(0.0, radius - width);
  int y0 = static_cast<int>(std::floor(cy - outer)), y1 = static_cast<int>(std::ceil(cy + outer));
  int x0 = static_cast<int>(std::floor(cx - outer)), x1 = static_cast<int>(std::ceil(cx + outer));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      double d2 = dx * dx + dy * dy;
      if (d2 <= outer * outer && d2 >= inner * inner) PutPixel(canvas, x, y, color, alpha);
    }
}

void ShadedEllipse(Canvas& canvas, double cx, double cy, double rx, double ry, Rgb color) {
  if (rx <= 0 || ry <= 0) return;
  int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
  int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Scaled to a unit circle, so d runs from 0 at the centre to 1 at the edge.
      double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
      double d = nx * nx + ny * ny;
      if (d > 1.0) continue;
      // Light from the upper left, a dark rim toward the edge.
      double light = 0.75 - 0.35 * (nx + ny) - 0.3 * d;
      // The branches meet near factor 1, at light 0.75. At nx = ny = -0.5 light is 0.95 and the
      // factor 1.2; at +0.5 each it is 0.25 and about 0.63.
      Rgb c = light > 0.75 ? Shade(color, 1.0 + (light - 0.75)) : Shade(color, 0.45 + light * 0.73);
      if (d > 0.85) c = Shade(color, 0.4);
      PutPixel(canvas, x, y, c);
    }
}

void FillPolygon(Canvas& canvas, const double* xs, const double* ys, int count, Rgb color,
                 int alpha) {
  if (count < 3) return;
  double minY = ys[0], maxY = ys[0];
  for (int i = 1; i < count; ++i) minY = std::min(minY, ys[i]), maxY = std::max(maxY, ys[i]);
  int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  int y1 = std::min(canvas.height - 1, static_cast<int>(std::ceil(maxY)));
  std::vector<double> cross;
  for (int y = y0; y <= y1; ++y) {
    double py = y + 0.5;
    cross.clear();
    for (int i = 0; i < count; ++i) {
      int j = (i + 1) % count;
      double ya = ys[i], yb = ys[j];
      // Counts an edge's lower-y end but not its higher one, so a vertex where the outline passes
      // through a scan line is crossed once. Horizontal edges never match, which keeps yb - ya
      // from being zero.
      if ((ya <= py && yb > py) || (yb <= py && ya > py)) {
        cross.push_back(xs[i] + (py - ya) * (xs[j] - xs[i]) / (yb - ya));
      }
    }
    std::sort(cross.begin(), cross.end());
    for (size_t k = 0; k + 1 < cross.size(); k += 2) {
      // First and last pixel centres between the crossings: 2.0 to 5.0 fills pixels 2 to 4.
      // Centres exactly on a crossing are included on both sides, so adjoining polygons may both
      // paint them.
      int xa = static_cast<int>(std::ceil(cross[k] - 0.5));
      int xb = static_cast<int>(std::floor(cross[k + 1] - 0.5));
      for (int x = xa; x <= xb; ++x) PutPixel(canvas, x, y, color, alpha);
    }
  }
}

void DrawLine(Canvas& canvas, double x0, double y0, double x1, double y1, double width, Rgb color,
              int alpha) {
  double dx = x1 - x0, dy = y1 - y0;
  double len = std::sqrt(dx * dx + dy * dy);
  // Too short to have a direction, and the division by len below needs one: drawn as a dot.
  if (len < 1e-9) {
    FillCircle(canvas, x0, y0, width / 2, color, alpha);
    return;
  }
  // Half the width at right angles to the line. The ends are cut flat: (0, 5) to (10, 5) at width
  // 2 fills rows 4 and 5, pixels 0 to 9.
  double nx = -dy / len * width / 2, ny = dx / len * width / 2;
  double xs[4] = {x0 + nx, x1 + nx, x1 - nx, x0 - nx};
  double ys[4] = {y0 + ny, y1 + ny, y1 - ny, y0 - ny};
  FillPolygon(canvas, xs, ys, 4, color, alpha);
}

void Blit(const Canvas& source, Canvas& target, int x, int y) {
  for (int sy = 0; sy < source.height; ++sy) {
    const Uint32* row = reinterpret_cast<const Uint32*>(
        static_cast<const Uint8*>(source.surface->pixels) + sy * source.surface->pitch);
    for (int sx = 0; sx < source.width; ++sx) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[sx], source.surface->format, &r, &g, &b, &a);
      if (a == 0 || (source.keyed && IsKey(r, g, b))) continue;
      // PutPixel clips at the target's edges and blends by the pixel's alpha, so translucent
      // pixels turn solid over a keyed background.
      PutPixel(target, x + sx, y + sy, Rgb{r, g, b}, a);
    }
  }
}

uint32_t HashName(const std::string& text) {
  uint32_t h = 2166136261u;
  // Reading bytes as unsigned gives the same hash whether or not the platform's char is signed.
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

Rgb HashColor(uint32_t hash) {
  // Hue from the hash, full saturation, bright enough to read on dark backgrounds.
  // Hues around magenta (286-313 degrees) come out near the colour key: skip them.
  int degrees = static_cast<int>(hash % 320u);
  // 0..279 stay and 280..319 move to 320..359, leaving the gap around magenta.
  if (degrees >= 280) degrees += 40;
  double hue = degrees / 60.0;
  double f = hue - std::floor(hue);
  int sector = static_cast<int>(hue) % 6;
  // In each 60-degree sector one channel stays high, one low, and the third ramps between them.
  // 340 degrees is sector 5 with f about 0.67, giving (230, 60, 116).
  double hi = 230, lo = 60, up = lo + (hi - lo) * f, down = hi - (hi - lo) * f;
  switch (sector) {
    case 0: return Rgb{(int)hi, (int)up, (int)lo};
    case 1: return Rgb{(int)down, (int)hi, (int)lo};
    case 2: return Rgb{(int)lo, (int)hi, (int)up};
    case 3: return Rgb{(int)lo, (int)down, (int)hi};
    case 4: return Rgb{(int)up, (int)lo, (int)hi};
    default: return Rgb{(int)hi, (int)lo, (int)down};
  }
}
