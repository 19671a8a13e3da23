// Start-up and shutdown of both back ends, screen modes, the message pump,
// draw targets, clipping, filtering, screenshots and pixel read-back.
#include "platform/window.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <string>

#include "platform/backend_state.h"
#include "platform/handles.h"
#include "platform/image.h"
#include "platform/sound.h"

namespace {

// The headless back buffer is made once at the largest window size, so a
// screen-mode change never has to remake the renderer (and lose textures).
constexpr int HEADLESS_SURFACE_WIDTH = 1280;
constexpr int HEADLESS_SURFACE_HEIGHT = 800;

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

// Makes the renderer draw into target (no clip change).
bool BindTarget(int target) {
  if (target == DRAW_TARGET_BACK_BUFFER) return SDL_SetRenderTarget(backend.renderer, nullptr) == 0;
  ResourceRecord* r = FindResource(target, ResourceKind::DRAW_TARGET);
  return r && SDL_SetRenderTarget(backend.renderer, textures[r->texture].texture) == 0;
}

void ApplyWindowMode() {
  if (!backend.started) return;
  if (backend.window) {
    SDL_SetWindowFullscreen(backend.window, 0);
    SDL_SetWindowSize(backend.window, backend.screenWidth, backend.screenHeight);
    if (!backend.windowed) SDL_SetWindowFullscreen(backend.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_RenderSetLogicalSize(backend.renderer, backend.screenWidth, backend.screenHeight);
  } else {
    SDL_SetRenderTarget(backend.renderer, nullptr);
    SDL_Rect view{0, 0, SDL_min(backend.screenWidth, HEADLESS_SURFACE_WIDTH),
                  SDL_min(backend.screenHeight, HEADLESS_SURFACE_HEIGHT)};
    SDL_RenderSetViewport(backend.renderer, &view);
    BindTarget(backend.drawTarget);
  }
  RestoreClip();
}

// Records why the start failed (for the caller to report) and undoes it.
int FailStart(const char* step) {
  platformError = step ? std::string(step) + ": " + SDL_GetError() : SDL_GetError();
  ClosePad();
  if (backend.audioOpen) Mix_CloseAudio();
  backend.audioOpen = false;
  if (backend.renderer) SDL_DestroyRenderer(backend.renderer);
  if (backend.window) SDL_DestroyWindow(backend.window);
  if (backend.headlessSurface) SDL_FreeSurface(backend.headlessSurface);
  backend.renderer = nullptr;
  backend.window = nullptr;
  backend.headlessSurface = nullptr;
  SDL_Quit();
  return -1;
}

bool StartHeadless() {
  // Never touch a display or a sound card, whatever the environment says.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (SDL_Init(0) != 0) return false;
  backend.headlessSurface = SDL_CreateRGBSurfaceWithFormat(0, HEADLESS_SURFACE_WIDTH, HEADLESS_SURFACE_HEIGHT,
                                                           32, SDL_PIXELFORMAT_ARGB8888);
  if (!backend.headlessSurface) return false;
  backend.renderer = SDL_CreateSoftwareRenderer(backend.headlessSurface);
  headless.frameCount = 0;
  headless.clockMs = 0;
  return backend.renderer != nullptr;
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
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) {
    SDL_SetError("no display found");
    return false;
  }
  Uint32 flags = SDL_WINDOW_SHOWN | (backend.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  backend.window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, backend.screenWidth,
                                    backend.screenHeight, flags);
  if (!backend.window) return false;
  backend.renderer = SDL_CreateRenderer(backend.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!backend.renderer) {
    backend.renderer = SDL_CreateRenderer(backend.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!backend.renderer) return false;
  SDL_RenderSetLogicalSize(backend.renderer, backend.screenWidth, backend.screenHeight);
  // Sound and pads are optional: without them the game runs silent or keyboard-only.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
      backend.audioOpen = true;
      Mix_AllocateChannels(64);
    }
  }
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) OpenFirstPad();
  return true;
}

}  // namespace

BackendState backend = MakeDefaultBackend();
HeadlessSettings headless = {false, 0, 0, nullptr, {}, 0, -1, 0};

void RestoreClip() {
  if (backend.renderer) SDL_RenderSetClipRect(backend.renderer, &backend.clip);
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
  if (!(headless.selected ? StartHeadless() : StartWindow())) {
    return FailStart(headless.selected ? "headless renderer" : nullptr);
  }
  if (TTF_Init() != 0) return FailStart("font library");
  IMG_Init(IMG_INIT_PNG);
  backend.started = true;
  backend.windowClosed = false;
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
  DeleteAllSounds();
  DeleteAllImages();
  FreeTextResources();
  ClosePad();
  if (backend.audioOpen) Mix_CloseAudio();
  backend.audioOpen = false;
  Mix_Quit();
  SDL_DestroyRenderer(backend.renderer);
  if (backend.window) SDL_DestroyWindow(backend.window);
  if (backend.headlessSurface) SDL_FreeSurface(backend.headlessSurface);
  backend.renderer = nullptr;
  backend.window = nullptr;
  backend.headlessSurface = nullptr;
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
  if (width < 1 || height < 1) return -1;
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
  if (headless.selected) {
    headless.frameCount++;
    if (headless.frameHook) headless.frameHook(headless.frameCount);
    if (headless.closeAfterFrames > 0 && headless.frameCount >= headless.closeAfterFrames) {
      backend.windowClosed = true;
    }
    return backend.windowClosed ? -1 : 0;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) backend.windowClosed = true;
    if (e.type == SDL_CONTROLLERDEVICEADDED && !backend.pad) OpenFirstPad();
    if (e.type == SDL_CONTROLLERDEVICEREMOVED && backend.pad &&
        e.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(backend.pad))) {
      ClosePad();
      OpenFirstPad();
    }
  }
  return backend.windowClosed ? -1 : 0;
}

int PresentBackBuffer() {
  if (!backend.started) return -1;
  SDL_RenderPresent(backend.renderer);
  return 0;
}

int CreateDrawTarget(int width, int height, bool useAlpha) {
  if (!backend.started || width < 1 || height < 1) return -1;
  SDL_Texture* texture =
      SDL_CreateTexture(backend.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!texture) return -1;
  ResourceRecord r{};
  r.kind = ResourceKind::DRAW_TARGET;
  r.opaque = !useAlpha;
  r.texture = AddTexture(texture);
  r.source = SDL_Rect{0, 0, width, height};
  r.channel = -1;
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
    // A 24-bit BMP: the common form every viewer reads.
    if (SDL_Surface* rgb = SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_BGR24, 0)) {
      result = SDL_SaveBMP(rgb, path) == 0 ? 0 : -1;
      SDL_FreeSurface(rgb);
    }
  }
  SDL_FreeSurface(argb);
  return result;
}
