// Drawing state, boxes, lines and text in the default font.
#include "platform/draw.h"

#include <SDL_ttf.h>
#include <iconv.h>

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
FontSettings fontSettings;
TTF_Font* font = nullptr;
int fontGeneration = 1;  // changes whenever the settings change
int fontOpenedGeneration = 0;

// Rendered strings, white, kept so that texts drawn every frame are rendered once.
constexpr int TEXT_CACHE_SIZE = 64;
struct CachedText {
  std::string utf8;
  int generation;
  SDL_Texture* texture;
  int width, height;
};
CachedText textCache[TEXT_CACHE_SIZE];
int textCacheNext = 0;

iconv_t shiftJisToUtf8 = reinterpret_cast<iconv_t>(-1);

void SetDrawColorWithBlend(unsigned int color) {
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  Uint8 alpha = 255;
  if (backend.blendMode != BLEND_NONE) {
    mode = backend.blendMode == BLEND_ADD ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    alpha = static_cast<Uint8>(backend.blendParam);
  }
  SDL_SetRenderDrawBlendMode(backend.renderer, mode);
  SDL_SetRenderDrawColor(backend.renderer, static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8),
                         static_cast<Uint8>(color), alpha);
}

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
  iconv(shiftJisToUtf8, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(text);
  size_t inLeft = std::char_traits<char>::length(text);
  char buffer[256];
  while (inLeft > 0) {
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    size_t r = iconv(shiftJisToUtf8, &in, &inLeft, &o, &oLeft);
    out.append(buffer, o - buffer);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out += '?';
      in++;
      inLeft--;
      iconv(shiftJisToUtf8, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

const CachedText* RenderText(const std::string& utf8) {
  for (const CachedText& c : textCache) {
    if (c.texture && c.generation == fontGeneration && c.utf8 == utf8) return &c;
  }
  TTF_Font* f = CurrentFont();
  if (!f) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = fontSettings.style == FONT_STYLE_ANTIALIASED ? TTF_RenderUTF8_Blended(f, utf8.c_str(), white)
                                                                     : TTF_RenderUTF8_Solid(f, utf8.c_str(), white);
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(backend.renderer, surface);
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  CachedText& slot = textCache[textCacheNext];
  textCacheNext = (textCacheNext + 1) % TEXT_CACHE_SIZE;
  if (slot.texture) SDL_DestroyTexture(slot.texture);
  slot = CachedText{utf8, fontGeneration, texture, 0, 0};
  SDL_QueryTexture(texture, nullptr, nullptr, &slot.width, &slot.height);
  return &slot;
}

}  // namespace

void FreeTextResources() {
  for (CachedText& c : textCache) {
    if (c.texture) SDL_DestroyTexture(c.texture);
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
  backend.tintR = static_cast<Uint8>(SDL_clamp(r, 0, 255));
  backend.tintG = static_cast<Uint8>(SDL_clamp(g, 0, 255));
  backend.tintB = static_cast<Uint8>(SDL_clamp(b, 0, 255));
  return 0;
}

int DrawRect(int x1, int y1, int x2, int y2, unsigned int color, bool filled) {
  if (!backend.started) return -1;
  if (x2 <= x1 || y2 <= y1) return 0;
  SetDrawColorWithBlend(color);
  SDL_Rect rect{x1, y1, x2 - x1, y2 - y1};
  return (filled ? SDL_RenderFillRect(backend.renderer, &rect) : SDL_RenderDrawRect(backend.renderer, &rect)) == 0
             ? 0
             : -1;
}

int DrawLineSegment(int x1, int y1, int x2, int y2, unsigned int color, int thickness) {
  if (!backend.started) return -1;
  SetDrawColorWithBlend(color);
  if (thickness <= 1) return SDL_RenderDrawLine(backend.renderer, x1, y1, x2, y2) == 0 ? 0 : -1;
  // A thick line is a quad around the segment.
  const double dx = x2 - x1, dy = y2 - y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0.0) return 0;
  const float nx = static_cast<float>(-dy / length * thickness * 0.5);
  const float ny = static_cast<float>(dx / length * thickness * 0.5);
  Uint8 r, g, b, a;
  SDL_GetRenderDrawColor(backend.renderer, &r, &g, &b, &a);
  const SDL_Color c{r, g, b, a};
  const SDL_Vertex v[4] = {{{x1 + nx, y1 + ny}, c, {0, 0}},
                           {{x2 + nx, y2 + ny}, c, {0, 0}},
                           {{x2 - nx, y2 - ny}, c, {0, 0}},
                           {{x1 - nx, y1 - ny}, c, {0, 0}}};
  static const int INDICES[6] = {0, 1, 2, 0, 2, 3};
  return SDL_RenderGeometry(backend.renderer, nullptr, v, 4, INDICES, 6) == 0 ? 0 : -1;
}

int SetDefaultFontSize(int size) {
  if (size < 1) return -1;
  fontSettings.size = size;
  fontGeneration++;
  return 0;
}

int SetDefaultFontWeight(int thickness) {
  fontSettings.thickness = SDL_clamp(thickness, 0, 9);
  fontGeneration++;
  return 0;
}

int SetDefaultFontStyle(int style) {
  fontSettings.style = style == FONT_STYLE_NORMAL ? FONT_STYLE_NORMAL : FONT_STYLE_ANTIALIASED;
  fontGeneration++;
  return 0;
}

int DrawTextAt(int x, int y, const char* text, unsigned int color, unsigned int) {
  if (!backend.started || !text) return -1;
  if (!*text) return 0;
  const CachedText* t = RenderText(ToUtf8(text));
  if (!t) return -1;
  SDL_BlendMode mode = backend.blendMode == BLEND_ADD ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  SDL_SetTextureBlendMode(t->texture, mode);
  SDL_SetTextureAlphaMod(t->texture, backend.blendMode == BLEND_NONE ? 255 : static_cast<Uint8>(backend.blendParam));
  SDL_SetTextureColorMod(t->texture, static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8),
                         static_cast<Uint8>(color));
  SDL_Rect dst{x, y, t->width, t->height};
  return SDL_RenderCopy(backend.renderer, t->texture, nullptr, &dst) == 0 ? 0 : -1;
}

int GetTextWidth(const char* text) {
  if (!backend.started || !text || !*text) return 0;
  TTF_Font* f = CurrentFont();
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, ToUtf8(text).c_str(), &w, &h) != 0) return 0;
  return w;
}
