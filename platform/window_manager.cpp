// What the game's window asks of an X window manager (see window_manager.h).
#include "platform/window_manager.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend_state.h"

namespace {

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

}  // namespace

// Where the window is made in the current mode: the display's bounds in full
// screen, else the screen size centred on the display (the manager's frame,
// not known before it has framed the window, is centred once it has).
SDL_Rect WantedWindowRect() {
  const SDL_Rect display = FullScreenBounds();
  if (!backend.windowed) return display;
  return SDL_Rect{display.x + (display.w - backend.screenWidth) / 2, display.y + (display.h - backend.screenHeight) / 2,
                  backend.screenWidth, backend.screenHeight};
}

namespace {

// The longest wait for the window manager's answer to one request: a
// manager that does not answer costs a moment, never a hang.
constexpr Uint32 MANAGER_ANSWER_MS = 500;
// The longest wait for an answer that comes from every manager asked (one
// that keeps windows in its full screen puts the window there or takes it
// out when asked, and gives back the frame it took away), late on a loaded
// machine: a request made before it would be undone by it.
constexpr Uint32 SURE_ANSWER_MS = 2000;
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

}  // namespace

// Whether the manager (on X11) keeps windows in a full screen of its own.
bool ManagerHasFullScreen() {
  Display* display = nullptr;
  ::Window window = 0;
  return X11Window(&display, &window) && HasItem(ManagerSupports(), display, "_NET_WM_STATE_FULLSCREEN");
}

namespace {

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
// display's size at its corner) is asked once more to take it out. The
// size and the frame come from every manager, if late on a loaded machine.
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
  }, SURE_ANSWER_MS);
  // A frame that stays empty in a window is the manager's way.
  if (sized && (answered || frameChanges)) managerDrawsNoFrame = f.left + f.right + f.top + f.bottom == 0;
}

// Takes the window out of the manager's full screen where it is in it and
// waits for that; true when it was in it.
bool LeaveManagerFullScreenNow(Display* display, ::Window window) {
  if (!InManagerFullScreen(display, window)) return false;
  LeaveManagerFullScreen(display, window);
  AwaitManager([&] { return !InManagerFullScreen(display, window); }, SURE_ANSWER_MS);
  return true;
}

// How many times a window that is not mapped is asked to be, and how long
// the first request is waited for (each later one twice as long as the one
// before it): a manager lets a map request wait while it is busy, and one
// that is still starting drops the requests that come meanwhile.
constexpr int MAP_REQUESTS = 4;
constexpr Uint32 FIRST_MAP_WAIT_MS = 500;

// Why a window is not shown: none of the requests was answered.
std::string NeverMapped() {
  Uint32 total = 0;
  for (int request = 0; request < MAP_REQUESTS; request++) total += FIRST_MAP_WAIT_MS << request;
  char text[160];
  std::snprintf(text, sizeof text, "the window manager did not map the window (asked %d times in %.1f s)",
                MAP_REQUESTS, total / 1000.0);
  return text;
}

// The window's map state as the X server has it now (IsUnmapped, IsUnviewable
// in a window that is not mapped itself, or IsViewable).
int MapState(Display* display, ::Window window) {
  XSync(display, False);
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) ? attributes.map_state : IsUnmapped;
}

// Maps the window and waits until it is mapped, asking again where the
// manager lets the wait run out (a second request takes where the first was
// lost, and a manager answers a window it already has as it did the first
// time); false when no request was answered.
bool MapAndAwait(Display* display, ::Window window) {
  Uint32 wait = FIRST_MAP_WAIT_MS;
  for (int request = 0; request < MAP_REQUESTS; request++, wait *= 2) {
    XMapRaised(display, window);
    if (AwaitManager([&] { return MapState(display, window) != IsUnmapped; }, wait)) return true;
  }
  return false;
}

// Shows the window again with its frame's top-left at place: a manager
// places a window it is given anew where the window asks, even where it
// keeps a window it has from moving there.
void ShowAgainAt(Display* display, ::Window window, SDL_Point place) {
  XWithdrawWindow(display, window, DefaultScreen(display));
  AwaitManager([&] { return MapState(display, window) == IsUnmapped && !InManagerWindow(display, window); });
  XMoveWindow(display, window, place.x, place.y);
  if (!MapAndAwait(display, window)) {
    std::fprintf(stderr, "brisoke_flit: %s, after it was shown again to be placed; the game goes on\n",
                 NeverMapped().c_str());
    return;
  }
  AwaitManager([&] { return MapState(display, window) == IsViewable; });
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
    // Neither moved nor answered: a manager still busy with the window's way
    // out of its full screen may drop a request that comes meanwhile (as
    // fvwm does under load, and takes the same request made again), so it
    // is made once more; a second one left unanswered is the answer.
    if (kept && !ownPlaceAsked) {
      if (!managed || !backend.windowed || moved || attempt > 0) return;
      continue;  // the same request again
    }
    request = SDL_Point{request.x + place.x - now.x, request.y + place.y - now.y};
  }
}

// Whether the library may change the window's border now: its change waits
// without end for a window it takes for shown to be viewable. So it is made
// where the window is viewable (at most a moment is waited for that), or
// where the library has learnt from the window's events that it is not
// shown; elsewhere it is left for the next placement.
bool BorderMayChange(Display* display, ::Window window) {
  if (AwaitManager([&] { return MapState(display, window) == IsViewable; })) return true;
  SDL_PumpEvents();  // the events stay queued for the game's own pump
  return (SDL_GetWindowFlags(backend.window) & SDL_WINDOW_HIDDEN) != 0;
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

}  // namespace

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
      AwaitManager([&] { return InManagerFullScreen(display, window); }, SURE_ANSWER_MS);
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
  if (reframed && (!x11 || BorderMayChange(display, window))) {
    SDL_SetWindowBordered(backend.window, backend.windowed ? SDL_TRUE : SDL_FALSE);
  }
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
  if (sameSize) {
    const SDL_Point place{windowedPlace.x, windowedPlace.y};
    MoveFrameTo(display, window, place, managed, resized || newWindow);
    return;
  }
  // A window that is new or has a new size: its frame centred on the
  // display, its title bar never above it. A manager may name one frame and
  // then give the window another (its rules for a new window, a title bar
  // among them, run after it has framed it): the frame is centred again,
  // for the frame it has once it has been moved, a few times at most.
  const SDL_Rect screen = FullScreenBounds();
  FrameExtents f = WindowFrame(display, window, WindowOnScreen(display, window));
  for (int placing = 0; placing < 3; placing++) {
    const SDL_Point place{screen.x + (screen.w - want.w - f.left - f.right) / 2,
                          screen.y + std::max(0, (screen.h - want.h - f.top - f.bottom) / 2)};
    MoveFrameTo(display, window, place, managed, resized || newWindow);
    windowedPlace = SDL_Rect{place.x, place.y, want.w, want.h};
    if (!managed) return;
    FrameExtents now{};
    auto changed = [&] {
      now = WindowFrame(display, window, WindowOnScreen(display, window));
      return now.left != f.left || now.right != f.right || now.top != f.top || now.bottom != f.bottom;
    };
    // A window just made is watched a moment for its second frame.
    if (!(newWindow ? AwaitManager(changed, SETTLE_MS) : changed())) return;
    f = now;
  }
}

bool ShowWindowMapped() {
  Display* display = nullptr;
  ::Window window = 0;
  // The library's own show waits for the map without end: on X11 the window
  // is mapped here, and the library only notes that it is shown.
  if (X11Window(&display, &window) && !MapAndAwait(display, window)) {
    SDL_SetError("%s", NeverMapped().c_str());
    return false;
  }
  SDL_ShowWindow(backend.window);
  return true;
}

void ForgetWindowPlace() {
  windowedPlace = SDL_Rect{};
  placedFullScreen = false;
  managerDrawsNoFrame = false;
}
