// Loading images into textures and drawing them.
#include "platform/image.h"

#include <SDL_image.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/backend_state.h"
#include "platform/draw.h"
#include "platform/handles.h"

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

// Loads a file into a texture with one user; returns the texture index or -1.
int LoadTexture(const char* path) {
  if (!backend.started) return -1;
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, bytes) || bytes.empty()) return -1;
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (!loaded) return -1;
  ApplyColorKey(loaded);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) return -1;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(backend.renderer, argb);
  SDL_FreeSurface(argb);
  if (!texture) return -1;
  return AddTexture(texture);
}

int AddImage(int texture, const SDL_Rect& source, bool opaque) {
  ResourceRecord r{};
  r.kind = ResourceKind::IMAGE;
  r.opaque = opaque;
  r.texture = texture;
  r.source = source;
  r.channel = -1;
  return AddResource(r);
}

// Sets blend, strength, tint and filter of the texture for one draw.
SDL_Texture* PrepareTexture(const ResourceRecord& r, bool transparent, bool useTint = true) {
  TextureRecord& t = textures[r.texture];
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  Uint8 alpha = 255;
  if (backend.blendMode == BLEND_NONE) {
    if (!transparent || r.opaque) mode = SDL_BLENDMODE_NONE;
  } else {
    mode = backend.blendMode == BLEND_ADD ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    alpha = static_cast<Uint8>(backend.blendParam);
  }
  SDL_SetTextureBlendMode(t.texture, mode);
  SDL_SetTextureAlphaMod(t.texture, alpha);
  if (useTint) {
    SDL_SetTextureColorMod(t.texture, backend.tintR, backend.tintG, backend.tintB);
  } else {
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
  }
  if (t.scaleMode != backend.filter) {
    SDL_SetTextureScaleMode(t.texture, backend.filter);
    t.scaleMode = backend.filter;
  }
  return t.texture;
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
  for (size_t i = 1; i < resources.size(); i++) {
    if (resources[i].kind == ResourceKind::IMAGE || resources[i].kind == ResourceKind::DRAW_TARGET) {
      DeleteHandle(static_cast<int>(i));
    }
  }
  return 0;
}

int DrawImage(int x, int y, int handle, bool transparent) {
  ResourceRecord* r = FindDrawable(handle);
  if (!r || !backend.started) return -1;
  SDL_Rect dst{x, y, r->source.w, r->source.h};
  return SDL_RenderCopy(backend.renderer, PrepareTexture(*r, transparent), &r->source, &dst) == 0 ? 0 : -1;
}

int DrawImageStretched(int x1, int y1, int x2, int y2, int handle, bool transparent) {
  ResourceRecord* r = FindDrawable(handle);
  if (!r || !backend.started) return -1;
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
  SDL_Rect dst{x1, y1, x2 - x1, y2 - y1};
  SDL_Texture* texture = PrepareTexture(*r, transparent);
  int result = flip == SDL_FLIP_NONE
                   ? SDL_RenderCopy(backend.renderer, texture, &r->source, &dst)
                   : SDL_RenderCopyEx(backend.renderer, texture, &r->source, &dst, 0.0, nullptr,
                                      static_cast<SDL_RendererFlip>(flip));
  return result == 0 ? 0 : -1;
}

int DrawImageRotated(double x, double y, double scale, double angle, int handle, bool transparent, bool mirrored) {
  ResourceRecord* r = FindDrawable(handle);
  if (!r || !backend.started) return -1;
  SDL_Texture* texture = PrepareTexture(*r, transparent);
  if (angle == 0.0 && scale == 1.0 && !mirrored) {
    // The common case, far cheaper than the general copy: the centre rounds
    // to the pixel grid the way the left edge is x - w / 2 for whole x.
    SDL_Rect dst{static_cast<int>(std::floor(x - r->source.w * 0.5 + 0.5)),
                 static_cast<int>(std::floor(y - r->source.h * 0.5 + 0.5)), r->source.w, r->source.h};
    return SDL_RenderCopy(backend.renderer, texture, &r->source, &dst) == 0 ? 0 : -1;
  }
  const double w = r->source.w * scale, h = r->source.h * scale;
  SDL_FRect dst{static_cast<float>(x - w * 0.5), static_cast<float>(y - h * 0.5), static_cast<float>(w),
                static_cast<float>(h)};
  const double degrees = angle * (180.0 / std::numbers::pi);
  return SDL_RenderCopyExF(backend.renderer, texture, &r->source, &dst, degrees, nullptr,
                           mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE) == 0
             ? 0
             : -1;
}

int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int handle, bool transparent) {
  ResourceRecord* r = FindDrawable(handle);
  if (!r || !backend.started) return -1;
  // Geometry takes its colour from the vertices, so the tint goes there.
  SDL_Texture* texture = PrepareTexture(*r, transparent, false);
  SDL_SetTextureAlphaMod(texture, 255);
  const TextureRecord& t = textures[r->texture];
  const float u0 = static_cast<float>(r->source.x) / t.width;
  const float v0 = static_cast<float>(r->source.y) / t.height;
  const float u1 = static_cast<float>(r->source.x + r->source.w) / t.width;
  const float v1 = static_cast<float>(r->source.y + r->source.h) / t.height;
  const Uint8 alpha = backend.blendMode == BLEND_NONE ? 255 : static_cast<Uint8>(backend.blendParam);
  const SDL_Color color{backend.tintR, backend.tintG, backend.tintB, alpha};
  const SDL_Vertex vertices[4] = {
      {{static_cast<float>(x1), static_cast<float>(y1)}, color, {u0, v0}},
      {{static_cast<float>(x2), static_cast<float>(y2)}, color, {u1, v0}},
      {{static_cast<float>(x3), static_cast<float>(y3)}, color, {u1, v1}},
      {{static_cast<float>(x4), static_cast<float>(y4)}, color, {u0, v1}},
  };
  static const int INDICES[6] = {0, 1, 2, 0, 2, 3};
  return SDL_RenderGeometry(backend.renderer, texture, vertices, 4, INDICES, 6) == 0 ? 0 : -1;
}
