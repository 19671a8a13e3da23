// A window manager for the window tests that draws no frame: it takes the
// root window over, says so as a manager does (its own window named on the
// root and on itself) and that it keeps windows in a full screen, maps and
// configures windows as they ask and puts them in its full screen and back
// when asked, but never names a frame around one. It stands for a desktop
// whose manager draws no frames at all. Without arguments it never
// reparents a window either; with --frames it puts each window in a frame
// window of its own with nothing drawn around it, names that empty frame
// (again after each change of state, as it would a frame it redraws) and
// keeps frames on the screen, refusing a place left of or above it (it tells
// the window where it stays), as a manager whose frames are left undrawn
// does. With --drop-first-map (alone or after --frames) it drops the first
// request to map a window each time the window is to be shown (made, or
// withdrawn since), taking the next one, as a manager still starting does;
// with --drop-every-map it maps no window at all.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace {

bool anotherManager = false;

int NoteAnotherManager(Display*, XErrorEvent* e) {
  if (e->error_code == BadAccess) anotherManager = true;
  return 0;
}

// Windows that go away under a request are no fault here.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

struct Atoms {
  Atom state, fullScreen, check, supported, extents;
};

// Names an empty frame around the window.
void SetNoFrameExtents(Display* d, const Atoms& a, Window w) {
  const long none[4] = {0, 0, 0, 0};
  XChangeProperty(d, w, a.extents, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(none), 4);
}

// Tells the window where it is on the screen (the root), at its size.
void TellPlace(Display* d, Window w, int x, int y, int width, int height) {
  XEvent notice{};
  notice.xconfigure.type = ConfigureNotify;
  notice.xconfigure.event = notice.xconfigure.window = w;
  notice.xconfigure.x = x;
  notice.xconfigure.y = y;
  notice.xconfigure.width = width;
  notice.xconfigure.height = height;
  XSendEvent(d, w, False, StructureNotifyMask, &notice);
}

void SetFullScreenState(Display* d, const Atoms& a, Window w, bool on) {
  if (on) {
    XChangeProperty(d, w, a.state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&a.fullScreen),
                    1);
  } else {
    XChangeProperty(d, w, a.state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool frames = false, dropFirstMap = false, dropEveryMap = false;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--frames") == 0) {
      frames = true;
    } else if (std::strcmp(argv[i], "--drop-first-map") == 0) {
      dropFirstMap = true;
    } else if (std::strcmp(argv[i], "--drop-every-map") == 0) {
      dropEveryMap = true;
    } else {
      std::fprintf(stderr, "usage: frameless_manager [--frames] [--drop-first-map | --drop-every-map]\n");
      return 2;
    }
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "frameless_manager: no display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(d);
  XSetErrorHandler(NoteAnotherManager);
  XSelectInput(d, root, SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(d, False);
  if (anotherManager) {
    std::fprintf(stderr, "frameless_manager: another window manager runs\n");
    return 1;
  }
  XSetErrorHandler(IgnoreError);
  const Atoms a{XInternAtom(d, "_NET_WM_STATE", False), XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False),
                XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XInternAtom(d, "_NET_SUPPORTED", False),
                XInternAtom(d, "_NET_FRAME_EXTENTS", False)};
  const Window own = XCreateSimpleWindow(d, root, -1, -1, 1, 1, 0, 0, 0);
  XChangeProperty(d, own, a.check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&own), 1);
  XChangeProperty(d, root, a.check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&own), 1);
  const Atom supported[] = {a.state, a.fullScreen, a.check, a.supported, a.extents};
  XChangeProperty(d, root, a.supported, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(supported),
                  frames ? 5 : 4);
  XSync(d, False);
  XWindowAttributes screen;
  XGetWindowAttributes(d, root, &screen);
  // The place each window in the full screen had before it, and the frame
  // each window is in (with --frames).
  std::map<Window, XRectangle> before;
  std::map<Window, Window> frameOf;
  // The windows whose first map request since they were made or withdrawn
  // was dropped (with --drop-first-map).
  std::set<Window> dropped;
  // Where a window's frame is (the window itself without frames), and its size.
  auto geometry = [&](Window w, XRectangle* r) {
    Window top = frameOf.count(w) ? frameOf[w] : w, rootOut = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0, cw = 0, ch = 0;
    if (!XGetGeometry(d, top, &rootOut, &x, &y, &width, &height, &border, &depth)) return false;
    int cx = 0, cy = 0;
    if (!XGetGeometry(d, w, &rootOut, &cx, &cy, &cw, &ch, &border, &depth)) return false;
    *r = XRectangle{static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(cw),
                    static_cast<unsigned short>(ch)};
    return true;
  };
  // Puts a window (its frame) at a place and size.
  auto place = [&](Window w, int x, int y, unsigned width, unsigned height) {
    if (!frameOf.count(w)) {
      XMoveResizeWindow(d, w, x, y, width, height);
      return;
    }
    XMoveResizeWindow(d, frameOf[w], x, y, width, height);
    XResizeWindow(d, w, width, height);
    TellPlace(d, w, x, y, static_cast<int>(width), static_cast<int>(height));
  };
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == MapRequest) {
      const Window w = e.xmaprequest.window;
      if (dropEveryMap || (dropFirstMap && dropped.insert(w).second)) continue;
      if (frames && !frameOf.count(w)) {
        XWindowAttributes at;
        if (!XGetWindowAttributes(d, w, &at)) continue;
        const Window frame = XCreateSimpleWindow(d, root, at.x, at.y, static_cast<unsigned>(at.width),
                                                 static_cast<unsigned>(at.height), 0, 0, 0);
        XSelectInput(d, frame, SubstructureRedirectMask | SubstructureNotifyMask);
        XAddToSaveSet(d, w);
        XReparentWindow(d, w, frame, 0, 0);
        frameOf[w] = frame;
        SetNoFrameExtents(d, a, w);
        XMapWindow(d, frame);
      }
      XMapWindow(d, w);
    } else if (e.type == ConfigureRequest) {
      const XConfigureRequestEvent& r = e.xconfigurerequest;
      XRectangle now{};
      if (before.count(r.window)) {
        // Kept over the screen; told where it stays.
        TellPlace(d, r.window, 0, 0, screen.width, screen.height);
        continue;
      }
      if (frames && frameOf.count(r.window) && geometry(r.window, &now)) {
        // The frame kept on the screen; the window told where it is.
        const int x = std::max(0, (r.value_mask & CWX) ? r.x : now.x);
        const int y = std::max(0, (r.value_mask & CWY) ? r.y : now.y);
        const unsigned width = (r.value_mask & CWWidth) ? static_cast<unsigned>(r.width) : now.width;
        const unsigned height = (r.value_mask & CWHeight) ? static_cast<unsigned>(r.height) : now.height;
        place(r.window, x, y, width, height);
        continue;
      }
      XWindowChanges c{};
      c.x = r.x;
      c.y = r.y;
      c.width = r.width;
      c.height = r.height;
      c.border_width = r.border_width;
      c.sibling = r.above;
      c.stack_mode = r.detail;
      XConfigureWindow(d, r.window, static_cast<unsigned>(r.value_mask), &c);
    } else if (e.type == ClientMessage && e.xclient.message_type == a.state) {
      const XClientMessageEvent& m = e.xclient;
      if (static_cast<Atom>(m.data.l[1]) != a.fullScreen && static_cast<Atom>(m.data.l[2]) != a.fullScreen) continue;
      const bool in = before.count(m.window) != 0;
      const bool want = m.data.l[0] == 1 || (m.data.l[0] == 2 && !in);
      if (want == in) continue;
      if (want) {
        XRectangle old{};
        if (!geometry(m.window, &old)) continue;
        before[m.window] = old;
        place(m.window, 0, 0, static_cast<unsigned>(screen.width), static_cast<unsigned>(screen.height));
        XRaiseWindow(d, frameOf.count(m.window) ? frameOf[m.window] : m.window);
      } else {
        const XRectangle old = before[m.window];
        before.erase(m.window);
        place(m.window, old.x, old.y, old.width, old.height);
      }
      SetFullScreenState(d, a, m.window, want);
      if (frameOf.count(m.window)) SetNoFrameExtents(d, a, m.window);
    } else if (e.type == UnmapNotify && !e.xunmap.send_event) {
      // Given up by the window (withdrawn): its next show starts with a
      // request dropped; back on the root, its frame gone.
      const Window w = e.xunmap.window;
      dropped.erase(w);
      if (!frameOf.count(w)) continue;
      XRectangle at{};
      geometry(w, &at);
      XReparentWindow(d, w, root, at.x, at.y);
      XRemoveFromSaveSet(d, w);
      XDestroyWindow(d, frameOf[w]);
      frameOf.erase(w);
    } else if (e.type == DestroyNotify) {
      before.erase(e.xdestroywindow.window);
      dropped.erase(e.xdestroywindow.window);
      if (frameOf.count(e.xdestroywindow.window)) XDestroyWindow(d, frameOf[e.xdestroywindow.window]);
      frameOf.erase(e.xdestroywindow.window);
    }
    XFlush(d);
  }
}
