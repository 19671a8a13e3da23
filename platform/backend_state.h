#pragma once
// Internal to platform/: the state shared by the layer's source files.
// Nothing outside platform/ includes this header.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/raster.h"

// Pixel arrays whose elements a sized construction leaves unset (a decoder
// writes every pixel at once; a zero fill first would only cost time).
template <class T>
struct UnsetAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <class U>
  UnsetAllocator(const UnsetAllocator<U>&) {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) {
      ::new (static_cast<void*>(p)) U;
    } else {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  }
};
using PixelArray = std::vector<Uint32, UnsetAllocator<Uint32>>;

enum class ResourceKind : unsigned char { FREE, IMAGE, DRAW_TARGET, SOUND };

// A texture shared by an image and the cells and sub-images cut from it;
// freed when the last of them is freed. The hardware path keeps it in the
// renderer, the software path as a pixel array.
struct TextureRecord {
  SDL_Texture* texture;        // hardware path
  PixelArray pixels;  // software path: width x height, 0xAARRGGBB
  int width, height;
  int users;
  SDL_ScaleMode scaleMode;  // last filter set on it, to skip needless calls
  bool fixedPixels;         // loaded images and texts, never drawn into
  // A loaded image file: its path and the colour key it was loaded with, so
  // that a second load of it while it lives shares these pixels.
  std::string file;
  Uint32 fileKey;
  // Software path, fixed pixels: the visible spans of the rows of every
  // image cut from it, found when it was cut, and where each rectangle's
  // rows begin in them (a rectangle cut again shares its first spans).
  std::vector<RowSpan> spans = {};
  std::unordered_map<Uint64, int> spanStarts = {};
  // Software path, a decoded image file: which groups of eight pixels hold
  // any pixel with alpha above 0, found as it was decoded (VisibleGroups);
  // empty where not known.
  std::vector<Uint64> visibleGroups = {};
  // Software path, a decoded image file without alpha: every pixel's alpha is 0 or 255.
  bool keyedAlpha = false;
};

// Of an image width pixels wide: the 64-bit words of one row's marks, bit
// g % 64 of word g / 64 standing for pixels 8g to 8g + 7.
inline int VisibleGroupWords(int width) { return (width + 8 * 64 - 1) / (8 * 64); }

// Marks the groups of one row of width pixels that hold a visible pixel.
inline void MarkVisibleGroups(const Uint32* row, int width, Uint64* words) {
  for (int w = 0; w < VisibleGroupWords(width); w++) words[w] = 0;
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const Uint32 alpha = row[x] | row[x + 1] | row[x + 2] | row[x + 3] | row[x + 4] | row[x + 5] | row[x + 6] | row[x + 7];
    words[x / 512] |= Uint64{(alpha >> 24) != 0} << ((x / 8) % 64);
  }
  Uint32 alpha = 0;
  for (int i = x; i < width; i++) alpha |= row[i];
  if ((alpha >> 24) != 0) words[x / 512] |= Uint64{1} << ((x / 8) % 64);
}

// One handle's resource.
struct ResourceRecord {
  ResourceKind kind;
  bool opaque;       // a draw target made without alpha: drawn as it is
  int texture;       // index into textures (images, draw targets)
  SDL_Rect source;   // the image's rectangle of its texture
  // Software path, images of fixed pixels, found when the image is made: the
  // part of source with alpha above 0 (in image coordinates), and where the
  // visible spans of its rows begin in its texture's spans.
  bool visibleKnown;
  SDL_Rect visible;
  int spansAt;
  VisibleDiagonals visibleDiagonals;  // of the visible part, in its own coordinates
  // With an audio device: an effect's (WAV) mixer chunk, made at its first
  // play; a music track's (Ogg) stream over the file's bytes.
  Mix_Chunk* chunk;
  Mix_Music* music;
  // The file's bytes (SDL_malloc'd): a track's while its stream lives, an
  // effect's until its chunk is made.
  unsigned char* fileBytes;
  int fileSize;
  int channel;       // mixer channel while playing, -1 otherwise
  int volume;        // 0-255
  bool playing;      // what play and stop did (used without an audio device)
};

struct HeadlessSettings {
  bool selected;
  int closeAfterFrames;  // 0 or less: never
  int frameCount;
  void (*frameHook)(int frame);
  unsigned char keys[256];
  int padBits;
  int padPov;
  int clockMs;
};

struct BackendState {
  bool started;
  bool windowClosed;
  bool windowed;
  bool audioOpen;
  int screenWidth, screenHeight;
  SDL_Window* window;
  // Drawing goes through the renderer where it is a real GPU's; otherwise
  // (always headless) there is no renderer, the software rasterizer draws
  // into pixel arrays and the back buffer goes to the window's surface.
  SDL_Renderer* renderer;
  bool softwareDrawing;
  int backBufferTexture;  // software path: the back buffer's pixels, -1 otherwise
  Mix_Music* streamPlaying;  // the track the mixer's music stream last started, or nullptr
  SDL_GameController* pad;
  SDL_Joystick* rawPad;  // the first joystick, read raw while no game controller is open
  Uint32 startTicks;
  // Drawing state.
  int drawTarget;
  int blendMode, blendParam;
  Uint8 tintR, tintG, tintB;
  SDL_ScaleMode filter;
  Uint8 colorKeyR, colorKeyG, colorKeyB;
  SDL_Rect clip;  // the clip rectangle of the current target
  // Keys whose press arrived in the last event pump, in key codes: a key
  // tapped and released between two frames still reads as held for one.
  unsigned char pressedThisPump[256];
};

extern BackendState backend;
extern HeadlessSettings headless;
extern std::vector<TextureRecord> textures;

// The records of the handles. Handle numbers only grow and are never handed
// out twice, so the records sit in pages of consecutive numbers, and a page
// goes away with the last of its live records: a freed handle keeps nothing
// once its page's neighbours are freed too. Records never move while they live.
constexpr int RESOURCE_PAGE_BITS = 6;
constexpr int RESOURCE_PAGE_SIZE = 1 << RESOURCE_PAGE_BITS;
struct ResourcePage {
  int live;  // records not FREE
  ResourceRecord records[RESOURCE_PAGE_SIZE];
};
struct ResourcePageEntry {
  int number;  // handle >> RESOURCE_PAGE_BITS
  std::unique_ptr<ResourcePage> page;
};
// The pages that hold a live record, by number.
extern std::vector<ResourcePageEntry> resourcePages;

// The entry of the page that holds a handle's record, or nullptr when it has gone.
inline ResourcePageEntry* FindResourcePage(int handle) {
  if (handle <= 0) return nullptr;
  const int number = handle >> RESOURCE_PAGE_BITS;
  auto it = std::lower_bound(resourcePages.begin(), resourcePages.end(), number,
                             [](const ResourcePageEntry& e, int n) { return e.number < n; });
  return it != resourcePages.end() && it->number == number ? &*it : nullptr;
}
// The record of a live handle, or nullptr.
inline ResourceRecord* FindLiveRecord(int handle) {
  ResourcePageEntry* entry = FindResourcePage(handle);
  if (!entry) return nullptr;
  ResourceRecord* r = &entry->page->records[handle & (RESOURCE_PAGE_SIZE - 1)];
  return r->kind != ResourceKind::FREE ? r : nullptr;
}
// The live resource of a handle with that kind, or nullptr.
inline ResourceRecord* FindResource(int handle, ResourceKind kind) {
  ResourceRecord* r = FindLiveRecord(handle);
  return r && r->kind == kind ? r : nullptr;
}
// The live image or draw target of a handle, or nullptr.
inline ResourceRecord* FindDrawable(int handle) {
  ResourceRecord* r = FindLiveRecord(handle);
  return r && (r->kind == ResourceKind::IMAGE || r->kind == ResourceKind::DRAW_TARGET) ? r : nullptr;
}
// Every live handle, in issue order.
std::vector<int> LiveHandles();

// Hands out the next handle (never one used before) for a new resource.
int AddResource(const ResourceRecord& record);
// Adds a texture with one user; returns its index.
int AddTexture(SDL_Texture* texture);
// Adds a software texture of w x h pixels with one user; returns its index.
int AddPixelTexture(int w, int h, PixelArray&& pixels);
// Adds a texture made from a surface for the active drawing path; -1 on failure.
int AddSurfaceTexture(SDL_Surface* surface);
// Drops one user of a texture, destroying it with the last.
void ReleaseTexture(int index);
// Frees the sounds' mixer data and stops them (sound.cpp).
void FreeSoundResource(ResourceRecord& record);
// Frees the font and the text cache (draw.cpp).
void FreeTextResources();
// Opens and closes the first pad: the first game controller, else the first
// joystick read raw (input.cpp).
void OpenFirstPad();
void ClosePad();
// The event pump's pad bookkeeping: a device plugged in or out.
void NotePadDeviceEvent(const SDL_Event& e);
// The event pump's key bookkeeping: forget the last pump's presses, note one.
void ForgetKeyPresses();
void NoteKeyPress(int scancode);
// Reads a whole file through the stream table. Returns false when it cannot be opened.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& out);
// Fills a date and time record with the local time of t (clock.cpp).
void FillLocalDateTime(std::time_t t, DateTimeRecord* out);
// The rectangle of an inner size scaled to fit an outer one, centred (window.cpp).
SDL_Rect LetterboxRect(int outerW, int outerH, int innerW, int innerH);
// Re-applies the clip rectangle to the renderer after a target switch (window.cpp).
void RestoreClip();
// Software path: the current draw target's pixels and clip (window.cpp).
PixelCanvas CurrentCanvas();
// The test's hook on image draws (draw.cpp); the draw entry points report
// through ReportImageDraw, which costs a test of the pointer when it is unset.
extern ImageDrawHook imageDrawHook;
void ReportImageDrawTo(ImageDrawHook hook, int handle, const double (&corners)[4][2]);
inline void ReportImageDraw(int handle, const double (&corners)[4][2]) {
  if (imageDrawHook != nullptr) ReportImageDrawTo(imageDrawHook, handle, corners);
}
// Draws the rectangle source of a texture at its own size at (x, y) on the
// current target (image.cpp). Returns 0, or -1.
int DrawTextureAt(int texture, const SDL_Rect& source, int x, int y, const PixelBlend& blend);

// Hardware path: the renderer's blend mode for a pixel mode.
inline SDL_BlendMode ToSdlBlendMode(PixelMode mode) {
  switch (mode) {
    case PixelMode::COPY: return SDL_BLENDMODE_NONE;
    case PixelMode::BLEND: return SDL_BLENDMODE_BLEND;
    case PixelMode::ADD: break;
  }
  return SDL_BLENDMODE_ADD;
}
