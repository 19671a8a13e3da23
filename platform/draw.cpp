// Drawing state, boxes, lines and text in the default font, through the
// renderer on the hardware path or with the software rasterizer.
#include "platform/draw.h"

#include <SDL_ttf.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>

#include "platform/backend_state.h"

namespace {

// Where Debian's fonts-ipafont-gothic puts IPA Gothic (the second is the
// alternatives link it registers). A system file, not game data, so it is
// opened directly rather than through the stream table.
const char* const FONT_PATHS[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};

struct FontSettings {
  int size = 16;
  int thickness = 6;
  int style = FONT_STYLE_ANTIALIASED;
};
// Changed only through the three setters below, each of which bumps fontGeneration; a write that
// skips the bump would leave the old font and the cached texts in use.
FontSettings fontSettings;
TTF_Font* font = nullptr;
int fontGeneration = 1;  // changes whenever the settings change
// The fontGeneration the open font was made for. It starts one behind, and FreeTextResources sets
// it back to 0.
int fontOpenedGeneration = 0;

// Rendered strings, white, kept so that texts drawn every frame are rendered once.
constexpr int TEXT_CACHE_SIZE = 64;
// A slot counts as a hit only when both its string and its generation match. Entries of an older
// generation keep their texture until the slot comes round again or FreeTextResources runs.
struct CachedText {
  std::string utf8;
  int generation = 0;
  int texture = -1;  // index into textures, -1 for an empty slot
  int width = 0, height = 0;
};
CachedText textCache[TEXT_CACHE_SIZE];
// The slot the next rendering overwrites, going round the table in order; a hit does not protect a
// slot from its turn.
int textCacheNext = 0;

// The value iconv_open returns on failure doubles as "not opened yet", so ToUtf8 tries again on
// each call until it succeeds.
iconv_t shiftJisToUtf8 = reinterpret_cast<iconv_t>(-1);

// How a box or line blends: the blend mode with its strength, never tinted.
PixelBlend ShapeBlend() {
  if (backend.blendMode == BLEND_NONE) return PixelBlend{PixelMode::COPY, 255, 255, 255, 255};
  return PixelBlend{backend.blendMode == BLEND_ADD ? PixelMode::ADD : PixelMode::BLEND,
                    static_cast<Uint8>(backend.blendParam), 255, 255, 255};
}

// Hardware path: the renderer's colour and blend for a shape.
SDL_Color SetRendererColor(unsigned int color, const PixelBlend& blend) {
  // The casts keep the low byte of each shift: 0x123456 gives 0x12, 0x34 and 0x56, and anything
  // above bit 23 is dropped.
  const SDL_Color c{static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8), static_cast<Uint8>(color),
                    blend.alpha};
  SDL_SetRenderDrawBlendMode(backend.renderer, ToSdlBlendMode(blend.mode));
  SDL_SetRenderDrawColor(backend.renderer, c.r, c.g, c.b, c.a);
  return c;
}

// Opens the font lazily: setters only bump the generation, so several changes in a row cost one
// reopening at the next use. The returned pointer is dead once a later call reopens the font. If
// no path opens, font stays null and the next call tries again.
TTF_Font* CurrentFont() {
  if (font && fontOpenedGeneration == fontGeneration) return font;
  if (font) TTF_CloseFont(font);
  font = nullptr;
  for (const char* path : FONT_PATHS) {
    font = TTF_OpenFont(path, fontSettings.size);
    if (font) break;
  }
  if (!font) return nullptr;
  TTF_SetFontStyle(font, fontSettings.thickness >= 7 ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  fontOpenedGeneration = fontGeneration;
  return font;
}

// Shift-JIS (CP932) to UTF-8; a byte that is not valid Shift-JIS becomes '?'.
std::string ToUtf8(const char* text) {
  if (shiftJisToUtf8 == reinterpret_cast<iconv_t>(-1)) shiftJisToUtf8 = iconv_open("UTF-8", "CP932");
  std::string out;
  if (shiftJisToUtf8 == reinterpret_cast<iconv_t>(-1)) return text;
  // The descriptor is kept between calls, so it is put back to its initial state before each
  // string.
  iconv(shiftJisToUtf8, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(text);
  size_t inLeft = std::char_traits<char>::length(text);
  char buffer[256];
  // Each pass converts what fits in the buffer, and iconv itself advances in and inLeft. 600 ASCII
  // characters come out in passes of 256, 256 and 88.
  while (inLeft > 0) {
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    size_t r = iconv(shiftJisToUtf8, &in, &inLeft, &o, &oLeft);
    out.append(buffer, o - buffer);
    // E2BIG only means the buffer is full, so the loop goes on from where iconv stopped. Other
    // failures, including a lead byte cut off by the end of the string, cost one byte and one '?',
    // so the loop still moves forward.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out += '?';
      in++;
      inLeft--;
      iconv(shiftJisToUtf8, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

// The text colour is not part of the key, since the rendering is white and gets its colour when
// drawn. The result points into textCache, so use it before the next call, which may overwrite
// that slot.
const CachedText* RenderText(const std::string& utf8) {
  for (const CachedText& c : textCache) {
    if (c.texture >= 0 && c.generation == fontGeneration && c.utf8 == utf8) return &c;
  }
  TTF_Font* f = CurrentFont();
  if (!f) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = fontSettings.style == FONT_STYLE_ANTIALIASED ? TTF_RenderUTF8_Blended(f, utf8.c_str(), white)
                                                                     : TTF_RenderUTF8_Solid(f, utf8.c_str(), white);
  if (!surface) return nullptr;
  const int texture = AddSurfaceTexture(surface);
  const int width = surface->w, height = surface->h;
  SDL_FreeSurface(surface);
  // Failures return before a slot is chosen, so they push no cached text out.
  if (texture < 0) return nullptr;
  CachedText& slot = textCache[textCacheNext];
  textCacheNext = (textCacheNext + 1) % TEXT_CACHE_SIZE;
  ReleaseTexture(slot.texture);
  slot = CachedText{utf8, fontGeneration, texture, width, height};
  return &slot;
}

}  // namespace

// The settings and the iconv descriptor survive this; the next text drawn or measured opens the
// font again.
void FreeTextResources() {
  for (CachedText& c : textCache) {
    ReleaseTexture(c.texture);
    c = CachedText{};
  }
  if (font) TTF_CloseFont(font);
  font = nullptr;
  fontOpenedGeneration = 0;
}

int SetBlendMode(int mode, int param) {
  if (mode != BLEND_NONE && mode != BLEND_ALPHA && mode != BLEND_ADD) return -1;
  backend.blendMode = mode;
  backend.blendParam = SDL_clamp(param, 0, 255);
  return 0;
}

int SetDrawTint(int r, int g, int b) {
  // Clamped before the cast, which would otherwise wrap: 300 would turn into 44.
  backend.tintR = static_cast<Uint8>(SDL_clamp(r, 0, 255));
  backend.tintG = static_cast<Uint8>(SDL_clamp(g, 0, 255));
  backend.tintB = static_cast<Uint8>(SDL_clamp(b, 0, 255));
  return 0;
}

int DrawRect(int x1, int y1, int x2, int y2, unsigned int color, bool filled) {
  if (!backend.started) return -1;
  // An empty or inverted box counts as success and draws nothing.
  if (x2 <= x1 || y2 <= y1) return 0;
  const PixelBlend blend = ShapeBlend();
  const SDL_Rect rect{x1, y1, x2 - x1, y2 - y1};
  if (!backend.softwareDrawing) {
    SetRendererColor(color, blend);
    return (filled ? SDL_RenderFillRect(backend.renderer, &rect) : SDL_RenderDrawRect(backend.renderer, &rect)) == 0
               ? 0
               : -1;
  }
  const PixelCanvas canvas = CurrentCanvas();
  if (filled) {
    RasterFillRect(canvas, rect, color, blend);
    return 0;
  }
  // The outline as four boxes that do not overlap, so that a blend touches each pixel once.
  const SDL_Rect edges[4] = {{rect.x, rect.y, rect.w, 1},
                             {rect.x, y2 - 1, rect.w, rect.h > 1 ? 1 : 0},
                             {rect.x, rect.y + 1, 1, rect.h - 2},
                             {x2 - 1, rect.y + 1, rect.w > 1 ? 1 : 0, rect.h - 2}};
  // The top and bottom rows own the corners. A 10 x 5 box takes 10 + 10 + 3 + 3 = 26 pixels, its
  // whole border with none counted twice.
  for (const SDL_Rect& edge : edges) RasterFillRect(canvas, edge, color, blend);
  return 0;
}

int DrawLineSegment(int x1, int y1, int x2, int y2, unsigned int color, int thickness) {
  if (!backend.started) return -1;
  const PixelBlend blend = ShapeBlend();
  if (thickness <= 1) {
    if (backend.softwareDrawing) {
      RasterLine(CurrentCanvas(), x1, y1, x2, y2, color, blend);
      return 0;
    }
    SetRendererColor(color, blend);
    return SDL_RenderDrawLine(backend.renderer, x1, y1, x2, y2) == 0 ? 0 : -1;
  }
  // A thick line is a quad around the segment.
  const double dx = x2 - x1, dy = y2 - y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  // A segment of no length has no direction to build the quad from, and the division below would
  // be by zero.
  if (length == 0.0) return 0;
  // The segment's normal, scaled to half the thickness. From (0, 0) to (10, 0) at thickness 4 it
  // is (0, 2), so the quad's corners are (0, 2), (10, 2), (10, -2) and (0, -2).
  const double nx = -dy / length * thickness * 0.5, ny = dx / length * thickness * 0.5;
  const double corners[4][2] = {{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}};
  // Two triangles that share the diagonal from corner 0 to corner 2; both drawing paths use them.
  static const int INDICES[6] = {0, 1, 2, 0, 2, 3};
  if (backend.softwareDrawing) {
    // Drawn as a one-pixel source of the colour.
    const Uint32 pixel = 0xFF000000u | (color & 0xFFFFFFu);
    const PixelSource source{&pixel, 1, 1, 1};
    const PixelCanvas canvas = CurrentCanvas();
    for (int t = 0; t < 6; t += 3) {
      PixelVertex triangle[3];
      for (int i = 0; i < 3; i++) triangle[i] = {corners[INDICES[t + i]][0], corners[INDICES[t + i]][1], 0, 0};
      RasterTriangle(canvas, source, triangle, false, blend);
    }
    return 0;
  }
  // SDL_RenderGeometry takes its colours from the vertices, so the colour returned here goes into
  // each of them.
  const SDL_Color c = SetRendererColor(color, blend);
  SDL_Vertex v[4];
  for (int i = 0; i < 4; i++) {
    v[i] = SDL_Vertex{{static_cast<float>(corners[i][0]), static_cast<float>(corners[i][1])}, c, {0, 0}};
  }
  return SDL_RenderGeometry(backend.renderer, nullptr, v, 4, INDICES, 6) == 0 ? 0 : -1;
}

int SetDefaultFontSize(int size) {
  // A refused size leaves the generation alone, so the open font and the cached texts stay usable.
  if (size < 1) return -1;
  fontSettings.size = size;
  fontGeneration++;
  return 0;
}

int SetDefaultFontWeight(int thickness) {
  fontSettings.thickness = SDL_clamp(thickness, 0, 9);
  // Bumped even when the value is unchanged, so each call makes the cached texts render anew.
  fontGeneration++;
  return 0;
}

int SetDefaultFontStyle(int style) {
  // Any value other than FONT_STYLE_NORMAL selects antialiasing. The style only decides which
  // SDL_ttf function RenderText calls.
  fontSettings.style = style == FONT_STYLE_NORMAL ? FONT_STYLE_NORMAL : FONT_STYLE_ANTIALIASED;
  fontGeneration++;
  return 0;
}

int DrawTextAt(int x, int y, const char* text, unsigned int color, unsigned int) {
  if (!backend.started || !text) return -1;
  if (!*text) return 0;
  const CachedText* t = RenderText(ToUtf8(text));
  if (!t) return -1;
  // Text always blends its antialiased edges; the colour is the modulation of the white rendering.
  const PixelBlend blend{backend.blendMode == BLEND_ADD ? PixelMode::ADD : PixelMode::BLEND,
                         static_cast<Uint8>(backend.blendMode == BLEND_NONE ? 255 : backend.blendParam),
                         static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8), static_cast<Uint8>(color)};
  return DrawTextureAt(t->texture, SDL_Rect{0, 0, t->width, t->height}, x, y, blend);
}

ImageDrawHook imageDrawHook = nullptr;

void SetImageDrawHook(ImageDrawHook hook) { imageDrawHook = hook; }

void ReportImageDrawTo(ImageDrawHook hook, int handle, const double (&corners)[4][2]) {
  // Target and blend are read from the backend now, so a draw must report before either changes.
  // The report is a local, and the hook's reference to it ends with the call.
  ImageDrawReport report{handle, backend.drawTarget, backend.blendMode, backend.blendParam, {}};
  for (int i = 0; i < 4; i++) {
    report.corners[i][0] = corners[i][0];
    report.corners[i][1] = corners[i][1];
  }
  hook(report);
}

bool ReadImagePixels(int handle, std::vector<unsigned int>& pixels, int& w, int& h) {
  const ResourceRecord* r = FindResource(handle, ResourceKind::IMAGE);
  if (!r || !backend.softwareDrawing) return false;
  RasterFlush();
  const TextureRecord& t = textures[r->texture];
  w = r->source.w;
  h = r->source.h;
  pixels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; y++) {
    // Rows lie t.width apart, not w, because the image may be a cell of a larger texture. With a
    // texture 64 wide and source at (16, 8), row 2 starts at (8 + 2) * 64 + 16 = 656.
    const Uint32* row = t.pixels.data() + static_cast<ptrdiff_t>(r->source.y + y) * t.width + r->source.x;
    std::copy(row, row + w, pixels.begin() + static_cast<ptrdiff_t>(y) * w);
  }
  return true;
}

std::string GetImageFile(int handle) {
  const ResourceRecord* r = FindResource(handle, ResourceKind::IMAGE);
  return r ? textures[r->texture].file : std::string();
}

int GetTextWidth(const char* text) {
  if (!backend.started || !text || !*text) return 0;
  TTF_Font* f = CurrentFont();
  int w = 0, h = 0;
  // Measures the converted string, so a '?' put in for a bad byte counts towards the width.
  // Nothing is rendered or cached.
  if (!f || TTF_SizeUTF8(f, ToUtf8(text).c_str(), &w, &h) != 0) return 0;
  return w;
}
