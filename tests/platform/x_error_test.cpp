// X errors on the window back end's own connection (run under a virtual
// display in CI): one the game lives through is a line on stderr and play
// goes on; a display that is gone still ends the game. Each is sent on
// purpose in a child process of the test program, so that a game that ends
// on it fails the test and leaves the other tests running.
#include "platform_fixture.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend_state.h"
#include "support/run_folder.h"

namespace {

// Whether an X server answers at DISPLAY (the tests skip without one).
bool XServerThere() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

// The game's own connection to the X server and its window; false off X11.
bool GameConnection(Display** display, ::Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!backend.window || !SDL_GetWindowWMInfo(backend.window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *window = info.info.x11.window;
  return true;
}

// Starts the window back end in a 640x480 window and takes it to full screen
// and back, so that SDL's own handlers for its requests have come and gone;
// ends the child with a line on stderr when it cannot.
void StartGameWindow(Display** display, ::Window* window) {
  UseWindowPlatform();
  ChangeWindowMode(true);
  SetScreenMode(640, 480, 32, 60);
  if (InitLibrary() != 0) {
    std::fprintf(stderr, "no window: %s\n", GetPlatformError());
    _exit(2);
  }
  if (!GameConnection(display, window)) {
    std::fprintf(stderr, "not an X11 window\n");
    _exit(2);
  }
  for (const bool windowed : {false, true}) {
    ChangeWindowMode(windowed);
    PresentBackBuffer();
    PumpMessages();
  }
}

// The lines of a file.
std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Why the game did not go on after the error: one frame drawn, presented
// and read back, and the X server asked about the window; empty when all
// of it works.
std::string WhyPlayStopped(Display* display, ::Window window) {
  SetDrawTarget(DRAW_TARGET_BACK_BUFFER);
  ClearDrawTarget();
  if (DrawRect(0, 0, 640, 480, GetColor(0, 200, 0), true) != 0) return "the frame is not drawn";
  if (PresentBackBuffer() != 0) return "the frame is not presented";
  if (PumpMessages() != 0) return "the message pump ended";
  unsigned int pixel = 0;
  if (ReadDrawTargetPixels(DRAW_TARGET_BACK_BUFFER, 320, 240, 1, 1, &pixel) != 0 || (pixel & 0xFFFFFF) != 0x00C800u) {
    return "the frame does not read back";
  }
  if (SDL_Surface* shown = backend.softwareDrawing ? SDL_GetWindowSurface(backend.window) : nullptr) {
    // The software path: the window itself shows the frame.
    Uint32 p = 0;
    SDL_LockSurface(shown);
    std::memcpy(&p, static_cast<const Uint8*>(shown->pixels) + shown->h / 2 * shown->pitch + shown->w / 2 * 4, 4);
    SDL_UnlockSurface(shown);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(p, shown->format, &r, &g, &b);
    if (r != 0 || g != 200 || b != 0) return "the window does not show the frame";
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
    return "the X server has no viewable window";
  }
  return "";
}

// A window of the test's own on the game's connection, never mapped.
::Window MakeUnmappedWindow(Display* display) {
  return XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
}

struct ProvokedError {
  const char* name;
  // Sends a request the server refuses on the game's connection -> what the
  // line must name besides the error: the request and the resource.
  std::vector<std::string> (*provoke)(Display* display);
  const char* error;
};

void PrintTo(const ProvokedError& e, std::ostream* out) { *out << e.name; }

std::string ResourceWords(::Window window) {
  char words[40];
  std::snprintf(words, sizeof words, "resource 0x%lx", window);
  return words;
}

const ProvokedError PROVOKED_ERRORS[] = {
    // As SDL's focus request after leaving full screen met it: an unmapped
    // window refuses the focus.
    {"FocusOnAWindowNotViewable",
     [](Display* display) -> std::vector<std::string> {
       const ::Window window = MakeUnmappedWindow(display);
       XSetInputFocus(display, window, RevertToParent, CurrentTime);
       return {"in request 42 (X_SetInputFocus)", ResourceWords(window)};
     },
     "BadMatch (invalid parameter attributes)"},
    {"MapOfAWindowThatIsGone",
     [](Display* display) -> std::vector<std::string> {
       const ::Window window = MakeUnmappedWindow(display);
       XDestroyWindow(display, window);
       XMapWindow(display, window);
       return {"in request 8 (X_MapWindow)", ResourceWords(window)};
     },
     "BadWindow (invalid Window parameter)"},
    // An extension's request (the keyboard extension's bell, minor 3) is
    // named by its numbers.
    {"ExtensionRequestOnAWindowThatIsGone",
     [](Display* display) -> std::vector<std::string> {
       int major = 0, event = 0, error = 0;
       if (!XQueryExtension(display, "XKEYBOARD", &major, &event, &error)) return {"no keyboard extension"};
       const ::Window window = MakeUnmappedWindow(display);
       XDestroyWindow(display, window);
       XkbBell(display, window, 0, 0);
       return {"in request " + std::to_string(major) + ", minor 3,", ResourceWords(window)};
     },
     "BadWindow (invalid Window parameter)"},
};

// In the child: the game up, the error sent and awaited with what stderr
// gets meanwhile written to the file captured (and what its line must name
// to captured.words), then a frame played; ends with 0 when play went on.
[[noreturn]] void ProvokeAndPlayOn(const ProvokedError& e, const std::string& captured) {
  Display* display = nullptr;
  ::Window window = 0;
  StartGameWindow(&display, &window);
  XSync(display, False);
  std::fflush(stderr);
  const int kept = dup(2);
  const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(file, 2);
  const std::vector<std::string> words = e.provoke(display);
  XSync(display, False);
  std::fflush(stderr);
  dup2(kept, 2);
  close(file);
  std::ofstream named(captured + ".words");
  for (const std::string& w : words) named << w << "\n";
  named.close();
  const std::string why = WhyPlayStopped(display, window);
  std::fprintf(stderr, "%s\n", why.empty() ? "played on" : why.c_str());
  _exit(why.empty() ? 0 : 1);
}

class PlatformWindowXErrors : public ::testing::TestWithParam<ProvokedError> {};

INSTANTIATE_TEST_SUITE_P(Errors, PlatformWindowXErrors, ::testing::ValuesIn(PROVOKED_ERRORS),
                         [](const ::testing::TestParamInfo<ProvokedError>& info) { return info.param.name; });

// An error the game can live through is named in one line on stderr (the
// error, the request, the resource) and the game goes on: the window still
// shows the next frame and the X server still answers.
TEST_P(PlatformWindowXErrors, IsOneLineOnStderrAndPlayGoesOn) {
  if (!XServerThere()) GTEST_SKIP() << "no X server";
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts the game anew
  const std::string captured = MakeScratchFolder("platform/x_error") + "/stderr.txt";
  EXPECT_EXIT(ProvokeAndPlayOn(GetParam(), captured), ::testing::ExitedWithCode(0), "played on");
  const std::vector<std::string> lines = FileLines(captured);
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  ASSERT_EQ(lines.size(), 1u) << "stderr while the error came:\n" << all;
  std::vector<std::string> words = FileLines(captured + ".words");
  ASSERT_FALSE(words.empty()) << "the child named no request";
  words.push_back(GetParam().error);
  for (const std::string& word : words) {
    EXPECT_NE(lines[0].find(word), std::string::npos) << "no \"" << word << "\" in: " << lines[0];
  }
}

// The game's connection cut under it (the display gone) ends the game, as
// Xlib's own handler for a lost connection does it, within the next frames.
TEST(PlatformWindowXConnection, ADisplayThatIsGoneEndsTheGame) {
  if (!XServerThere()) GTEST_SKIP() << "no X server";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Display* display = nullptr;
        ::Window window = 0;
        StartGameWindow(&display, &window);
        shutdown(ConnectionNumber(display), SHUT_RDWR);
        for (int frame = 0; frame < 3; frame++) {
          PresentBackBuffer();
          PumpMessages();
        }
        XSync(display, False);
        std::fprintf(stderr, "the game went on without its display\n");
        _exit(0);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
