// Start-up and shutdown of both back ends, screen modes, the message pump,
// draw targets, clipping, filtering, screenshots and pixel read-back.
#include "platform/window.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend_state.h"
#include "platform/handles.h"
#include "platform/image.h"
#include "platform/image_prefetch.h"
#include "platform/renderer_choice.h"
#include "platform/replace_file.h"
#include "platform/sound.h"
#include "platform/window_manager.h"
#include "platform/x_errors.h"

namespace {

// Case-insensitive search of word in text.
bool ContainsWord(const char* text, const char* word) {
  if (!text) return false;
  const size_t n = std::strlen(word);
  for (const char* p = text; *p; ++p) {
    if (SDL_strncasecmp(p, word, n) == 0) return true;
  }
  return false;
}

}  // namespace

bool IsSoftwareRenderer(const char* rendererName, std::uint32_t rendererFlags, const char* driverName) {
  if (!(rendererFlags & SDL_RENDERER_ACCELERATED) || (rendererFlags & SDL_RENDERER_SOFTWARE)) return true;
  for (const char* word : {"llvmpipe", "softpipe", "swrast", "software"}) {
    if (ContainsWord(rendererName, word) || ContainsWord(driverName, word)) return true;
  }
  return false;
}

namespace {

constexpr Uint32 OPAQUE_BLACK = 0xFF000000u;
// Software draw targets and screens larger than this on a side are refused
// (hardware renderers have a limit of their own).
constexpr int MAX_SOFTWARE_TARGET_SIDE = 16384;
constexpr int MAX_SCREEN_SIDE = MAX_SOFTWARE_TARGET_SIDE;

std::string platformError;
bool logEnabled = false;

void ResetDrawState() {
  backend.drawTarget = DRAW_TARGET_BACK_BUFFER;
  backend.blendMode = 0;
  backend.blendParam = 255;
  backend.tintR = backend.tintG = backend.tintB = 255;
  backend.filter = SDL_ScaleModeNearest;
}

BackendState MakeDefaultBackend() {
  BackendState b{};
  b.windowed = true;
  b.screenWidth = 640;
  b.screenHeight = 480;
  b.colorKeyR = 255;
  b.colorKeyG = 0;
  b.colorKeyB = 255;
  b.backBufferTexture = -1;
  return b;
}

void TargetSize(int target, int* w, int* h) {
  *w = *h = 0;
  if (target == DRAW_TARGET_BACK_BUFFER) {
    *w = backend.screenWidth;
    *h = backend.screenHeight;
  } else if (ResourceRecord* r = FindResource(target, ResourceKind::DRAW_TARGET)) {
    *w = r->source.w;
    *h = r->source.h;
  }
}

// The texture of a draw target or the software back buffer, or -1.
int TargetTexture(int target) {
  if (target == DRAW_TARGET_BACK_BUFFER) return backend.backBufferTexture;
  ResourceRecord* r = FindResource(target, ResourceKind::DRAW_TARGET);
  return r ? r->texture : -1;
}

// Makes the renderer draw into target (no clip change); on the software
// path only checks that there is such a target.
bool BindTarget(int target) {
  if (backend.softwareDrawing) return target == DRAW_TARGET_BACK_BUFFER || TargetTexture(target) >= 0;
  if (target == DRAW_TARGET_BACK_BUFFER) return SDL_SetRenderTarget(backend.renderer, nullptr) == 0;
  ResourceRecord* r = FindResource(target, ResourceKind::DRAW_TARGET);
  return r && SDL_SetRenderTarget(backend.renderer, textures[r->texture].texture) == 0;
}

// Software path: the back buffer at the screen size.
void SizeSoftwareBackBuffer() {
  TextureRecord& t = textures[backend.backBufferTexture];
  if (t.width == backend.screenWidth && t.height == backend.screenHeight) return;
  RasterFlush();
  t.width = backend.screenWidth;
  t.height = backend.screenHeight;
  t.pixels.assign(static_cast<size_t>(t.width) * t.height, OPAQUE_BLACK);
}

// Software path in a window: the back buffer straight into the window's own
// surface (no texture, no GL on the way), letterboxed where the window is
// larger, as in a full-screen desktop mode.
void PresentToWindowSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(backend.window);
  TextureRecord& t = textures[backend.backBufferTexture];
  if (!surface || t.width < 1 || t.height < 1) return;
  // The frame as XRGB (its alpha byte ignored: what is drawn is opaque): on
  // an X11 surface, which is XRGB too, the copy or the stretch is then a
  // plain one without a per-pixel conversion.
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(t.pixels.data(), t.width, t.height, 32,
                                                          t.width * static_cast<int>(sizeof(Uint32)),
                                                          SDL_PIXELFORMAT_RGB888);
  if (!frame) return;
  SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);  // the frame's alpha is not a mask
  SDL_Rect to = LetterboxRect(surface->w, surface->h, t.width, t.height);
  if (to.w != surface->w || to.h != surface->h) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (to.w == t.width && to.h == t.height) {
    SDL_BlitSurface(frame, nullptr, surface, &to);
  } else {
    SDL_BlitScaled(frame, nullptr, surface, &to);
  }
  SDL_FreeSurface(frame);
  SDL_UpdateWindowSurface(backend.window);
}


void ApplyWindowMode() {
  if (!backend.started) return;
  if (backend.window) {
    PlaceWindow();
    if (backend.renderer) SDL_RenderSetLogicalSize(backend.renderer, backend.screenWidth, backend.screenHeight);
  }
  if (backend.softwareDrawing) SizeSoftwareBackBuffer();
  RestoreClip();
}

// Ends what the start made: window, renderer, the software back buffer.
void CloseDisplay() {
  ReleaseTexture(backend.backBufferTexture);
  backend.backBufferTexture = -1;
  if (backend.renderer) SDL_DestroyRenderer(backend.renderer);
  if (backend.window) SDL_DestroyWindow(backend.window);
  backend.renderer = nullptr;
  backend.window = nullptr;
  backend.softwareDrawing = false;
  ForgetWindowPlace();
}

// Records why the start failed (for the caller to report) and undoes it.
int FailStart(const char* step) {
  platformError = step ? std::string(step) + ": " + SDL_GetError() : SDL_GetError();
  ClosePad();
  if (backend.audioOpen) Mix_CloseAudio();
  backend.audioOpen = false;
  CloseDisplay();
  SDL_Quit();
  return -1;
}

bool StartHeadless() {
  // Never touch a display or a sound card, whatever the environment says.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (SDL_Init(0) != 0) return false;
  backend.softwareDrawing = true;
  headless.clockMs = 0;
  return true;
}

// A GL renderer's driver name (Mesa's CPU rasterizers call themselves
// llvmpipe, softpipe or swrast there, yet SDL flags them accelerated), asked
// through SDL so the game needs no GL library of its own; null otherwise.
const char* GlRendererName(const char* rendererName) {
  if (!rendererName || SDL_strncasecmp(rendererName, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) return nullptr;
  using GetStringFn = const unsigned char* (*)(unsigned int);
  constexpr unsigned int GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
  auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
  return getString ? reinterpret_cast<const char*>(getString(GL_RENDERER_NAME)) : nullptr;
}

// Whether the machine has a device through which a GPU driver renders: a
// DRM node (every open driver's) or the NVIDIA driver's own.
bool HasGpuDevice() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidia0", ec);
}

// Whether the GL driver is a CPU rasterizer, asked on a bare context of a
// hidden window. The probe runs in a child process of its own, before this
// one talks to the display: a CPU driver (and the compiler library it loads,
// some 60 MB) then never enters the game's memory, and the game window never
// becomes a GL one. -1 when GL cannot tell (no GL, a render driver other than
// GL chosen, the probe failed): the renderer made then is asked instead.
int GlDriverIsSoftware() {
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (chosen && *chosen && SDL_strncasecmp(chosen, "opengl", 6) != 0) return -1;
  // Without a device node a GPU driver renders through, the answer is known
  // and the probe (about 0.4 s of every start) is not run.
  if (!HasGpuDevice()) return 1;
  int answer[2];
  if (pipe(answer) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(answer[0]);
    char verdict = '?';
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      if (SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
        if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
          const char* name = GlRendererName("opengl");
          if (name) verdict = IsSoftwareRenderer("opengl", SDL_RENDERER_ACCELERATED, name) ? 's' : 'g';
          SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(probe);
      }
      SDL_Quit();
    }
    const ssize_t written = write(answer[1], &verdict, 1);
    _exit(written == 1 ? 0 : 1);
  }
  close(answer[1]);
  char verdict = '?';
  if (child > 0) {
    pollfd wait{answer[0], POLLIN, 0};
    // A probe that hangs is not waited for long; the renderer is asked then.
    if (poll(&wait, 1, 10000) == 1 && read(answer[0], &verdict, 1) != 1) verdict = '?';
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  close(answer[0]);
  return verdict == 's' ? 1 : verdict == 'g' ? 0 : -1;
}

bool StartWindow() {
  // Undo what an earlier headless start in this process forced.
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  // Without a display SDL would probe every driver (some of them printing
  // their own complaints) and end on one that draws nowhere; a game nobody
  // can see is a failed start.
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) {
    SDL_SetError("no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    return false;
  }
  // Without a GPU the frame goes straight into the window's surface, not
  // through a texture of a GL renderer SDL would make for it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const int glSoftware = GlDriverIsSoftware();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) {
    SDL_SetError("no display found");
    return false;
  }
  ReportXErrors();  // from here on an X error (SDL's requests too) is a line on stderr, not the end
  // Made where the mode puts it, over the display in full screen: there it
  // is borderless, made so before it shows, only where the manager has no
  // full screen to ask for. A window the manager's full screen takes keeps
  // its frame for the way back to a window, which then changes nothing
  // else about it.
  const SDL_Rect place = WantedWindowRect();
  backend.window = SDL_CreateWindow("", place.x, place.y, place.w, place.h, SDL_WINDOW_HIDDEN);
  if (!backend.window) return false;
  if (!backend.windowed && !ManagerHasFullScreen()) SDL_SetWindowBordered(backend.window, SDL_FALSE);
  if (!ShowWindowMapped()) return false;
  // Only a real GPU's renderer draws; a CPU one (SDL's own or a GL driver's)
  // is far slower at rotated and blended sprites than our rasterizer, which
  // then draws, and the frame goes to the window's surface.
  if (glSoftware != 1) {
    backend.renderer = SDL_CreateRenderer(backend.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  }
  SDL_RendererInfo info;
  if (!backend.renderer || SDL_GetRendererInfo(backend.renderer, &info) != 0 ||
      IsSoftwareRenderer(info.name, info.flags, GlRendererName(info.name))) {
    if (backend.renderer) SDL_DestroyRenderer(backend.renderer);
    backend.renderer = nullptr;
    backend.softwareDrawing = true;
    if (!SDL_GetWindowSurface(backend.window)) return false;
  } else {
    SDL_RenderSetLogicalSize(backend.renderer, backend.screenWidth, backend.screenHeight);
  }
  // Sound and pads are optional: without them the game runs silent or keyboard-only.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) backend.audioOpen = OpenMixer();
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) OpenFirstPad();
  return true;
}

}  // namespace

BackendState backend = MakeDefaultBackend();

SDL_Rect LetterboxRect(int outerW, int outerH, int innerW, int innerH) {
  if (outerW < 1 || outerH < 1 || innerW < 1 || innerH < 1) return SDL_Rect{0, 0, 0, 0};
  // The inner size scaled by the smaller of the two ratios, centred.
  const long long byWidth = static_cast<long long>(outerW) * innerH, byHeight = static_cast<long long>(outerH) * innerW;
  int w = outerW, h = outerH;
  if (byWidth > byHeight) {
    w = static_cast<int>(byHeight / innerH);
  } else {
    h = static_cast<int>(byWidth / innerW);
  }
  return SDL_Rect{(outerW - w) / 2, (outerH - h) / 2, w, h};
}
HeadlessSettings headless = {false, 0, 0, nullptr, {}, 0, -1, 0};

void RestoreClip() {
  if (backend.renderer && !backend.softwareDrawing) SDL_RenderSetClipRect(backend.renderer, &backend.clip);
}

PixelCanvas CurrentCanvas() {
  TextureRecord& t = textures[TargetTexture(backend.drawTarget)];
  return PixelCanvas{t.pixels.data(), t.width, t.width, t.height, backend.clip};
}

int ChangeWindowMode(bool windowed) {
  backend.windowed = windowed;
  ApplyWindowMode();
  return 0;
}

int SetLogFileEnabled(bool enabled) {
  logEnabled = enabled;
  return 0;
}

int AddLogText(const char* text) {
  if (logEnabled && text) std::fputs(text, stderr);
  return 0;
}

int InitLibrary() {
  if (backend.started) return 0;
  platformError.clear();
  ShareOneHeapAcrossThreads();
  if (!(headless.selected ? StartHeadless() : StartWindow())) {
    return FailStart(headless.selected ? "headless renderer" : nullptr);
  }
  if (TTF_Init() != 0) return FailStart("font library");
  IMG_Init(IMG_INIT_PNG);
  if (backend.softwareDrawing) backend.backBufferTexture = AddPixelTexture(0, 0, {});
  // A window draws in bands on the machine's processors; headless runs on one thread.
  RasterUseBands(headless.selected ? 1 : 0);
  backend.started = true;
  backend.windowClosed = false;
  headless.frameCount = 0;
  ForgetKeyPresses();
  backend.startTicks = SDL_GetTicks();
  ResetDrawState();
  ApplyWindowMode();
  SetDrawTarget(DRAW_TARGET_BACK_BUFFER);
  ClearDrawTarget();
  return 0;
}

const char* GetPlatformError() { return platformError.c_str(); }

int ShutdownLibrary() {
  if (!backend.started) return 0;
  EndImagePrefetch();
  DeleteAllSounds();
  DeleteAllImages();
  FreeTextResources();
  ClosePad();
  if (backend.audioOpen) Mix_CloseAudio();
  backend.audioOpen = false;
  Mix_Quit();
  CloseDisplay();
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  backend.started = false;
  ResetDrawState();
  return 0;
}

int SetWindowTitle(const char* title) {
  if (!backend.started || !title) return -1;
  if (backend.window) SDL_SetWindowTitle(backend.window, title);
  return 0;
}

int SetScreenMode(int width, int height, int, int) {
  if (width < 1 || height < 1 || width > MAX_SCREEN_SIDE || height > MAX_SCREEN_SIDE) return -1;
  backend.screenWidth = width;
  backend.screenHeight = height;
  if (backend.drawTarget == DRAW_TARGET_BACK_BUFFER) backend.clip = SDL_Rect{0, 0, width, height};
  ApplyWindowMode();
  return 0;
}

int GetScreenWidth() { return backend.screenWidth; }
int GetScreenHeight() { return backend.screenHeight; }

int PumpMessages() {
  if (!backend.started) return -1;
  // The frame hook and the scripted close serve the headless runs, and a
  // maintainer's tool that looks at a playback in a window (the game itself
  // sets no hook).
  if (headless.selected || headless.frameHook) {
    headless.frameCount++;
    if (headless.frameHook) headless.frameHook(headless.frameCount);
    if (headless.closeAfterFrames > 0 && headless.frameCount >= headless.closeAfterFrames) {
      backend.windowClosed = true;
    }
  }
  if (headless.selected) return backend.windowClosed ? -1 : 0;
  ForgetKeyPresses();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) backend.windowClosed = true;
    if (e.type == SDL_KEYDOWN && !e.key.repeat) NoteKeyPress(e.key.keysym.scancode);
    NotePadDeviceEvent(e);
  }
  return backend.windowClosed ? -1 : 0;
}

int PresentBackBuffer() {
  if (!backend.started) return -1;
  RasterFlush();
  if (!backend.softwareDrawing) {
    SDL_RenderPresent(backend.renderer);
  } else if (backend.window) {
    PresentToWindowSurface();
  }
  return 0;
}

int CreateDrawTarget(int width, int height, bool useAlpha) {
  if (!backend.started || width < 1 || height < 1) return -1;
  ResourceRecord r{};
  r.kind = ResourceKind::DRAW_TARGET;
  r.opaque = !useAlpha;
  r.source = SDL_Rect{0, 0, width, height};
  r.channel = -1;
  if (backend.softwareDrawing) {
    if (width > MAX_SOFTWARE_TARGET_SIDE || height > MAX_SOFTWARE_TARGET_SIDE) return -1;
    r.texture = AddPixelTexture(width, height, PixelArray(static_cast<size_t>(width) * height, OPAQUE_BLACK));
    return AddResource(r);
  }
  SDL_Texture* texture =
      SDL_CreateTexture(backend.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!texture) return -1;
  r.texture = AddTexture(texture);
  int handle = AddResource(r);
  SDL_SetRenderTarget(backend.renderer, texture);
  SDL_SetRenderDrawColor(backend.renderer, 0, 0, 0, 255);
  SDL_RenderClear(backend.renderer);
  BindTarget(backend.drawTarget);
  RestoreClip();
  return handle;
}

int SetDrawTarget(int target) {
  if (!backend.started || !BindTarget(target)) return -1;
  backend.drawTarget = target;
  int w, h;
  TargetSize(target, &w, &h);
  backend.clip = SDL_Rect{0, 0, w, h};
  RestoreClip();
  return 0;
}

int GetDrawTarget() { return backend.drawTarget; }

int ClearDrawTarget() {
  if (!backend.started) return -1;
  if (backend.softwareDrawing) {
    // A box over the whole target, whatever the clip: a draw like the others,
    // so that in bands each band clears its own rows.
    PixelCanvas canvas = CurrentCanvas();
    canvas.clip = SDL_Rect{0, 0, canvas.width, canvas.height};
    RasterFillRect(canvas, canvas.clip, OPAQUE_BLACK, PixelBlend{PixelMode::COPY, 255, 255, 255, 255});
    return 0;
  }
  SDL_SetRenderDrawColor(backend.renderer, 0, 0, 0, 255);
  SDL_RenderClear(backend.renderer);
  return 0;
}

int SetClipRect(int x1, int y1, int x2, int y2) {
  if (!backend.started) return -1;
  int w, h;
  TargetSize(backend.drawTarget, &w, &h);
  x1 = SDL_clamp(x1, 0, w);
  x2 = SDL_clamp(x2, 0, w);
  y1 = SDL_clamp(y1, 0, h);
  y2 = SDL_clamp(y2, 0, h);
  backend.clip = SDL_Rect{x1, y1, SDL_max(0, x2 - x1), SDL_max(0, y2 - y1)};
  RestoreClip();
  return 0;
}

int SetDrawFilter(int filter) {
  backend.filter = filter == FILTER_BILINEAR ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
  return 0;
}

int ReadDrawTargetPixels(int target, int x, int y, int w, int h, unsigned int* out) {
  if (!backend.started || !out || w < 1 || h < 1) return -1;
  int tw, th;
  TargetSize(target, &tw, &th);
  if (tw == 0 || x < 0 || y < 0 || x + w > tw || y + h > th) return -1;
  if (backend.softwareDrawing) {
    RasterFlush();
    const TextureRecord& t = textures[TargetTexture(target)];
    for (int row = 0; row < h; row++) {
      std::memcpy(out + static_cast<size_t>(row) * w, t.pixels.data() + static_cast<size_t>(y + row) * t.width + x,
                  static_cast<size_t>(w) * sizeof(Uint32));
    }
    return 0;
  }
  if (target != backend.drawTarget && !BindTarget(target)) return -1;
  SDL_Rect rect{x, y, w, h};
  int result = SDL_RenderReadPixels(backend.renderer, &rect, SDL_PIXELFORMAT_ARGB8888, out, w * 4);
  if (target != backend.drawTarget) {
    BindTarget(backend.drawTarget);
    RestoreClip();
  }
  return result == 0 ? 0 : -1;
}

int SaveDrawScreen(int x1, int y1, int x2, int y2, const char* path, int format, int, int, int) {
  if (!path || format != SAVE_AS_BMP) return -1;
  const int w = x2 - x1, h = y2 - y1;
  if (w < 1 || h < 1) return -1;
  SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!argb) return -1;
  int result = -1;
  if (ReadDrawTargetPixels(backend.drawTarget, x1, y1, w, h, static_cast<unsigned int*>(argb->pixels)) == 0) {
    // A 24-bit BMP: the common form every viewer reads. It is made whole in
    // memory and written as every other file of the game is, beside its name
    // and renamed to it: a write cut short leaves no damaged picture. A file
    // already of that name is never written over.
    if (SDL_Surface* rgb = SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_BGR24, 0)) {
      constexpr size_t LARGEST_BMP_HEADERS = 14 + 124;
      std::string bytes(LARGEST_BMP_HEADERS + static_cast<size_t>((w * 3 + 3) & ~3) * h, '\0');
      if (SDL_RWops* memory = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()))) {
        const Sint64 size = SDL_SaveBMP_RW(rgb, memory, 0) == 0 ? SDL_RWtell(memory) : -1;
        SDL_RWclose(memory);
        if (size > 0 && static_cast<size_t>(size) <= bytes.size()) {
          bytes.resize(static_cast<size_t>(size));
          result = CreateFileContents(path, bytes) ? 0 : -1;
        }
      }
      SDL_FreeSurface(rgb);
    }
  }
  SDL_FreeSurface(argb);
  return result;
}
