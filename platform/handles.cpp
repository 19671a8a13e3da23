// The one handle numbering of images, draw targets and sounds, and the
// textures (hardware or pixel arrays) beneath the images.
#include "platform/handles.h"

#include <climits>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/backend_state.h"
#include "platform/window.h"

std::vector<ResourcePageEntry> resourcePages;
std::vector<TextureRecord> textures;

namespace {

// The next handle to hand out; 0 is never a handle, so 0 stays "none".
int nextHandle = 1;

}  // namespace

int AddResource(const ResourceRecord& record) {
  if (nextHandle == INT_MAX) return -1;
  const int handle = nextHandle++;
  const int number = handle >> RESOURCE_PAGE_BITS;
  // The newest page has the highest number: a new one goes at the end.
  if (resourcePages.empty() || resourcePages.back().number != number) {
    resourcePages.push_back({number, std::make_unique<ResourcePage>()});  // every record zeroed: FREE
  }
  ResourcePage& page = *resourcePages.back().page;
  page.records[handle & (RESOURCE_PAGE_SIZE - 1)] = record;
  page.live += 1;
  return handle;
}

std::vector<int> LiveHandles() {
  std::vector<int> handles;
  for (const ResourcePageEntry& e : resourcePages) {
    for (int i = 0; i < RESOURCE_PAGE_SIZE; i++) {
      if (e.page->records[i].kind != ResourceKind::FREE) handles.push_back((e.number << RESOURCE_PAGE_BITS) + i);
    }
  }
  return handles;
}

namespace {

// The table grows by moving its records, so the pixels kept draws point into stay where they are.
static_assert(std::is_nothrow_move_constructible_v<TextureRecord>);

int StoreTexture(TextureRecord&& record) {
  // Texture slots (unlike handles) are reused; nothing outside sees them.
  for (size_t i = 0; i < textures.size(); i++) {
    if (textures[i].users == 0) {
      textures[i] = std::move(record);
      return static_cast<int>(i);
    }
  }
  textures.push_back(std::move(record));
  return static_cast<int>(textures.size() - 1);
}

}  // namespace

int AddTexture(SDL_Texture* texture) {
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  return StoreTexture(TextureRecord{texture, {}, w, h, 1, SDL_ScaleModeNearest, false, {}, 0});
}

int AddPixelTexture(int w, int h, PixelArray&& pixels) {
  return StoreTexture(TextureRecord{nullptr, std::move(pixels), w, h, 1, SDL_ScaleModeNearest, false, {}, 0});
}

int AddSurfaceTexture(SDL_Surface* surface) {
  if (!backend.softwareDrawing) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(backend.renderer, surface);
    return texture ? AddTexture(texture) : -1;
  }
  SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? surface
                          : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return -1;
  PixelArray pixels(static_cast<size_t>(argb->w) * argb->h);
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; y++) {
    std::memcpy(pixels.data() + static_cast<size_t>(y) * argb->w, static_cast<const Uint8*>(argb->pixels) + y * argb->pitch,
                static_cast<size_t>(argb->w) * sizeof(Uint32));
  }
  SDL_UnlockSurface(argb);
  const int w = argb->w, h = argb->h;
  if (argb != surface) SDL_FreeSurface(argb);
  const int index = AddPixelTexture(w, h, std::move(pixels));
  textures[index].fixedPixels = true;
  return index;
}

void ReleaseTexture(int index) {
  if (index < 0 || index >= static_cast<int>(textures.size()) || textures[index].users <= 0) return;
  if (--textures[index].users == 0) {
    RasterFlush();  // a kept draw may still read these pixels
    if (textures[index].texture) SDL_DestroyTexture(textures[index].texture);
    textures[index].texture = nullptr;
    PixelArray().swap(textures[index].pixels);
    textures[index].file.clear();
  }
}

int DeleteHandle(int handle) {
  ResourceRecord* r = FindLiveRecord(handle);
  if (!r) return -1;
  switch (r->kind) {
    case ResourceKind::FREE:  // not live: refused above
      break;
    case ResourceKind::SOUND:
      FreeSoundResource(*r);
      break;
    case ResourceKind::DRAW_TARGET:
      if (backend.drawTarget == handle) SetDrawTarget(DRAW_TARGET_BACK_BUFFER);
      ReleaseTexture(r->texture);
      break;
    case ResourceKind::IMAGE:
      ReleaseTexture(r->texture);
      break;
  }
  *r = ResourceRecord{};
  r->kind = ResourceKind::FREE;
  // The page's last live record takes the page with it.
  ResourcePageEntry* entry = FindResourcePage(handle);
  if (--entry->page->live == 0) resourcePages.erase(resourcePages.begin() + (entry - resourcePages.data()));
  return 0;
}

int IsHandleValid(int handle) { return FindLiveRecord(handle) != nullptr; }

int CountLiveHandles() {
  int live = 0;
  for (const ResourcePageEntry& e : resourcePages) live += e.page->live;
  return live;
}

int CountHandleRecords() { return static_cast<int>(resourcePages.size()) * RESOURCE_PAGE_SIZE; }
