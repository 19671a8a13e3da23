/*
 * Draws text onto a canvas by letting SDL_ttf render it in white and using the resulting alpha as
 * coverage for the wanted colour. Opening picks one font file per face; the fonts themselves are
 * opened on first use for each face and size, then kept until closing. One mutex guards the paths,
 * the cache and the rendering, so the fonts must be opened before drawing.
 */
#include "tools/text_render.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

namespace {

std::mutex fontMutex;
std::map<std::pair<int, int>, TTF_Font*> openFonts;  // (face, size) -> font
// Indexed by the numeric value of FontFace, so the order filled in OpenTextFonts must follow the
// enum.
std::string facePaths[3];

// Debian's font packages; the first file found serves each face.
const char* const SANS_CANDIDATES[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};
const char* const MONO_CANDIDATES[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};
const char* const JAPANESE_CANDIDATES[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

template <size_t N>
std::string FirstExisting(const char* const (&paths)[N]) {
  for (const char* p : paths) {
    // With an error_code, a path that cannot be checked counts as absent instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return p;
  }
  return {};
}

// The caller must hold fontMutex. A failed open is cached as null too, so that face and size is
// not tried again until CloseTextFonts empties the map.
TTF_Font* FontFor(FontFace face, int size) {
  auto key = std::make_pair(static_cast<int>(face), size);
  auto it = openFonts.find(key);
  if (it != openFonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(facePaths[static_cast<int>(face)].c_str(), size);
  if (font) TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
  openFonts[key] = font;
  return font;
}

// Copies a rendered text surface onto the canvas, its alpha as coverage.
void BlitText(SDL_Surface* text, Canvas& canvas, int x, int y, Rgb color) {
  // The fixed format puts alpha in the top byte of each pixel, which the shift by 24 below relies
  // on.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return;
  for (int sy = 0; sy < argb->h; ++sy) {
    // Pitch counts bytes and may include padding, so the row is found in bytes before the cast to
    // pixels.
    const Uint32* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + sy * argb->pitch);
    for (int sx = 0; sx < argb->w; ++sx) {
      Uint8 a = static_cast<Uint8>(row[sx] >> 24);
      if (a == 0) continue;
      // Keyed images have no alpha: keep only the solid part of the glyph.
      if (canvas.keyed && a < 96) continue;
      // On a keyed canvas alpha 95 is dropped and 96 is written as 255; elsewhere both blend at
      // their own value.
      PutPixel(canvas, x + sx, y + sy, color, canvas.keyed ? 255 : a);
    }
  }
  SDL_FreeSurface(argb);
}

}  // namespace

bool OpenTextFonts() {
  std::lock_guard<std::mutex> lock(fontMutex);
  if (!TTF_WasInit() && TTF_Init() != 0) return false;
  facePaths[0] = FirstExisting(SANS_CANDIDATES);
  facePaths[1] = FirstExisting(MONO_CANDIDATES);
  facePaths[2] = FirstExisting(JAPANESE_CANDIDATES);
  return !facePaths[0].empty() && !facePaths[1].empty() && !facePaths[2].empty();
}

void CloseTextFonts() {
  std::lock_guard<std::mutex> lock(fontMutex);
  // Fonts have to be closed before TTF_Quit, and the map emptied so that a later open cannot hand
  // out freed pointers.
  for (auto& entry : openFonts)
    if (entry.second) TTF_CloseFont(entry.second);
  openFonts.clear();
  if (TTF_WasInit()) TTF_Quit();
}

int DrawText(Canvas& canvas, const std::string& text, int x, int y, int pixelSize, Rgb color,
             FontFace face, bool centred) {
  if (text.empty()) return 0;
  std::lock_guard<std::mutex> lock(fontMutex);
  TTF_Font* font = FontFor(face, pixelSize);
  if (!font) return 0;
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), white);
  if (!rendered) return 0;
  int w = rendered->w;
  // Centring moves x only: a width of 41 at x = 100 starts at 80, while y stays the top edge.
  BlitText(rendered, canvas, centred ? x - w / 2 : x, y, color);
  SDL_FreeSurface(rendered);
  return w;
}

void DrawGlyphCell(Canvas& canvas, char character, int cellX, int cellY, int cellWidth,
                   int cellHeight, int pixelSize, Rgb color, Rgb outlineColor, int outline) {
  char text[2] = {character, 0};
  std::lock_guard<std::mutex> lock(fontMutex);
  TTF_Font* font = FontFor(FontFace::MONO_BOLD, pixelSize);
  if (!font) return;
  SDL_Color white{255, 255, 255, 255};
  auto place = [&](SDL_Surface* s, Rgb c) {
    // Centre the glyph's box in the cell.
    int x = cellX + (cellWidth - s->w) / 2;
    // A glyph 20 high in a cell of 32 starts 6 down; one larger than the cell hangs over its
    // edges.
    int y = cellY + (cellHeight - s->h) / 2;
    BlitText(s, canvas, x, y, c);
  };
  // The outline goes first so that the plain glyph covers its middle.
  if (outline > 0) {
    TTF_SetFontOutline(font, outline);
    if (SDL_Surface* s = TTF_RenderText_Blended(font, text, white)) {
      place(s, outlineColor);
      SDL_FreeSurface(s);
    }
    // The font is shared through the cache, so an outline left set would show up in later text of
    // this face and size.
    TTF_SetFontOutline(font, 0);
  }
  if (SDL_Surface* s = TTF_RenderText_Blended(font, text, white)) {
    // An outlined rendering is larger by the outline on each side; the plain
    // glyph centred in the same cell lines up with it.
    place(s, color);
    SDL_FreeSurface(s);
  }
}
