// A window manager for the window tests that draws no frame: it takes the
// root window over, says so as a manager does (its own window named on the
// root and on itself) and that it keeps windows in a full screen, maps and
// configures windows as they ask and puts them in its full screen and back
// when asked, but never reparents a window nor names a frame around one. It
// stands for a desktop whose manager draws no frames at all.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <map>

namespace {

bool anotherManager = false;

int NoteAnotherManager(Display*, XErrorEvent* e) {
  if (e->error_code == BadAccess) anotherManager = true;
  return 0;
}

// Windows that go away under a request are no fault here.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

struct Atoms {
  Atom state, fullScreen, check, supported;
};

void SetFullScreenState(Display* d, const Atoms& a, Window w, bool on) {
  if (on) {
    XChangeProperty(d, w, a.state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&a.fullScreen),
                    1);
  } else {
    XChangeProperty(d, w, a.state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
  }
}

}  // namespace

int main() {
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
                XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XInternAtom(d, "_NET_SUPPORTED", False)};
  const Window own = XCreateSimpleWindow(d, root, -1, -1, 1, 1, 0, 0, 0);
  XChangeProperty(d, own, a.check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&own), 1);
  XChangeProperty(d, root, a.check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&own), 1);
  const Atom supported[] = {a.state, a.fullScreen, a.check, a.supported};
  XChangeProperty(d, root, a.supported, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(supported),
                  4);
  XSync(d, False);
  XWindowAttributes screen;
  XGetWindowAttributes(d, root, &screen);
  // The place each window in the full screen had before it.
  std::map<Window, XRectangle> before;
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == MapRequest) {
      XMapWindow(d, e.xmaprequest.window);
    } else if (e.type == ConfigureRequest) {
      const XConfigureRequestEvent& r = e.xconfigurerequest;
      if (before.count(r.window)) {
        // Kept over the screen; told where it stays.
        XEvent notice{};
        notice.xconfigure.type = ConfigureNotify;
        notice.xconfigure.event = notice.xconfigure.window = r.window;
        notice.xconfigure.width = screen.width;
        notice.xconfigure.height = screen.height;
        XSendEvent(d, r.window, False, StructureNotifyMask, &notice);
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
        Window r = 0;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        if (!XGetGeometry(d, m.window, &r, &x, &y, &w, &h, &border, &depth)) continue;
        before[m.window] = XRectangle{static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(w),
                                      static_cast<unsigned short>(h)};
        XMoveResizeWindow(d, m.window, 0, 0, static_cast<unsigned>(screen.width), static_cast<unsigned>(screen.height));
        XRaiseWindow(d, m.window);
      } else {
        const XRectangle old = before[m.window];
        before.erase(m.window);
        XMoveResizeWindow(d, m.window, old.x, old.y, old.width, old.height);
      }
      SetFullScreenState(d, a, m.window, want);
    } else if (e.type == DestroyNotify) {
      before.erase(e.xdestroywindow.window);
    }
    XFlush(d);
  }
}
