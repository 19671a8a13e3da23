#include "platform/x_errors.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace {

// Requests above this major opcode are an extension's. Xlib names only the
// core ones without asking the server (which a handler must not do: Xlib
// may be in the middle of a request); an extension's is given by its major
// and minor numbers.
constexpr int LAST_CORE_REQUEST = 127;

// Names the error in one line on stderr and goes on (Xlib ignores what a
// handler returns).
int ReportXError(Display* display, XErrorEvent* error) {
  char text[160] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  char request[112];
  if (error->request_code > LAST_CORE_REQUEST) {
    std::snprintf(request, sizeof request, "%d, minor %d", error->request_code, error->minor_code);
  } else {
    char number[8], name[80] = "";
    std::snprintf(number, sizeof number, "%d", error->request_code);
    XGetErrorDatabaseText(display, "XRequest", number, "", name, sizeof name);
    std::snprintf(request, sizeof request, *name ? "%d (%s)" : "%d", error->request_code, name);
  }
  std::fprintf(stderr, "brisoke_flit: X error %s in request %s, resource 0x%lx; the game goes on\n", text, request,
               error->resourceid);
  return 0;
}

}  // namespace

void ReportXErrors() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && SDL_strcmp(driver, "x11") == 0) XSetErrorHandler(ReportXError);
}
