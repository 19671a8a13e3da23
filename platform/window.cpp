// Start-up and shutdown of both back ends, screen modes, the message pump,
// draw targets, clipping, filtering, screenshots and pixel read-back.
#include "platform/window.h"

#include <SDL_image.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>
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

// Full screen is a window over the whole display, not a mode change: the
// picture is letterboxed in its middle as in any window larger than the
// frame, and it shows at once, with none of the waits of a mode change.
// Where the window manager keeps windows in full screen when asked (it lists
// that state among what it supports, see ManagerSupports), it is asked: it
// then takes its frame away, puts the window over the display and above its
// panels, and gives the frame back in a window. Elsewhere (no window manager, where SDL's full-screen desktop
// mode would leave the window at its old size while the picture is made for
// the screen's, or a manager without that state) the window is made
// borderless and placed over the display by the game itself.
SDL_Rect FullScreenBounds() {
  const int display = backend.window ? std::max(0, SDL_GetWindowDisplayIndex(backend.window)) : 0;
  SDL_Rect bounds{0, 0, backend.screenWidth, backend.screenHeight};
  if (SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w < 1 || bounds.h < 1) {
    bounds = SDL_Rect{0, 0, backend.screenWidth, backend.screenHeight};
  }
  return bounds;
}

// Where the window is made in the current mode: the display's bounds in full
// screen, else the screen size centred on the display (the manager's frame,
// not known before it has framed the window, is centred once it has).
SDL_Rect WantedWindowRect() {
  const SDL_Rect display = FullScreenBounds();
  if (!backend.windowed) return display;
  return SDL_Rect{display.x + (display.w - backend.screenWidth) / 2, display.y + (display.h - backend.screenHeight) / 2,
                  backend.screenWidth, backend.screenHeight};
}

// The longest wait for the window manager's answer to one request: a
// manager that does not answer costs a moment, never a hang.
constexpr Uint32 MANAGER_ANSWER_MS = 500;
// How long a window already where it is asked to be is watched for a move
// (the manager's answer to the library's own resize, which moves the window
// to where it last had it): as long as the library waits for its own
// requests.
constexpr Uint32 SETTLE_MS = 100;

// The window's place in a window, kept across full screen: the top-left of
// its frame on the screen and the window's size (w 0 before it was placed).
SDL_Rect windowedPlace{};
// Whether the window was last placed in full screen.
bool placedFullScreen = false;
// Whether the manager has been seen to draw no frame around the window in a
// window (learnt once the window is framed; false before).
bool managerDrawsNoFrame = false;

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The 32-bit items (windows, atoms, numbers) of an X11 window's property of
// the given type; none when it is missing or of another type.
std::vector<unsigned long> PropertyItems(Display* display, ::Window window, const char* name, Atom type) {
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* value = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actualType, &format,
                         &count, &left, &value) == Success &&
      value) {
    const unsigned long* first = reinterpret_cast<const unsigned long*>(value);  // Xlib hands 32-bit items as longs
    if (actualType == type && format == 32) items.assign(first, first + count);
    XFree(value);
  }
  return items;
}

bool HasItem(const std::vector<unsigned long>& items, Display* display, const char* atom) {
  return std::find(items.begin(), items.end(), XInternAtom(display, atom, False)) != items.end();
}

// The game's window on X11: its connection and window; false elsewhere.
bool X11Window(Display** display, ::Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!backend.window || !SDL_GetWindowWMInfo(backend.window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *window = info.info.x11.window;
  return true;
}

// What the running window manager (on X11) says it supports: none without
// one. A manager names a window of its own on the root window and on that
// window; one that has gone leaves the root's word pointing at nothing.
std::vector<unsigned long> ManagerSupports() {
  Display* display = nullptr;
  ::Window window = 0;
  if (!X11Window(&display, &window)) return {};
  const ::Window root = DefaultRootWindow(display);
  // Asking a window that is gone is an X error here, not a fault to end on.
  XSync(display, False);
  XErrorHandler previous = XSetErrorHandler(IgnoreXError);
  const std::vector<unsigned long> manager = PropertyItems(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  std::vector<unsigned long> supported;
  if (manager.size() == 1 && PropertyItems(display, manager[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == manager) {
    supported = PropertyItems(display, root, "_NET_SUPPORTED", XA_ATOM);
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  return supported;
}

// Whether the manager (on X11) keeps windows in a full screen of its own.
bool ManagerHasFullScreen() {
  Display* display = nullptr;
  ::Window window = 0;
  return X11Window(&display, &window) && HasItem(ManagerSupports(), display, "_NET_WM_STATE_FULLSCREEN");
}

// The widths of the frame the manager has put around the window.
struct FrameExtents {
  int left, right, top, bottom;
};

// The window's top-left on the screen and its size, as the X server has them now.
SDL_Rect WindowOnScreen(Display* display, ::Window window) {
  XSync(display, False);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return SDL_Rect{};
  int x = 0, y = 0;
  ::Window child;
  XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
  return SDL_Rect{x, y, attributes.width, attributes.height};
}

// The window the manager put the game's window in, just below the root (the
// game's own window when it has none): its place and its whole size.
SDL_Rect ManagerWindowRect(Display* display, ::Window window) {
  for (;;) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (parent == 0 || parent == root) break;
    window = parent;
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return SDL_Rect{};
  const int border = 2 * attributes.border_width;
  return SDL_Rect{attributes.x, attributes.y, attributes.width + border, attributes.height + border};
}

// The frame around the window, which is at inside on the screen (its
// WindowOnScreen): as the manager names it, or, from a manager that names
// none, the window it put the game's window in.
FrameExtents WindowFrame(Display* display, ::Window window, const SDL_Rect& inside) {
  const std::vector<unsigned long> e = PropertyItems(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (e.size() == 4) {
    return FrameExtents{static_cast<int>(e[0]), static_cast<int>(e[1]), static_cast<int>(e[2]), static_cast<int>(e[3])};
  }
  const SDL_Rect outer = ManagerWindowRect(display, window);
  if (outer.w < inside.w || outer.h < inside.h) return FrameExtents{0, 0, 0, 0};
  return FrameExtents{inside.x - outer.x, outer.x + outer.w - inside.x - inside.w, inside.y - outer.y,
                      outer.y + outer.h - inside.y - inside.h};
}

// Waits, at most ms, until answered() holds; true when it did.
template <class Answered>
bool AwaitManager(Answered answered, Uint32 ms = MANAGER_ANSWER_MS) {
  const Uint32 deadline = SDL_GetTicks() + ms;
  for (;;) {
    if (answered()) return true;
    if (SDL_TICKS_PASSED(SDL_GetTicks(), deadline)) return false;
    SDL_Delay(5);
  }
}

bool InManagerFullScreen(Display* display, ::Window window) {
  return HasItem(PropertyItems(display, window, "_NET_WM_STATE", XA_ATOM), display, "_NET_WM_STATE_FULLSCREEN");
}

// Asks the manager to take the window out of its full-screen state.
void LeaveManagerFullScreen(Display* display, ::Window window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 0;  // remove
  e.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
  e.xclient.data.l[3] = 1;  // asked by the application
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(display);
}

// The top-left of the window's frame on the screen.
SDL_Point FramePlace(Display* display, ::Window window) {
  const SDL_Rect now = WindowOnScreen(display, window);
  const FrameExtents f = WindowFrame(display, window, now);
  return SDL_Point{now.x - f.left, now.y - f.top};
}

// Whether the manager has put the window in a window of its own (the one
// it draws its frame in); a manager that frames nothing leaves it on the root.
bool InManagerWindow(Display* display, ::Window window) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
  if (children) XFree(children);
  return parent != 0 && parent != root;
}

bool HasProperty(Display* display, ::Window window, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* value = nullptr;
  const bool read = XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 0, False,
                                       AnyPropertyType, &type, &format, &count, &left, &value) == Success;
  if (value) XFree(value);
  return read && type != None;
}

// A look at the notices for a window that came in since the request of a
// serial, leaving them all to the library that reads them: whether the
// manager has answered a configure request (it tells the window where it is
// after each one, also after one it refuses), and whether it wrote the
// frame's extents after its last change of the window's state (out of its
// full screen, the frame it names then is the one it draws).
struct NoticeWatch {
  ::Window window;
  unsigned long serial;
  Atom state, extents;
  bool configured, stateChanged, extentsAfterState;
};

Bool NoteNotice(Display*, XEvent* e, XPointer arg) {
  NoticeWatch* watch = reinterpret_cast<NoticeWatch*>(arg);
  if (e->xany.window != watch->window || e->xany.serial < watch->serial) return False;
  if (e->type == ConfigureNotify) watch->configured = true;
  if (e->type == PropertyNotify && e->xproperty.atom == watch->state) {
    watch->stateChanged = true;
    watch->extentsAfterState = false;  // written again since
  }
  if (e->type == PropertyNotify && e->xproperty.atom == watch->extents && watch->stateChanged) {
    watch->extentsAfterState = true;
  }
  return False;  // taken by nobody
}

NoticeWatch NoticesSince(Display* display, ::Window window, unsigned long serial) {
  XSync(display, False);
  NoticeWatch watch{window, serial, XInternAtom(display, "_NET_WM_STATE", False),
                    XInternAtom(display, "_NET_FRAME_EXTENTS", False), false, false, false};
  XEvent e;
  XCheckIfEvent(display, &e, NoteNotice, reinterpret_cast<XPointer>(&watch));
  return watch;
}

// Waits until the manager has framed the window at the screen size, out of
// its full screen. The frame is there at once where it does not change (the
// manager framed the window before it showed it, and keeps its frame through
// a resize); given back after the manager's full screen or a change of
// border, it is awaited, except from a manager that frames nothing (the
// window left on the root, no frame drawn around it before, or none named
// once it has taken the window out of its full screen: leftSerial is the
// request that asked for that, 0 where none did). One that puts the window
// back in its full screen by itself (as some do with a window of the
// display's size at its corner) is asked once more to take it out.
void AwaitWindowedFrame(Display* display, ::Window window, bool frameChanges, unsigned long leftSerial) {
  bool askedAgain = false;
  bool sized = false;
  FrameExtents f{};
  const bool answered = AwaitManager([&] {
    if (InManagerFullScreen(display, window)) {
      if (!askedAgain) LeaveManagerFullScreen(display, window);
      askedAgain = true;
      return false;
    }
    const SDL_Rect now = WindowOnScreen(display, window);
    sized = now.w == backend.screenWidth && now.h == backend.screenHeight;
    if (!sized) return false;
    f = WindowFrame(display, window, now);
    if (f.left + f.right + f.top + f.bottom > 0 || !InManagerWindow(display, window)) return true;
    if (!frameChanges) return HasProperty(display, window, "_NET_FRAME_EXTENTS");
    return managerDrawsNoFrame || (leftSerial != 0 && NoticesSince(display, window, leftSerial).extentsAfterState);
  });
  // A frame that stays empty in a window is the manager's way.
  if (sized && (answered || frameChanges)) managerDrawsNoFrame = f.left + f.right + f.top + f.bottom == 0;
}

// Takes the window out of the manager's full screen where it is in it and
// waits for that; true when it was in it.
bool LeaveManagerFullScreenNow(Display* display, ::Window window) {
  if (!InManagerFullScreen(display, window)) return false;
  LeaveManagerFullScreen(display, window);
  AwaitManager([&] { return !InManagerFullScreen(display, window); });
  return true;
}

// Shows the window again with its frame's top-left at place: a manager
// places a window it is given anew where the window asks, even where it
// keeps a window it has from moving there.
void ShowAgainAt(Display* display, ::Window window, SDL_Point place) {
  XWithdrawWindow(display, window, DefaultScreen(display));
  XWindowAttributes attributes{};
  AwaitManager([&] {
    XSync(display, False);
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsUnmapped &&
           !InManagerWindow(display, window);
  });
  XMoveWindow(display, window, place.x, place.y);
  XMapWindow(display, window);
  AwaitManager([&] {
    XSync(display, False);
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
  });
}

// Moves the window so that its frame's top-left is at place and waits, at
// most MANAGER_ANSWER_MS for each request (a few at most), until it is
// there. The request names the frame's place, as a manager takes it by
// default; one that takes it for the window's own place is answered with
// the difference. Under a manager a window the library has just resized
// (its resize is also a move to where it last had it, which may not have
// been answered yet) or that has just been shown (the manager may still
// place it) is watched a moment for a late move (lateMove) even where it is
// already there. A window the manager has put in its full screen by itself
// meanwhile is taken out again and asked for once more. A manager that keeps
// a window's bottom clear of its panel moves the title bar of a tall window
// above the screen: the window is then shown again where it was asked to
// be, as a window that is new there.
void MoveFrameTo(Display* display, ::Window window, SDL_Point place, bool managed, bool lateMove) {
  // A window of the display's size asked for at the display's corner is
  // the old way of asking for full screen, and some managers take it so:
  // such a window goes a pixel further left (where nobody manages the
  // window, it stays where asked).
  const SDL_Rect screen = FullScreenBounds(), size = WindowOnScreen(display, window);
  const bool nudged = managed && backend.windowed && size.w == screen.w && size.h == screen.h &&
                      place.x == screen.x && place.y == screen.y;
  if (nudged) place.x--;
  SDL_Point request = place;
  for (int attempt = 0; attempt < 3; attempt++) {
    if (managed && backend.windowed) LeaveManagerFullScreenNow(display, window);
    const SDL_Point before = FramePlace(display, window);
    const bool there = before.x == place.x && before.y == place.y;
    if (there && (!managed || !lateMove)) return;  // nothing else moves it
    // A window whose title bar is above the screen may be one the manager
    // keeps there: its answer that it stays is not waited for longer.
    const bool titleBarAbove = before.y < screen.y && place.y >= screen.y;
    // So may the pixel further left be (a manager that keeps windows on the
    // screen refuses it); but where the library's own resize or the
    // manager's placing of a window just shown may still be answered, no
    // answer is taken for the refusal before those have had their moment.
    // A window already there is only watched: a manager that takes the
    // request for the window's own place would move it off.
    // A manager that takes the request for the window's own place does not
    // move a window whose own top-left is already where the frame is asked
    // for: its answer (or none) is taken for that, and it is asked again.
    const SDL_Rect inside = WindowOnScreen(display, window);
    const bool ownPlaceAsked = !there && inside.x == request.x && inside.y == request.y;
    const unsigned long serial = NextRequest(display);
    const Uint32 asked = SDL_GetTicks();
    if (!there) XMoveWindow(display, window, request.x, request.y);
    SDL_Point now = before;
    bool fullScreen = false;
    auto answered = [&] {
      const bool refusalTold = titleBarAbove || ownPlaceAsked ||
                               (nudged && (!lateMove || SDL_TICKS_PASSED(SDL_GetTicks(), asked + SETTLE_MS)));
      // The answer is read before the place: a manager that moves the window tells it so after the move.
      const bool told = managed && refusalTold && NoticesSince(display, window, serial).configured;
      fullScreen = managed && backend.windowed && InManagerFullScreen(display, window);
      now = FramePlace(display, window);
      return fullScreen || now.x != before.x || now.y != before.y || told;
    };
    const bool moved = AwaitManager(answered, there ? SETTLE_MS : MANAGER_ANSWER_MS);
    if (fullScreen) continue;
    if (now.x == place.x && now.y == place.y) return;
    const bool kept = !moved || (now.x == before.x && now.y == before.y);  // not answered, or kept where it was
    if (!(kept && ownPlaceAsked) &&
        managed && backend.windowed && place.y >= screen.y && now.y < screen.y && (kept || attempt == 2)) {
      ShowAgainAt(display, window, place);
      return;
    }
    if (kept && !ownPlaceAsked) return;
    request = SDL_Point{request.x + place.x - now.x, request.y + place.y - now.y};
  }
}

// Makes the window one the manager can put in its full screen: a window of
// a fixed size (as the library makes one the player cannot resize) is
// refused by a manager that reads the window's size limits again only at
// its next configure request, not when the library lifts them just before
// it asks; and one already of the display's size is left by a manager at
// its old place in the frame, under the room of its title bar, as its size
// does not change. So the limits are lifted here and the window asked for a
// size, a pixel lower where it has the display's: the manager takes both
// before the request that follows.
void OpenToManagerFullScreen(Display* display, ::Window window) {
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  long supplied = 0;
  XGetWMNormalHints(display, window, hints, &supplied);
  hints->flags &= ~(PMinSize | PMaxSize);
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
  const SDL_Rect now = WindowOnScreen(display, window), screen = FullScreenBounds();
  if (now.w < 1 || now.h < 1) return;
  XResizeWindow(display, window, static_cast<unsigned>(now.w),
                static_cast<unsigned>(now.w == screen.w && now.h == screen.h && now.h > 1 ? now.h - 1 : now.h));
  XFlush(display);
}

// Puts the window in the manager's full screen where there is one to ask,
// else makes it borderless over the display; back in a window, it is taken
// out of the manager's full screen first, framed, sized, and once the frame
// is there, the frame goes back where it was, or is centred on the display
// when the window has a new size. Each request is made only where something
// differs: each waits a moment for the window system, even one that changes
// nothing.
void PlaceWindow() {
  Display* display = nullptr;
  ::Window window = 0;
  const bool x11 = X11Window(&display, &window);
  const bool managerFullScreen = (SDL_GetWindowFlags(backend.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                                 SDL_WINDOW_FULLSCREEN_DESKTOP;
  const std::vector<unsigned long> supported = ManagerSupports();
  const bool managed = x11 && !supported.empty();
  if (!backend.windowed) {
    // The window's place, for the way back.
    if (x11 && !placedFullScreen && windowedPlace.w > 0) {
      const SDL_Point frame = FramePlace(display, window);
      windowedPlace.x = frame.x;
      windowedPlace.y = frame.y;
    }
    placedFullScreen = true;
    if (x11 && HasItem(supported, display, "_NET_WM_STATE_FULLSCREEN")) {
      // The manager's answer is awaited: one that comes after the next
      // change would undo it.
      if (!managerFullScreen) {
        // (A manager may have put a window of the display's size there by itself.)
        if (!InManagerFullScreen(display, window)) OpenToManagerFullScreen(display, window);
        SDL_SetWindowFullscreen(backend.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
      }
      AwaitManager([&] { return InManagerFullScreen(display, window); });
      return;
    }
  }
  // Out of the manager's full screen before anything else is asked of the
  // window: the library gives up waiting for that after a moment, and a
  // window still in it is not framed, sized nor moved as asked. Also where
  // the manager or the player put it there (the flags of SDL know only its
  // own requests).
  const unsigned long leaveSerial = x11 ? NextRequest(display) : 0;
  if (managerFullScreen) SDL_SetWindowFullscreen(backend.window, 0);
  const bool leftFullScreen = x11 && LeaveManagerFullScreenNow(display, window);
  const SDL_Rect want = WantedWindowRect();
  const bool bordered = (SDL_GetWindowFlags(backend.window) & SDL_WINDOW_BORDERLESS) == 0;
  const bool reframed = bordered != backend.windowed;
  if (reframed) SDL_SetWindowBordered(backend.window, backend.windowed ? SDL_TRUE : SDL_FALSE);
  // The size the window has (the library's may be one it had in full
  // screen, and its resize of a window already of the size is a move to
  // where it last had it).
  int w = 0, h = 0;
  SDL_GetWindowSize(backend.window, &w, &h);
  if (x11) {
    const SDL_Rect now = WindowOnScreen(display, window);
    if (now.w > 0 && now.h > 0) {
      w = now.w;
      h = now.h;
    }
  }
  const bool resized = w != want.w || h != want.h;
  if (resized) SDL_SetWindowSize(backend.window, want.w, want.h);
  if (!x11) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(backend.window, &x, &y);
    if (x != want.x || y != want.y) SDL_SetWindowPosition(backend.window, want.x, want.y);
    return;
  }
  if (!backend.windowed) {
    // The window itself over the display, whatever frame is left around it.
    const FrameExtents f = WindowFrame(display, window, WindowOnScreen(display, window));
    MoveFrameTo(display, window, SDL_Point{want.x - f.left, want.y - f.top}, managed, resized);
    return;
  }
  const bool sameSize = windowedPlace.w == want.w && windowedPlace.h == want.h;
  const bool newWindow = windowedPlace.w == 0;
  const bool fromFullScreen = placedFullScreen;
  placedFullScreen = false;
  // Still in a window of the same size: it stays where the player has it.
  if (sameSize && !fromFullScreen && !leftFullScreen && !reframed && !resized) return;
  // The frame the manager gives back or resizes is waited for: a place
  // worked out before it is there would be the window's, not the frame's.
  if (managed) {
    AwaitWindowedFrame(display, window, fromFullScreen || leftFullScreen || reframed,
                       managerFullScreen || leftFullScreen ? leaveSerial : 0);
  }
  SDL_Point place{windowedPlace.x, windowedPlace.y};
  if (!sameSize) {
    // A window that is new or has a new size: its frame centred on the
    // display, its title bar never above it.
    const SDL_Rect screen = FullScreenBounds();
    const FrameExtents f = WindowFrame(display, window, WindowOnScreen(display, window));
    place = SDL_Point{screen.x + (screen.w - want.w - f.left - f.right) / 2,
                      screen.y + std::max(0, (screen.h - want.h - f.top - f.bottom) / 2)};
  }
  MoveFrameTo(display, window, place, managed, resized || newWindow);
  windowedPlace = SDL_Rect{place.x, place.y, want.w, want.h};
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
  windowedPlace = SDL_Rect{};
  placedFullScreen = false;
  managerDrawsNoFrame = false;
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
  SDL_ShowWindow(backend.window);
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
