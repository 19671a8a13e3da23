// Loading images into textures and drawing them, through the renderer on
// the hardware path or with the software rasterizer.
#include "platform/image.h"

#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend_state.h"
#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/file_stream.h"
#include "platform/handles.h"
#include "platform/image_prefetch.h"

namespace {

// Gives images without an alpha channel the colour key, so that the key
// colour becomes fully transparent when the surface is converted.
void ApplyColorKey(SDL_Surface* surface) {
  if (surface->format->Amask != 0) return;
  if (SDL_Palette* palette = surface->format->palette) {
    // Only an exact palette entry is the key; SDL_MapRGB would take the nearest.
    for (int i = 0; i < palette->ncolors; i++) {
      const SDL_Color& c = palette->colors[i];
      if (c.r == backend.colorKeyR && c.g == backend.colorKeyG && c.b == backend.colorKeyB) {
        SDL_SetColorKey(surface, SDL_TRUE, static_cast<Uint32>(i));
        return;
      }
    }
    return;
  }
  SDL_SetColorKey(surface, SDL_TRUE,
                  SDL_MapRGB(surface->format, backend.colorKeyR, backend.colorKeyG, backend.colorKeyB));
}

// The colour key as 0x00RRGGBB.
Uint32 KeyRgb() {
  return (static_cast<Uint32>(backend.colorKeyR) << 16) | (static_cast<Uint32>(backend.colorKeyG) << 8) |
         backend.colorKeyB;
}

// Software path: a decoded image of 8 bits a channel (no palette) converted
// once, straight into its final pixels. Without an alpha channel the colour
// key becomes transparent keeping its colour, as the surface conversion
// leaves it. -> false when the image is of another kind (or the conversion
// failed).
bool ConvertDecodedPixels(const SDL_Surface* decoded, Uint32 key, DecodedPixels* out) {
  const SDL_PixelFormat* f = decoded->format;
  if (f->palette || (f->BytesPerPixel != 3 && f->BytesPerPixel != 4) || SDL_MUSTLOCK(decoded)) return false;
  const int w = decoded->w, h = decoded->h;
  PixelArray pixels(static_cast<size_t>(w) * h);
  if (SDL_ConvertPixels(w, h, f->format, decoded->pixels, decoded->pitch, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                        w * static_cast<int>(sizeof(Uint32))) != 0) {
    return false;
  }
  if (f->Amask == 0) {
    for (Uint32& p : pixels) {
      if ((p & 0xFFFFFFu) == key) p = key;
    }
  }
  const int words = VisibleGroupWords(w);
  std::vector<Uint64> marks(static_cast<size_t>(words) * h);
  for (int y = 0; y < h; y++) MarkVisibleGroups(pixels.data() + static_cast<size_t>(y) * w, w, &marks[y * words]);
  *out = DecodedPixels{w, h, std::move(pixels), std::move(marks), f->Amask == 0};
  return true;
}

// The software path's texture of decoded pixels -> its index.
int AddDecodedTexture(DecodedPixels&& decoded) {
  const int index = AddPixelTexture(decoded.width, decoded.height, std::move(decoded.pixels));
  textures[index].fixedPixels = true;
  textures[index].visibleGroups = std::move(decoded.visibleGroups);
  textures[index].keyedAlpha = decoded.keyed;
  return index;
}

// Closes a stream when it goes out of scope.
struct StreamCloser {
  StreamHandle handle;
  ~StreamCloser() {
    if (handle != 0) streamFunctions.close(handle);
  }
};

unsigned ReadLe(const unsigned char* p, int bytes) {
  unsigned v = 0;
  for (int i = bytes - 1; i >= 0; i--) v = (v << 8) | p[i];
  return v;
}

// Software path: an uncompressed 24-bit BMP (the data set's sheets) read
// straight from its stream into its final pixels, a band of rows at a time,
// the colour key made transparent as for any image without alpha. -> false
// when the file is not such a BMP (the general decoder takes it then) or is
// cut short.
bool DecodePlainBmp(const char* path, Uint32 key, DecodedPixels* out) {
  if (!streamFunctions.open) return false;
  StreamCloser stream{streamFunctions.open(path, 0, 1, 0)};
  if (stream.handle == 0) return false;
  unsigned char header[54];
  if (streamFunctions.read(header, 1, sizeof header, stream.handle) != static_cast<std::int64_t>(sizeof header)) {
    return false;
  }
  const unsigned pixelOffset = ReadLe(header + 10, 4), infoSize = ReadLe(header + 14, 4);
  const int width = static_cast<int>(ReadLe(header + 18, 4)), height = static_cast<int>(ReadLe(header + 22, 4));
  const unsigned planes = ReadLe(header + 26, 2), bits = ReadLe(header + 28, 2), compression = ReadLe(header + 30, 4);
  // Anything else (palettes, 16 or 32 bits, bit fields, RLE, OS/2 headers) is
  // left to the general decoder; so are sizes no texture could have.
  constexpr int MAX_SIDE = 16384;
  if (header[0] != 'B' || header[1] != 'M' || infoSize < 40 || planes != 1 || bits != 24 || compression != 0 ||
      width < 1 || width > MAX_SIDE || height == 0 || height < -MAX_SIDE || height > MAX_SIDE ||
      pixelOffset < 14 + infoSize) {
    return false;
  }
  const bool bottomUp = height > 0;
  const int rows = bottomUp ? height : -height;
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  if (streamFunctions.seek(stream.handle, pixelOffset, 0) != 0) return false;
  PixelArray pixels(static_cast<size_t>(width) * rows);
  const int words = VisibleGroupWords(width);
  std::vector<Uint64> marks(static_cast<size_t>(words) * rows);
  const int band = std::max(1, static_cast<int>((64u << 10) / stride));
  std::vector<unsigned char> buffer(stride * static_cast<size_t>(std::min(band, rows)));
  for (int first = 0; first < rows; first += band) {
    const int count = std::min(band, rows - first);
    if (streamFunctions.read(buffer.data(), stride, count, stream.handle) != count) return false;
    for (int i = 0; i < count; i++) {
      const int fileRow = first + i;
      const int row = bottomUp ? rows - 1 - fileRow : fileRow;
      Uint32* dst = pixels.data() + static_cast<size_t>(row) * width;
      RasterExpandBgrRow(buffer.data() + stride * i, dst, width, key);
      MarkVisibleGroups(dst, width, &marks[static_cast<size_t>(row) * words]);
    }
  }
  *out = DecodedPixels{width, rows, std::move(pixels), std::move(marks), true};
  return true;
}

// Any image file SDL_image reads, decoded as it is stored -> the surface
// (the caller frees it), or nullptr. A file that is there but does not
// decode leaves the reason in *failure; a missing one leaves it empty.
SDL_Surface* DecodeWithSdlImage(const char* path, std::string* failure) {
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, bytes)) return nullptr;
  if (bytes.empty()) {
    *failure = "the file is empty";
    return nullptr;
  }
  SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (!decoded) *failure = *SDL_GetError() ? SDL_GetError() : "not a picture this game reads";
  return decoded;
}

// One line on stderr for a picture file that is there but cannot be
// decoded: the game goes on without it, and the player learns which file
// of the data set is damaged.
void ReportUndecodablePicture(const char* path, const std::string& failure) {
  std::fprintf(stderr, "brisoke_flit: the picture %s cannot be decoded: %s\n", path, failure.c_str());
}

// The live texture loaded from the file with the current colour key; -1 when
// there is none.
int LoadedTextureOf(const char* path) {
  for (size_t i = 0; i < textures.size(); i++) {
    const TextureRecord& t = textures[i];
    if (t.users > 0 && t.fileKey == KeyRgb() && t.file == path) return static_cast<int>(i);
  }
  return -1;
}

// A live texture loaded from the file with the current colour key, with one
// user more; -1 when there is none. (A stage loads some sheets more than once,
// cut in different ways; their pixels never change once loaded.)
int ShareLoadedTexture(const char* path) {
  const int index = LoadedTextureOf(path);
  if (index >= 0) textures[index].users++;
  return index;
}

int DecodeTexture(const char* path);

// Loads a file into a texture with one user; returns the texture index or -1.
int LoadTexture(const char* path) {
  if (!backend.started || !path) return -1;
  int texture = ShareLoadedTexture(path);
  if (texture >= 0) return texture;
  texture = DecodeTexture(path);
  if (texture >= 0) {
    textures[texture].file = path;
    textures[texture].fileKey = KeyRgb();
  }
  return texture;
}

int DecodeTexture(const char* path) {
  DecodedPixels decoded;
  if (backend.softwareDrawing) {
    if (TakePrefetchedPixels(path, KeyRgb(), &decoded)) return AddDecodedTexture(std::move(decoded));
    // Decoded ahead and found damaged: told once, not decoded again.
    if (!decoded.failure.empty()) {
      ReportUndecodablePicture(path, decoded.failure);
      return -1;
    }
    if (DecodePlainBmp(path, KeyRgb(), &decoded)) return AddDecodedTexture(std::move(decoded));
  }
  std::string failure;
  SDL_Surface* loaded = DecodeWithSdlImage(path, &failure);
  if (!loaded) {
    if (!failure.empty()) ReportUndecodablePicture(path, failure);
    return -1;
  }
  int texture = -1;
  if (backend.softwareDrawing && ConvertDecodedPixels(loaded, KeyRgb(), &decoded)) {
    texture = AddDecodedTexture(std::move(decoded));
  } else {
    ApplyColorKey(loaded);
    if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0)) {
      texture = AddSurfaceTexture(argb);
      SDL_FreeSurface(argb);
    }
  }
  SDL_FreeSurface(loaded);
  return texture;
}

}  // namespace

bool DecodeFilePixels(const char* path, Uint32 key, DecodedPixels* out) {
  if (DecodePlainBmp(path, key, out)) return true;
  SDL_Surface* loaded = DecodeWithSdlImage(path, &out->failure);
  if (!loaded) return false;
  const bool ok = ConvertDecodedPixels(loaded, key, out);
  SDL_FreeSurface(loaded);
  return ok;
}

void PrefetchImageFiles(const char* const* paths, int count) {
  StopDecodingAhead();
  if (!backend.started || !backend.softwareDrawing) return;
  std::vector<std::string> files;
  for (int i = 0; i < count; i++) {
    // A file loaded now is left out: its next load shares it while it stays
    // loaded, or decodes it itself once it is freed.
    if (!paths[i] || LoadedTextureOf(paths[i]) >= 0 || std::find(files.begin(), files.end(), paths[i]) != files.end()) {
      continue;
    }
    files.emplace_back(paths[i]);
  }
  StartDecodingAhead(std::move(files), KeyRgb());
}

void EndImagePrefetch() { StopDecodingAhead(); }

bool IsImageFileDecodingAhead(const char* path) { return IsDecodingAhead(path); }

bool PrepareImageMemory(size_t bytes, int untilMs) {
  // Blocks held between the steps; all freed together once they add up.
  static std::vector<void*> held;
  static size_t heldBytes = 0;
  if (!backend.started || !backend.softwareDrawing || headless.selected) return true;
  constexpr size_t BLOCK = 4u << 20;
  constexpr size_t PAGE = 4096;
  KeepFreedMemory(bytes + BLOCK);
  while (heldBytes < bytes) {
    if (untilMs >= 0 && GetMilliseconds() >= untilMs && !held.empty()) return false;
    auto* block = static_cast<volatile unsigned char*>(std::malloc(BLOCK));
    if (!block) break;  // what could be had is warm; the loads take the rest fresh
    for (size_t i = 0; i < BLOCK; i += PAGE) block[i] = 0;
    held.push_back(const_cast<unsigned char*>(block));
    heldBytes += BLOCK;
  }
  for (void* block : held) std::free(block);
  held.clear();
  heldBytes = 0;
  return true;
}

namespace {

// Whether any of the eight pixels from row has an alpha above 0. Tested a
// group at a time, the transparent margins of the effect cells (most of
// their pixels) are passed over eight pixels a step.
inline bool AnyVisibleOfEight(const Uint32* row) {
  Uint32 alpha = 0;
  for (int i = 0; i < 8; i++) alpha |= row[i];
  return (alpha & 0xFF000000u) != 0;
}

// The first of a row's width pixels whose alpha is above 0, or width.
int FirstVisibleColumn(const Uint32* row, int width) {
  int x = 0;
  while (x + 8 <= width && !AnyVisibleOfEight(row + x)) x += 8;
  while (x < width && row[x] >> 24 == 0) x++;
  return x;
}

// One past the last pixel whose alpha is above 0, where the pixel at first is one.
int EndOfVisibleColumns(const Uint32* row, int first, int width) {
  int end = width;
  while (end - 8 > first && !AnyVisibleOfEight(row + end - 8)) end -= 8;
  while (row[end - 1] >> 24 == 0) end--;
  return end;
}

// The same two from the marks of a decoded image's groups of eight pixels
// (MarkVisibleGroups), for the columns x0 <= x < x0 + width of its row y:
// only the groups marked are read, so a cell's transparent margins cost a
// few bits each instead of the memory of their pixels.
int FirstVisibleColumn(const TextureRecord& t, int y, int x0, int width) {
  const Uint32* row = t.pixels.data() + static_cast<ptrdiff_t>(y) * t.width;
  const Uint64* marks = t.visibleGroups.data() + static_cast<ptrdiff_t>(y) * VisibleGroupWords(t.width);
  const int end = x0 + width;
  int x = x0;
  while (x < end) {
    const int g = x / 8;
    const Uint64 ahead = marks[g / 64] >> (g % 64);
    if (ahead == 0) {
      x = (g / 64 + 1) * 512;
    } else if ((ahead & 1) == 0) {
      x = (g + __builtin_ctzll(ahead)) * 8;
    } else {
      for (const int stop = std::min((g + 1) * 8, end); x < stop; x++) {
        if (row[x] >> 24 != 0) return x - x0;
      }
    }
  }
  return width;
}

int EndOfVisibleColumns(const TextureRecord& t, int y, int x0, int first, int width) {
  const Uint32* row = t.pixels.data() + static_cast<ptrdiff_t>(y) * t.width;
  const Uint64* marks = t.visibleGroups.data() + static_cast<ptrdiff_t>(y) * VisibleGroupWords(t.width);
  const int low = x0 + first;
  int x = x0 + width;  // one past the column looked at next
  while (x > low) {
    const int g = (x - 1) / 8;
    const Uint64 behind = marks[g / 64] << (63 - g % 64);
    if (behind == 0) {
      x = (g / 64) * 512;
    } else if ((behind >> 63) == 0) {
      x = (g - __builtin_clzll(behind) + 1) * 8;
    } else {
      for (const int stop = std::max(g * 8, low); x > stop; x--) {
        if (row[x - 1] >> 24 != 0) return x - x0;
      }
    }
  }
  return first + 1;  // the pixel at first is visible
}

// Software path, an image of fixed pixels: the visible span of each of its
// rows (shared with an image of the same rectangle cut before) and the box
// around them. The explosion and spark cells are mostly transparent; their
// blending draws then skip what would leave the target as it is.
void FindVisibleRows(ResourceRecord& r) {
  TextureRecord& t = textures[r.texture];
  const SDL_Rect& s = r.source;
  const Uint64 key = static_cast<Uint64>(s.x) | static_cast<Uint64>(s.y) << 16 | static_cast<Uint64>(s.w) << 32 |
                     static_cast<Uint64>(s.h) << 48;
  const auto [found, added] = t.spanStarts.try_emplace(key, static_cast<int>(t.spans.size()));
  r.spansAt = found->second;
  if (added) {
    RasterFlush();  // kept draws hold pointers into the spans
    t.spans.resize(t.spans.size() + static_cast<size_t>(s.h));
    const bool marked = !t.visibleGroups.empty();
    for (int y = 0; y < s.h; y++) {
      const Uint32* row = t.pixels.data() + static_cast<ptrdiff_t>(s.y + y) * t.width + s.x;
      int first, end;
      if (marked) {
        first = FirstVisibleColumn(t, s.y + y, s.x, s.w);
        end = first < s.w ? EndOfVisibleColumns(t, s.y + y, s.x, first, s.w) : first;
      } else {
        first = FirstVisibleColumn(row, s.w);
        end = first < s.w ? EndOfVisibleColumns(row, first, s.w) : first;
      }
      t.spans[r.spansAt + y] = first < end ? RowSpan{static_cast<Uint16>(first), static_cast<Uint16>(end)}
                                           : RowSpan{0, 0};
    }
  }
  int x1 = s.w, y1 = s.h, x2 = 0, y2 = 0;
  for (int y = 0; y < s.h; y++) {
    const RowSpan& span = t.spans[r.spansAt + y];
    if (span.first >= span.end) continue;
    x1 = std::min<int>(x1, span.first);
    x2 = std::max<int>(x2, span.end);
    y1 = std::min(y1, y);
    y2 = y + 1;
  }
  r.visible = x1 < x2 ? SDL_Rect{x1, y1, x2 - x1, y2 - y1} : SDL_Rect{0, 0, 0, 0};
  r.visibleDiagonals = VisibleDiagonals{INT_MAX, INT_MIN, INT_MAX, INT_MIN};
  for (int y = 0; y < r.visible.h; y++) {
    const RowSpan& span = t.spans[r.spansAt + r.visible.y + y];
    if (span.first >= span.end) continue;
    const int first = span.first - r.visible.x, last = span.end - 1 - r.visible.x;
    VisibleDiagonals& d = r.visibleDiagonals;
    d = VisibleDiagonals{std::min(d.minSum, first + y), std::max(d.maxSum, last + y),
                         std::min(d.minDifference, first - y), std::max(d.maxDifference, last - y)};
  }
  r.visibleKnown = true;
}

int AddImage(int texture, const SDL_Rect& source, bool opaque) {
  ResourceRecord r{};
  r.kind = ResourceKind::IMAGE;
  r.opaque = opaque;
  r.texture = texture;
  r.source = source;
  r.channel = -1;
  if (backend.softwareDrawing && textures[texture].fixedPixels) FindVisibleRows(r);
  return AddResource(r);
}

// How an image draw blends: the blend mode with its strength, and the tint.
PixelBlend ImageBlend(const ResourceRecord& r, bool transparent) {
  PixelBlend b{PixelMode::BLEND, 255, backend.tintR, backend.tintG, backend.tintB};
  if (backend.blendMode == BLEND_NONE) {
    if (!transparent || r.opaque) b.mode = PixelMode::COPY;
  } else {
    b.mode = backend.blendMode == BLEND_ADD ? PixelMode::ADD : PixelMode::BLEND;
    b.alpha = static_cast<Uint8>(backend.blendParam);
  }
  return b;
}

// Hardware path: sets blend, strength, colour and filter of the texture for one draw.
SDL_Texture* PrepareTexture(int index, const PixelBlend& b) {
  TextureRecord& t = textures[index];
  SDL_SetTextureBlendMode(t.texture, ToSdlBlendMode(b.mode));
  SDL_SetTextureAlphaMod(t.texture, b.alpha);
  SDL_SetTextureColorMod(t.texture, b.r, b.g, b.b);
  if (t.scaleMode != backend.filter) {
    SDL_SetTextureScaleMode(t.texture, backend.filter);
    t.scaleMode = backend.filter;
  }
  return t.texture;
}

// Software path: the pixels of a rectangle of a texture.
PixelSource SourceOf(int texture, const SDL_Rect& rect) {
  const TextureRecord& t = textures[texture];
  PixelSource s{t.pixels.data() + static_cast<ptrdiff_t>(rect.y) * t.width + rect.x, t.width, rect.w, rect.h};
  s.keyed = t.keyedAlpha;
  return s;
}

// Software path: the pixels of a part of an image (in image coordinates),
// with the visible spans of its rows where they are known.
PixelSource SourceOf(const ResourceRecord& r, const SDL_Rect& part) {
  PixelSource s = SourceOf(r.texture, SDL_Rect{r.source.x + part.x, r.source.y + part.y, part.w, part.h});
  if (r.visibleKnown) {
    s.spans = textures[r.texture].spans.data() + r.spansAt + part.y;
    s.spanLeft = part.x;
    // Most draws are of the visible part, whose diagonal bounds are known.
    if (r.visible.w > 0 && part.x == r.visible.x && part.y == r.visible.y && part.w == r.visible.w &&
        part.h == r.visible.h) {
      s.diagonalsKnown = true;
      s.diagonals = r.visibleDiagonals;
    }
  }
  return s;
}
PixelSource SourceOf(const ResourceRecord& r) { return SourceOf(r, SDL_Rect{0, 0, r.source.w, r.source.h}); }

bool BilinearFilter() { return backend.filter == SDL_ScaleModeLinear; }

// Software path: the part of an image worth drawing with this blend, in
// image coordinates. A blending draw of an image whose pixels never change
// skips the rows and columns around it that are wholly transparent;
// bilinear filtering keeps one pixel more for its neighbours.
SDL_Rect DrawnPart(const ResourceRecord& r, const PixelBlend& blend, bool bilinear) {
  const SDL_Rect whole{0, 0, r.source.w, r.source.h};
  if (blend.mode == PixelMode::COPY || !r.visibleKnown) return whole;
  if (!bilinear || r.visible.w == 0) return r.visible;
  const SDL_Rect grown{r.visible.x - 1, r.visible.y - 1, r.visible.w + 2, r.visible.h + 2};
  SDL_Rect part;
  SDL_IntersectRect(&grown, &whole, &part);
  return part;
}

// Draws an image at its own size with its top-left at (x, y).
int BlitImage(const ResourceRecord& r, int x, int y, const PixelBlend& blend) {
  if (!backend.softwareDrawing) return DrawTextureAt(r.texture, r.source, x, y, blend);
  const SDL_Rect part = DrawnPart(r, blend, false);
  RasterBlit(CurrentCanvas(), SourceOf(r, part), x + part.x, y + part.y, blend);
  return 0;
}

// Software path: draws an image through an affine map of its pixel coordinates.
void BlitImageTransformed(const ResourceRecord& r, PixelTransform map, const PixelBlend& blend) {
  const bool bilinear = BilinearFilter();
  const SDL_Rect part = DrawnPart(r, blend, bilinear);
  map.x0 += map.xu * part.x + map.xv * part.y;
  map.y0 += map.yu * part.x + map.yv * part.y;
  RasterBlitTransformed(CurrentCanvas(), SourceOf(r, part), map, bilinear, blend);
}

}  // namespace

int SetColorKey(int r, int g, int b) {
  backend.colorKeyR = static_cast<Uint8>(SDL_clamp(r, 0, 255));
  backend.colorKeyG = static_cast<Uint8>(SDL_clamp(g, 0, 255));
  backend.colorKeyB = static_cast<Uint8>(SDL_clamp(b, 0, 255));
  return 0;
}

int LoadImageFile(const char* path, bool) {
  int texture = LoadTexture(path);
  if (texture < 0) return -1;
  return AddImage(texture, SDL_Rect{0, 0, textures[texture].width, textures[texture].height}, false);
}

int LoadImageCells(const char* path, int count, int columns, int rows, int cellWidth, int cellHeight,
                   int* handles, bool) {
  if (!handles || count < 1) return -1;
  for (int i = 0; i < count; i++) handles[i] = -1;
  if (columns < 1 || rows < 1 || cellWidth < 1 || cellHeight < 1 || count > columns * rows) return -1;
  int texture = LoadTexture(path);
  if (texture < 0) return -1;
  const TextureRecord& t = textures[texture];
  if (columns * cellWidth > t.width || rows * cellHeight > t.height) {
    ReleaseTexture(texture);
    return -1;
  }
  for (int i = 0; i < count; i++) {
    textures[texture].users++;
    handles[i] = AddImage(texture, SDL_Rect{(i % columns) * cellWidth, (i / columns) * cellHeight, cellWidth, cellHeight},
                          false);
  }
  ReleaseTexture(texture);  // the loader's own use; the cells keep it alive
  return 0;
}

int CreateSubImage(int x, int y, int w, int h, int source) {
  ResourceRecord* src = FindDrawable(source);
  if (!src || w < 1 || h < 1 || x < 0 || y < 0 || x + w > src->source.w || y + h > src->source.h) return -1;
  textures[src->texture].users++;
  return AddImage(src->texture, SDL_Rect{src->source.x + x, src->source.y + y, w, h}, src->opaque);
}

int GetImageSize(int handle, int* w, int* h) {
  ResourceRecord* r = FindDrawable(handle);
  if (w) *w = r ? r->source.w : 0;
  if (h) *h = r ? r->source.h : 0;
  return r ? 0 : -1;
}

int DeleteAllImages() {
  for (int handle : LiveHandles()) {
    if (FindDrawable(handle)) DeleteHandle(handle);
  }
  return 0;
}

int DrawTextureAt(int texture, const SDL_Rect& source, int x, int y, const PixelBlend& blend) {
  if (backend.softwareDrawing) {
    RasterBlit(CurrentCanvas(), SourceOf(texture, source), x, y, blend);
    return 0;
  }
  SDL_Rect dst{x, y, source.w, source.h};
  return SDL_RenderCopy(backend.renderer, PrepareTexture(texture, blend), &source, &dst) == 0 ? 0 : -1;
}

namespace {

// Reports an image drawn upright at w x h with its top-left at (x, y).
void ReportUprightDraw(int handle, double x, double y, double w, double h) {
  if (imageDrawHook == nullptr) return;
  const double corners[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  ReportImageDraw(handle, corners);
}

}  // namespace

int DrawImage(int x, int y, int handle, bool transparent) {
  ResourceRecord* r = FindDrawable(handle);
  if (!r || !backend.started) return -1;
  ReportUprightDraw(handle, x, y, r->source.w, r->source.h);
  return BlitImage(*r, x, y, ImageBlend(*r, transparent));
}

int DrawImageStretched(int x1, int y1, int x2, int y2, int handle, bool transparent) {
  ResourceRecord* r = FindDrawable(handle);
  if (!r || !backend.started) return -1;
  ReportUprightDraw(handle, x1, y1, x2 - x1, y2 - y1);
  // A rectangle given right to left or bottom to top mirrors the image.
  int flip = SDL_FLIP_NONE;
  if (x2 < x1) {
    std::swap(x1, x2);
    flip |= SDL_FLIP_HORIZONTAL;
  }
  if (y2 < y1) {
    std::swap(y1, y2);
    flip |= SDL_FLIP_VERTICAL;
  }
  const PixelBlend blend = ImageBlend(*r, transparent);
  const int w = x2 - x1, h = y2 - y1;
  if (flip == SDL_FLIP_NONE && w == r->source.w && h == r->source.h) return BlitImage(*r, x1, y1, blend);
  if (backend.softwareDrawing) {
    // Mirrored on an axis, the source runs back from the far edge.
    const bool mirrorX = flip & SDL_FLIP_HORIZONTAL, mirrorY = flip & SDL_FLIP_VERTICAL;
    const double sx = static_cast<double>(w) / r->source.w, sy = static_cast<double>(h) / r->source.h;
    const PixelTransform map{mirrorX ? -sx : sx, 0.0, static_cast<double>(mirrorX ? x2 : x1),
                             0.0, mirrorY ? -sy : sy, static_cast<double>(mirrorY ? y2 : y1)};
    BlitImageTransformed(*r, map, blend);
    return 0;
  }
  SDL_Rect dst{x1, y1, w, h};
  SDL_Texture* texture = PrepareTexture(r->texture, blend);
  int result = flip == SDL_FLIP_NONE
                   ? SDL_RenderCopy(backend.renderer, texture, &r->source, &dst)
                   : SDL_RenderCopyEx(backend.renderer, texture, &r->source, &dst, 0.0, nullptr,
                                      static_cast<SDL_RendererFlip>(flip));
  return result == 0 ? 0 : -1;
}

int DrawImageRotated(double x, double y, double scale, double angle, int handle, bool transparent, bool mirrored) {
  ResourceRecord* r = FindDrawable(handle);
  if (!r || !backend.started) return -1;
  const PixelBlend blend = ImageBlend(*r, transparent);
  const double w = r->source.w, h = r->source.h;
  if (angle == 0.0 && scale == 1.0 && !mirrored) {
    // The common case, far cheaper than the general copy: the centre rounds
    // to the pixel grid the way the left edge is x - w / 2 for whole x.
    const int left = static_cast<int>(std::floor(x - w * 0.5 + 0.5));
    const int top = static_cast<int>(std::floor(y - h * 0.5 + 0.5));
    ReportUprightDraw(handle, left, top, w, h);
    return BlitImage(*r, left, top, blend);
  }
  if (imageDrawHook != nullptr) {
    const double c = std::cos(angle) * scale, s = std::sin(angle) * scale, m = mirrored ? -1.0 : 1.0;
    double corners[4][2];
    const double u[4] = {-0.5 * w, 0.5 * w, 0.5 * w, -0.5 * w}, v[4] = {-0.5 * h, -0.5 * h, 0.5 * h, 0.5 * h};
    for (int i = 0; i < 4; i++) {
      corners[i][0] = x + c * m * u[i] - s * v[i];
      corners[i][1] = y + s * m * u[i] + c * v[i];
    }
    ReportImageDraw(handle, corners);
  }
  if (backend.softwareDrawing) {
    // Mirrored first, then scaled and turned clockwise about the centre.
    const double c = std::cos(angle) * scale, s = std::sin(angle) * scale, m = mirrored ? -1.0 : 1.0;
    const PixelTransform map{c * m, -s, x - c * m * w * 0.5 + s * h * 0.5,
                             s * m, c,  y - s * m * w * 0.5 - c * h * 0.5};
    BlitImageTransformed(*r, map, blend);
    return 0;
  }
  SDL_FRect dst{static_cast<float>(x - w * scale * 0.5), static_cast<float>(y - h * scale * 0.5),
                static_cast<float>(w * scale), static_cast<float>(h * scale)};
  const double degrees = angle * (180.0 / std::numbers::pi);
  return SDL_RenderCopyExF(backend.renderer, PrepareTexture(r->texture, blend), &r->source, &dst, degrees, nullptr,
                           mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE) == 0
             ? 0
             : -1;
}

int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int handle, bool transparent) {
  ResourceRecord* r = FindDrawable(handle);
  if (!r || !backend.started) return -1;
  const double corners[4][2] = {{double(x1), double(y1)}, {double(x2), double(y2)}, {double(x3), double(y3)},
                                {double(x4), double(y4)}};
  ReportImageDraw(handle, corners);
  const PixelBlend blend = ImageBlend(*r, transparent);
  if (backend.softwareDrawing) {
    const double w = r->source.w, h = r->source.h;
    const PixelVertex top[3] = {{double(x1), double(y1), 0, 0}, {double(x2), double(y2), w, 0},
                                {double(x3), double(y3), w, h}};
    const PixelVertex bottom[3] = {top[0], top[2], {double(x4), double(y4), 0, h}};
    const PixelCanvas canvas = CurrentCanvas();
    RasterTriangle(canvas, SourceOf(*r), top, BilinearFilter(), blend);
    RasterTriangle(canvas, SourceOf(*r), bottom, BilinearFilter(), blend);
    return 0;
  }
  // Geometry takes its colour and strength from the vertices, so the tint goes there.
  SDL_Texture* texture = PrepareTexture(r->texture, PixelBlend{blend.mode, 255, 255, 255, 255});
  const TextureRecord& t = textures[r->texture];
  const float u0 = static_cast<float>(r->source.x) / t.width;
  const float v0 = static_cast<float>(r->source.y) / t.height;
  const float u1 = static_cast<float>(r->source.x + r->source.w) / t.width;
  const float v1 = static_cast<float>(r->source.y + r->source.h) / t.height;
  const SDL_Color color{blend.r, blend.g, blend.b, blend.alpha};
  const SDL_Vertex vertices[4] = {
      {{static_cast<float>(x1), static_cast<float>(y1)}, color, {u0, v0}},
      {{static_cast<float>(x2), static_cast<float>(y2)}, color, {u1, v0}},
      {{static_cast<float>(x3), static_cast<float>(y3)}, color, {u1, v1}},
      {{static_cast<float>(x4), static_cast<float>(y4)}, color, {u0, v1}},
  };
  static const int INDICES[6] = {0, 1, 2, 0, 2, 3};
  return SDL_RenderGeometry(backend.renderer, texture, vertices, 4, INDICES, 6) == 0 ? 0 : -1;
}
