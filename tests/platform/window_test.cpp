// The real window back end (run under a virtual display in CI).
#include "platform_fixture.h"
#include "platform/renderer_choice.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend_state.h"

namespace {

// The renderer SDL picks (hardware where there is one), and SDL's software
// renderer, with which our rasterizer draws and the frame is uploaded.
class PlatformWindow : public ::testing::TestWithParam<const char*> {
 protected:
  void TearDown() override { SDL_ResetHint(SDL_HINT_RENDER_DRIVER); }
};

INSTANTIATE_TEST_SUITE_P(Renderers, PlatformWindow, ::testing::Values("", "software"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return *info.param ? std::string(info.param) : std::string("chosen");
                         });

TEST_P(PlatformWindow, OpensDrawsAndReadsAFrameBack) {
  UseWindowPlatform();
  ChangeWindowMode(true);
  SetScreenMode(640, 480, 32, 60);
  if (*GetParam()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, GetParam());
  if (InitLibrary() != 0) GTEST_SKIP() << "no display: " << GetPlatformError();
  SetWindowTitle("BRISOKE_FLIT");
  int work = CreateDrawTarget(768, 432, false);
  ASSERT_GT(work, 0);
  ASSERT_EQ(SetDrawTarget(work), 0);
  DrawRect(0, 0, 384, 432, GetColor(255, 0, 0), true);
  DrawRect(384, 0, 768, 432, GetColor(0, 0, 255), true);
  // Presented letterboxed as the frame end does it: 640x360 in 640x480.
  SetDrawTarget(DRAW_TARGET_BACK_BUFFER);
  ClearDrawTarget();
  SetDrawFilter(FILTER_BILINEAR);
  ASSERT_EQ(DrawImageStretched(0, 60, 640, 420, work, true), 0);
  SetDrawFilter(FILTER_NEAREST);
  unsigned int px[4] = {};
  ASSERT_EQ(ReadDrawTargetPixels(DRAW_TARGET_BACK_BUFFER, 100, 240, 1, 1, &px[0]), 0);
  ASSERT_EQ(ReadDrawTargetPixels(DRAW_TARGET_BACK_BUFFER, 540, 240, 1, 1, &px[1]), 0);
  ASSERT_EQ(ReadDrawTargetPixels(DRAW_TARGET_BACK_BUFFER, 320, 30, 1, 1, &px[2]), 0);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(px[1] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(px[2] & 0xFFFFFF, 0x000000u);  // the letterbox band
  EXPECT_EQ(PresentBackBuffer(), 0);
  EXPECT_EQ(PumpMessages(), 0);
  // The window size changes at run time; handles survive it.
  ASSERT_EQ(SetScreenMode(1024, 768, 32, 60), 0);
  PumpMessages();
  EXPECT_EQ(GetScreenWidth(), 1024);
  EXPECT_EQ(IsHandleValid(work), 1);
  SetDrawTarget(DRAW_TARGET_BACK_BUFFER);
  EXPECT_EQ(DrawImageStretched(0, 96, 1024, 672, work, true), 0);
  EXPECT_EQ(ReadDrawTargetPixels(DRAW_TARGET_BACK_BUFFER, 900, 400, 1, 1, &px[3]), 0);
  EXPECT_EQ(px[3] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(PresentBackBuffer(), 0);
  EXPECT_EQ(ShutdownLibrary(), 0);
}

// A key pressed and released between two frames reads as held for the one
// frame after it, then as up; a key held across frames is untouched by it.
TEST(PlatformWindowKeys, ATapBetweenTwoFramesCountsForOneFrame) {
  UseWindowPlatform();
  ChangeWindowMode(true);
  SetScreenMode(640, 480, 32, 60);
  if (InitLibrary() != 0) GTEST_SKIP() << "no display: " << GetPlatformError();
  auto pushKey = [](SDL_Scancode s, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = s;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  };
  ASSERT_EQ(PumpMessages(), 0);
  EXPECT_EQ(IsKeyDown(KEY_Z), 0);
  pushKey(SDL_SCANCODE_Z, true);
  pushKey(SDL_SCANCODE_Z, false);
  ASSERT_EQ(PumpMessages(), 0);
  char keys[256];
  ASSERT_EQ(GetAllKeyStates(keys), 0);
  for (int i = 0; i < 256; i++) EXPECT_EQ(keys[i], i == KEY_Z ? 1 : 0) << i;
  EXPECT_EQ(IsKeyDown(KEY_Z), 1);  // read twice in the frame: still held
  ASSERT_EQ(PumpMessages(), 0);
  EXPECT_EQ(IsKeyDown(KEY_Z), 0);
  // A repeat of a held key is not a new press; a key with no code is ignored.
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.repeat = 1;
  repeat.key.keysym.scancode = SDL_SCANCODE_X;
  ASSERT_EQ(SDL_PushEvent(&repeat), 1);
  pushKey(SDL_SCANCODE_F13, true);
  ASSERT_EQ(PumpMessages(), 0);
  ASSERT_EQ(GetAllKeyStates(keys), 0);
  for (int i = 0; i < 256; i++) EXPECT_EQ(keys[i], 0) << i;
  // A tap just before shutting down is not left over for the next start.
  pushKey(SDL_SCANCODE_RETURN, true);
  ASSERT_EQ(PumpMessages(), 0);
  EXPECT_EQ(IsKeyDown(KEY_RETURN), 1);
  ShutdownLibrary();
  UseWindowPlatform();
  if (InitLibrary() != 0) GTEST_SKIP() << "no display: " << GetPlatformError();
  EXPECT_EQ(IsKeyDown(KEY_RETURN), 0);
  ShutdownLibrary();
}

// A frame hook set on the window (a tool that looks at a playback frame by
// frame) is called at each pump with the frames counted from the start, and a
// scripted close then closes the window; a close a headless run left behind
// does not.
TEST(PlatformWindowFrames, AFrameHookSeesEveryFrameAndCanCloseTheWindow) {
  UseHeadlessPlatform(2);
  UseWindowPlatform();
  ChangeWindowMode(true);
  SetScreenMode(640, 480, 32, 60);
  if (InitLibrary() != 0) GTEST_SKIP() << "no display: " << GetPlatformError();
  static std::vector<int> seen;
  seen.clear();
  SetHeadlessFrameHook([](int frame) { seen.push_back(frame); });
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PumpMessages(), 0) << i;
  SetHeadlessCloseAfterFrames(1);
  EXPECT_EQ(PumpMessages(), -1);
  SetHeadlessFrameHook(nullptr);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
  ShutdownLibrary();
}

// A CPU rasterizer behind a GPU-looking renderer counts as no GPU, so our own
// rasterizer draws; only a real GPU keeps SDL's renderer drawing.
TEST(PlatformWindowStart, SoftwareInFactCountsAsNoGpu) {
  const Uint32 gpu = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  const Uint32 cpu = SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE;
  struct Case {
    const char* name;
    Uint32 flags;
    const char* driver;
    bool software;
  };
  const Case cases[] = {
      {"opengl", gpu, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"opengles2", gpu, "LLVMPIPE (LLVM 19.1.0, 128 bits)", true},
      {"opengl", gpu, "softpipe", true},
      {"opengl", gpu, "Mesa DRI swrast", true},
      {"opengl", gpu, "Software Rasterizer", true},
      {"software", cpu, nullptr, true},
      {"software", gpu, nullptr, true},       // named so, whatever the flags say
      {"opengl", 0, "Mesa Intel(R) UHD Graphics 620", true},  // not flagged accelerated
      {"opengl", gpu | SDL_RENDERER_SOFTWARE, "AMD Radeon RX 6600", true},
      {"opengl", gpu, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"opengles2", gpu, "NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"opengl", gpu, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.7)", false},
      {"opengl", gpu, nullptr, false},  // the driver's name could not be asked
      {"direct3d11", gpu, "", false},
      {nullptr, gpu, nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSoftwareRenderer(c.name, c.flags, c.driver), c.software)
        << (c.name ? c.name : "(null)") << " / " << (c.driver ? c.driver : "(null)") << " flags " << c.flags;
  }
}

TEST(PlatformWindowStart, CallsBeforeStartUpFailCleanly) {
  EXPECT_EQ(CreateDrawTarget(8, 8, false), -1);
  EXPECT_EQ(LoadImageFile("nothing.bmp"), -1);
  EXPECT_EQ(LoadSoundFile("nothing.wav"), -1);
  EXPECT_EQ(DrawRect(0, 0, 1, 1, COLOR_WHITE, true), -1);
  EXPECT_EQ(PumpMessages(), -1);
  EXPECT_EQ(ShutdownLibrary(), 0);
}

}  // namespace

namespace {

// The one window of the process (the tests open one at a time).
SDL_Window* TheWindow() {
  for (Uint32 id = 1; id < 100000; id++) {
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  }
  return nullptr;
}

// A frame as the game ends one: a 768x432 work screen of stripes and bands
// stretched with bilinear filtering into a w x h back buffer -> the back
// buffer's pixels.
std::vector<unsigned int> DrawStretchedFrame(int w, int h) {
  const int work = CreateDrawTarget(768, 432, false);
  EXPECT_GT(work, 0);
  SetDrawTarget(work);
  for (int i = 0; i < 48; i++) DrawRect(i * 16, 0, i * 16 + 16, 432, GetColor(i * 5, 255 - i * 5, (i * 53) & 255), true);
  for (int j = 0; j < 27; j++) DrawRect(0, j * 16, 768, j * 16 + 5, GetColor((j * 29) & 255, j * 9, 128), true);
  SetDrawTarget(DRAW_TARGET_BACK_BUFFER);
  ClearDrawTarget();
  SetDrawFilter(FILTER_BILINEAR);
  EXPECT_EQ(DrawImageStretched(0, 0, w, h, work, true), 0);
  SetDrawFilter(FILTER_NEAREST);
  std::vector<unsigned int> pixels(static_cast<size_t>(w) * h);
  EXPECT_EQ(ReadDrawTargetPixels(DRAW_TARGET_BACK_BUFFER, 0, 0, w, h, pixels.data()), 0);
  return pixels;
}

// Without a GPU the present puts the back buffer straight into the window's
// surface: the window then shows exactly the frame the headless back end
// draws, centred with black bands where the window is larger (full screen).
TEST(PlatformWindowPresent, TheWindowShowsTheHeadlessFrame) {
  struct Case {
    int w, h;
    bool windowed;
  };
  for (const Case c : {Case{768, 432, true}, Case{1280, 720, true}, Case{1280, 720, false}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.windowed ? " windowed" : " full screen"));
    UseHeadlessPlatform(0);
    SetScreenMode(c.w, c.h, 32, 60);
    ASSERT_EQ(InitLibrary(), 0);
    const std::vector<unsigned int> expected = DrawStretchedFrame(c.w, c.h);
    ShutdownLibrary();

    UseWindowPlatform();
    ChangeWindowMode(c.windowed);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");  // our rasterizer draws, as without a GPU
    const int started = InitLibrary();
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    if (started != 0) {
      ChangeWindowMode(true);
      GTEST_SKIP() << "no display: " << GetPlatformError();
    }
    EXPECT_EQ(DrawStretchedFrame(c.w, c.h), expected) << "the same rasterizer draws in the window";
    for (int i = 0; i < 3; i++) {  // a full-screen switch may settle over a few frames
      ASSERT_EQ(PresentBackBuffer(), 0);
      PumpMessages();
    }
    SDL_Surface* shown = SDL_ConvertSurfaceFormat(SDL_GetWindowSurface(TheWindow()), SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(shown, nullptr) << SDL_GetError();
    const int left = (shown->w - c.w) / 2, top = (shown->h - c.h) / 2;
    int wrong = 0, bands = 0;
    if (left >= 0 && top >= 0 && (left == 0 || top == 0)) {  // shown at its own size
      for (int y = 0; y < shown->h; y++) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shown->pixels) + y * shown->pitch);
        for (int x = 0; x < shown->w; x++) {
          const bool inside = x >= left && x < left + c.w && y >= top && y < top + c.h;
          const Uint32 want = inside ? expected[static_cast<size_t>(y - top) * c.w + (x - left)] & 0xFFFFFFu : 0u;
          wrong += (row[x] & 0xFFFFFFu) != want;
          bands += !inside;
        }
      }
    } else {  // a desktop larger both ways: the frame is scaled there, not compared here
      std::printf("window surface %dx%d for a %dx%d frame: not compared\n", shown->w, shown->h, c.w, c.h);
    }
    EXPECT_EQ(wrong, 0) << "of " << shown->w * shown->h << " pixels, " << bands << " in the bands";
    SDL_FreeSurface(shown);
    ShutdownLibrary();
    ChangeWindowMode(true);
  }
}

}  // namespace

namespace {

// Where the X server really has the window (not what SDL believes of it):
// its top-left on the root window and its size; false off X11.
bool RealWindowRect(SDL_Window* window, SDL_Rect* rect, SDL_Rect* root) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  XSync(display, False);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return false;
  int x = 0, y = 0;
  ::Window child;
  XTranslateCoordinates(display, info.info.x11.window, attributes.root, 0, 0, &x, &y, &child);
  *rect = SDL_Rect{x, y, attributes.width, attributes.height};
  XWindowAttributes rootAttributes;
  XGetWindowAttributes(display, attributes.root, &rootAttributes);
  *root = SDL_Rect{0, 0, rootAttributes.width, rootAttributes.height};
  return true;
}

// The window sizes the game offers.
const SDL_Point GAME_SIZES[] = {{640, 480}, {1024, 768}, {1280, 800}, {1280, 720}};

// Full screen covers the whole screen in every window size the game offers,
// with a window manager or without one (CI's display has none), started so
// or switched to; back in a window, the window has the size asked for.
TEST(PlatformWindowFullScreen, CoversTheScreenInEverySize) {
  for (const bool startWindowed : {false, true}) {
    UseWindowPlatform();
    ChangeWindowMode(startWindowed);
    SetScreenMode(1024, 768, 32, 60);
    if (InitLibrary() != 0) {
      ChangeWindowMode(true);
      GTEST_SKIP() << "no display: " << GetPlatformError();
    }
    SDL_Window* window = TheWindow();
    ASSERT_NE(window, nullptr);
    SDL_Rect rect{}, root{};
    if (!RealWindowRect(window, &rect, &root)) {
      ShutdownLibrary();
      ChangeWindowMode(true);
      GTEST_SKIP() << "not an X11 display";
    }
    ChangeWindowMode(false);
    for (const SDL_Point size : GAME_SIZES) {
      SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y) +
                   (startWindowed ? ", switched to full screen" : ", started in full screen"));
      SetScreenMode(size.x, size.y, 32, 60);
      for (int i = 0; i < 3; i++) {  // what the window system does next comes in as events
        ASSERT_EQ(PresentBackBuffer(), 0);
        PumpMessages();
      }
      ASSERT_TRUE(RealWindowRect(window, &rect, &root));
      EXPECT_EQ(rect.x, root.x);
      EXPECT_EQ(rect.y, root.y);
      EXPECT_EQ(rect.w, root.w);
      EXPECT_EQ(rect.h, root.h);
      if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {  // the software path draws for this size
        EXPECT_EQ(surface->w, rect.w);
        EXPECT_EQ(surface->h, rect.h);
      }
    }
    ChangeWindowMode(true);
    SetScreenMode(1024, 768, 32, 60);
    PumpMessages();
    ASSERT_TRUE(RealWindowRect(window, &rect, &root));
    EXPECT_EQ(rect.w, 1024);
    EXPECT_EQ(rect.h, 768);
    ShutdownLibrary();
  }
}

}  // namespace

namespace {

// The manager the window tests run under now, for the failures to name.
std::string testedManager = "no window manager";

// How long a step of a window test that waits on the X server or a window
// manager may take, most of them a second or less.
constexpr int STEP_BOUND_S = 30;

// A bound on each such step: one that has not ended in time (a wait inside
// the window library that never ends) ends the test program with a line
// naming the manager and the step, well before ctest's own timeout.
class BoundedStep {
 public:
  explicit BoundedStep(std::string what, int seconds = STEP_BOUND_S) {
    Watch& w = TheWatch();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.steps.push_back(Step{testedManager + ": " + what,
                           std::chrono::steady_clock::now() + std::chrono::seconds(seconds), seconds});
    w.changed.notify_all();
  }
  ~BoundedStep() {
    Watch& w = TheWatch();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.steps.pop_back();
  }
  BoundedStep(const BoundedStep&) = delete;
  BoundedStep& operator=(const BoundedStep&) = delete;

 private:
  struct Step {
    std::string what;
    std::chrono::steady_clock::time_point deadline;
    int seconds;
  };
  struct Watch {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Step> steps;
  };
  static Watch& TheWatch() {
    static Watch* watch = [] {
      Watch* w = new Watch;  // lives as long as the program, as its thread does
      std::thread([w] {
        std::unique_lock<std::mutex> lock(w->mutex);
        for (;;) {
          w->changed.wait_for(lock, std::chrono::milliseconds(200));
          const auto now = std::chrono::steady_clock::now();
          for (const Step& step : w->steps) {
            if (now < step.deadline) continue;
            const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::fprintf(stderr, "%s: %s did not end within %d s; the test program ends here\n",
                         test ? (std::string(test->test_suite_name()) + "." + test->name()).c_str() : "window test",
                         step.what.c_str(), step.seconds);
            std::fflush(stdout);
            std::fflush(stderr);
            _exit(1);
          }
        }
      }).detach();
      return w;
    }();
    return *watch;
  }
};

// Runs a call of the game's window library as a bounded step.
template <class Call>
auto Bounded(const std::string& what, Call call) {
  BoundedStep step(what);
  return call();
}

// Whether a program of that name is on the PATH.
bool ProgramOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string file = dirs.substr(start, end - start) + "/" + name;
    if (end > start && access(file.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Runs argv with DISPLAY (when given) and HOME set, its output thrown away
// and none of the sanitizers' preloads of the test passed on -> its pid. It
// ends with the test, even one that dies on the way.
pid_t StartProgram(const std::vector<const char*>& argv, const std::string& display, const std::string& home,
                   int keepFd = -1) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) {
    if (pid > 0) setpgid(pid, pid);
    return pid;
  }
  setpgid(0, 0);  // a group of its own, ended whole with what it started
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(1);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  for (int fd = 3; fd < 256; fd++) {
    if (fd != keepFd) close(fd);
  }
  unsetenv("LD_PRELOAD");
  unsetenv("ASAN_OPTIONS");
  unsetenv("LSAN_OPTIONS");
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  std::vector<char*> args;
  for (const char* a : argv) args.push_back(const_cast<char*>(a));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

// Ends the program and whatever it started in its group (a manager's
// session bus, say).
void EndProgram(pid_t& pid) {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  for (int i = 0; i < 200 && waitpid(pid, nullptr, WNOHANG) == 0; i++) usleep(10000);
  if (waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  kill(-pid, SIGKILL);
  pid = -1;
}

// The size of the screen a window manager is tested on (CI's shared display's).
constexpr int MANAGED_SCREEN_WIDTH = 1280;
constexpr int MANAGED_SCREEN_HEIGHT = 800;

// A virtual X server of the test's own (on a number the server finds free)
// with a window manager on it: what the manager does to the game's window is
// watched there without disturbing the other window tests on the shared
// display. The process's DISPLAY points at it while it runs.
class ManagedDisplay {
 public:
  ~ManagedDisplay() { Stop(); }

  // How far a manager's start is awaited: not at all, until it holds the
  // root window's substructure redirect and names its own window there (it
  // takes map requests from then on, while it may still be starting), or
  // until its desktop is up.
  enum class Awaited { NOTHING, NAMED, DESKTOP };

  // Starts the server, then the manager (none for null), and waits until the
  // manager has its desktop up: it has taken the root window over, its
  // panels are up where it has some that come late, and it has taken a
  // window of the test's own. The failure's reason goes to *why.
  bool Start(const char* manager, std::string* why, Awaited awaited = Awaited::DESKTOP) {
    testedManager = manager ? manager : "no window manager";
    BoundedStep step("the start of the X server and the manager");
    home = std::string(FLIT_TEST_TMP) + "/wm_home_" + (manager ? manager : "none") + "_" + std::to_string(getpid());
    std::filesystem::create_directories(home);
    int fds[2];
    if (pipe(fds) != 0) return Fail(why, "no pipe");
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(MANAGED_SCREEN_WIDTH) + "x" + std::to_string(MANAGED_SCREEN_HEIGHT) + "x24";
    server = StartProgram({"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp"}, "",
                          home, fds[1]);
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return Fail(why, "Xvfb did not start within 10 s");
    name = ":" + number;
    const char* old = std::getenv("DISPLAY");
    oldDisplay = old ? old : "";
    hadDisplay = old != nullptr;
    setenv("DISPLAY", name.c_str(), 1);
    x = XOpenDisplay(name.c_str());
    if (!x) return Fail(why, "cannot open " + name);
    if (!manager) return true;
    wm = StartProgram(ManagerCommand(manager), name, home);
    if (awaited == Awaited::NOTHING) return true;
    // A manager holds the root window's substructure redirect, and these
    // name a window of their own on the root once they are up.
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      XWindowAttributes root;
      XGetWindowAttributes(x, DefaultRootWindow(x), &root);
      int properties = 0;
      Atom* names = XListProperties(x, DefaultRootWindow(x), &properties);
      const bool named = names && std::find(names, names + properties, check) != names + properties;
      if (names) XFree(names);
      if ((root.all_event_masks & SubstructureRedirectMask) && named) break;
      if (std::chrono::steady_clock::now() > deadline || waitpid(wm, nullptr, WNOHANG) != 0) {
        return Fail(why, std::string(manager) + " did not take the display over within 10 s");
      }
      usleep(10000);
    }
    if (awaited == Awaited::NAMED) return true;
    // Its panels up, as on a player's desktop: fvwm's packaged desktop maps
    // its panel and the modules it swallows one by one for a second or more
    // after fvwm has taken the display, and a window mapped then goes over
    // a full screen that was there first; a player starts the game on a
    // desktop that is up.
    if (std::strcmp(manager, "fvwm") == 0 &&
        !WaitUntilViewable("FvwmButtons", {"FvwmPager", "FvwmIconMan", "FvwmScript"})) {
      return Fail(why, "fvwm's panel did not come up with its pager, window list and clock within 10 s");
    }
    // A player starts the game on a desktop that is up: once the manager
    // takes windows (one that is still starting drops the map requests that
    // come meanwhile).
    if (!TakesAWindow(FramesWindows(manager))) {
      return Fail(why, std::string(manager) + " did not take a window of the test's own within 10 s");
    }
    return true;
  }

  // Whether the manager puts each window in a frame window of its own.
  static bool FramesWindows(const char* manager) {
    return std::strcmp(manager, "frameless") != 0 && std::strcmp(manager, "frameless-drop") != 0;
  }

  // Maps a window of the test's own and waits (10 s at most) until the
  // manager has taken it: viewable, and put in a frame window where the
  // manager frames; a map the manager lost is asked for again each second.
  bool TakesAWindow(bool framed) {
    const ::Window root = DefaultRootWindow(x);
    const ::Window probe = XCreateSimpleWindow(x, root, 40, 40, 200, 150, 0, 0, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool taken = false;
    while (!taken && std::chrono::steady_clock::now() <= deadline) {
      XMapWindow(x, probe);
      const auto asked = std::chrono::steady_clock::now();
      while (!taken && std::chrono::steady_clock::now() < asked + std::chrono::seconds(1)) {
        XSync(x, False);
        XWindowAttributes attributes;
        ::Window rootOut = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        const bool viewable = XGetWindowAttributes(x, probe, &attributes) && attributes.map_state == IsViewable;
        if (XQueryTree(x, probe, &rootOut, &parent, &children, &count) && children) XFree(children);
        taken = viewable && (!framed || (parent != 0 && parent != root));
        if (!taken) usleep(5000);
      }
    }
    XDestroyWindow(x, probe);
    XSync(x, False);
    return taken;
  }

  // Waits (10 s at most) until a window of the class is viewable with
  // windows of each of the inner classes viewable inside it.
  bool WaitUntilViewable(const char* outer, const std::vector<const char*>& inner) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Windows the modules destroy while they are looked at are passed over.
    XSync(x, False);
    const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    bool up = false;
    while (!up && std::chrono::steady_clock::now() <= deadline) {
      std::vector<::Window> panels;
      ViewableOfClass(DefaultRootWindow(x), outer, &panels);
      for (::Window panel : panels) {
        bool all = true;
        for (const char* name : inner) {
          std::vector<::Window> found;
          ViewableOfClass(panel, name, &found);
          all = all && !found.empty();
        }
        up = up || all;
      }
      if (!up) usleep(10000);
    }
    XSync(x, False);
    XSetErrorHandler(previous);
    return up;
  }

  // The viewable windows of the class under (and at) the window.
  void ViewableOfClass(::Window window, const char* name, std::vector<::Window>* found) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, window, &attributes) || attributes.map_state != IsViewable) return;
    XClassHint hint{};
    if (XGetClassHint(x, window, &hint)) {
      if (hint.res_class && std::strcmp(hint.res_class, name) == 0) found->push_back(window);
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
    }
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, window, &root, &parent, &children, &count)) return;
    for (unsigned int i = 0; i < count; i++) ViewableOfClass(children[i], name, found);
    if (children) XFree(children);
  }

  void Stop() {
    {
      BoundedStep step("the end of the manager and the X server");
      if (x) XCloseDisplay(x);
      x = nullptr;
      EndProgram(wm);
      EndProgram(server);
    }
    testedManager = "no window manager";
    if (!name.empty()) {
      if (hadDisplay) {
        setenv("DISPLAY", oldDisplay.c_str(), 1);
      } else {
        unsetenv("DISPLAY");
      }
      name.clear();
    }
    std::error_code ec;
    if (!home.empty()) std::filesystem::remove_all(home, ec);
  }

  // The command that runs a manager as a player's desktop has it: i3 with a
  // configuration of its own (the packaged one starts a wizard asking for
  // one), fvwm's packaged desktop without its start-up logo, xfwm4 in a
  // session bus of its own, as its settings are read there; "frameless" is
  // the tests' own manager that draws no frames, "frameless-framed" the same
  // putting each window in an empty frame window kept on the screen, and
  // with "-drop" after them the same dropping the first request to map a
  // window each time it is shown ("frameless-drop-all" dropping every one).
  std::vector<const char*> ManagerCommand(const char* manager) {
    if (std::strcmp(manager, "i3") == 0) {
      i3Config = home + "/i3.config";
      std::FILE* config = std::fopen(i3Config.c_str(), "w");
      if (config) {
        std::fputs("# i3 config file (v4)\nfont pango:monospace 8\nfloating_modifier Mod1\n", config);
        std::fclose(config);
      }
      return {"i3", "-c", i3Config.c_str()};
    }
    if (std::strcmp(manager, "fvwm") == 0) {
      // Its packaged desktop without the logo it shows over everything for
      // the first five seconds.
      std::filesystem::create_directories(home + "/.fvwm");
      if (std::FILE* config = std::fopen((home + "/.fvwm/config").c_str(), "w")) {
        std::fputs("Read /usr/share/fvwm2/default-config/config\nDestroyFunc StartFunction\nAddToFunc StartFunction\n"
                   "+ I Test (Init) InitBackground\n+ I Module FvwmButtons RightPanel\n"
                   "+ I Module FvwmEvent EventNewDesk\n",
                   config);
        std::fclose(config);
      }
    }
    if (std::strcmp(manager, "fluxbox") == 0) UseFluxboxStyleWithoutWallpaper();
    if (std::strcmp(manager, "xfwm4") == 0) return {"dbus-run-session", "--", "xfwm4"};
    if (std::strcmp(manager, "frameless") == 0) return {FLIT_FRAMELESS_MANAGER};
    if (std::strcmp(manager, "frameless-framed") == 0) return {FLIT_FRAMELESS_MANAGER, "--frames"};
    if (std::strcmp(manager, "frameless-drop") == 0) return {FLIT_FRAMELESS_MANAGER, "--drop-first-map"};
    if (std::strcmp(manager, "frameless-drop-all") == 0) return {FLIT_FRAMELESS_MANAGER, "--drop-every-map"};
    if (std::strcmp(manager, "frameless-framed-drop") == 0) {
      return {FLIT_FRAMELESS_MANAGER, "--frames", "--drop-first-map"};
    }
    return {manager};
  }

  // Fluxbox's packaged style with a plain background: its picture is set by
  // a helper that, without a program to set wallpapers with (none of the
  // tests' packages), puts up a message window a moment after the manager
  // has started, over whatever is on the screen then.
  void UseFluxboxStyleWithoutWallpaper() {
    const std::filesystem::path packaged = "/usr/share/fluxbox/styles/Squared_for_Debian";
    const std::filesystem::path style = home + "/.fluxbox/style";
    std::error_code ec;
    std::filesystem::create_directories(style, ec);
    std::filesystem::copy(packaged, style, std::filesystem::copy_options::recursive, ec);
    std::FILE* in = std::fopen((packaged / "theme.cfg").c_str(), "r");
    std::FILE* out = std::fopen((style / "theme.cfg").c_str(), "w");
    char line[512];
    while (in && out && std::fgets(line, sizeof line, in)) {
      if (std::strncmp(line, "background", 10) != 0) std::fputs(line, out);
    }
    if (out) std::fputs("\nbackground: flat\nbackground.color: #303030\n", out);
    if (in) std::fclose(in);
    if (out) std::fclose(out);
    // The packaged settings, the style named there ours.
    in = std::fopen("/etc/X11/fluxbox/init", "r");
    out = std::fopen((home + "/.fluxbox/init").c_str(), "w");
    while (in && out && std::fgets(line, sizeof line, in)) {
      if (std::strncmp(line, "session.styleFile:", 18) != 0) std::fputs(line, out);
    }
    if (out) std::fprintf(out, "\nsession.styleFile: %s\n", style.c_str());  // the last line may have no end
    if (in) std::fclose(in);
    if (out) std::fclose(out);
  }

  // The window's top-left on the root window and its size, as this
  // display's own connection sees them.
  SDL_Rect WindowRect(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return SDL_Rect{};
    XSync(x, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, info.info.x11.window, &attributes)) return SDL_Rect{};
    int left = 0, top = 0;
    ::Window child;
    XTranslateCoordinates(x, info.info.x11.window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    return SDL_Rect{left, top, attributes.width, attributes.height};
  }

  // Whether the manager has taken the window in (given it a frame of its own).
  bool Manages(SDL_Window* window) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, XWindowOf(window), &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    return parent != root;
  }

  // The window as the player sees it: the window's own rectangle with the
  // frame the manager draws around it (its _NET_FRAME_EXTENTS) added; where
  // the manager names no frame, the window it put the game's window in.
  SDL_Rect FrameRect(SDL_Window* window) {
    const std::vector<long> extents = Property(XWindowOf(window), "_NET_FRAME_EXTENTS", XA_CARDINAL);
    const SDL_Rect r = WindowRect(window);
    if (extents.size() != 4) return TopWindowRect(XWindowOf(window), r);
    const int left = static_cast<int>(extents[0]), right = static_cast<int>(extents[1]);
    const int top = static_cast<int>(extents[2]), bottom = static_cast<int>(extents[3]);
    return SDL_Rect{r.x - left, r.y - top, r.w + left + right, r.h + top + bottom};
  }

  // The rectangle of the window's ancestor just below the root (r when the
  // window is the root's own child).
  SDL_Rect TopWindowRect(::Window window, SDL_Rect r) {
    for (;;) {
      ::Window root = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(x, window, &root, &parent, &children, &count)) return r;
      if (children) XFree(children);
      if (parent == root || parent == 0) break;
      window = parent;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, window, &attributes)) return r;
    return SDL_Rect{attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                    attributes.height + 2 * attributes.border_width};
  }

  // Whether the window is in the manager's full-screen state.
  bool InFullScreenState(SDL_Window* window) {
    const std::vector<long> states = Property(XWindowOf(window), "_NET_WM_STATE", XA_ATOM);
    const long fullScreen = static_cast<long>(XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False));
    return std::find(states.begin(), states.end(), fullScreen) != states.end();
  }

  // Asks the manager to put the window in its full screen, as its own key
  // for that does.
  void PutInFullScreenState(SDL_Window* window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = XWindowOf(window);
    e.xclient.message_type = XInternAtom(x, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // add
    e.xclient.data.l[1] = static_cast<long>(XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False));
    e.xclient.data.l[3] = 2;  // asked by the player
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(x, False);
  }

  // Moves the window as a player dragging it would have it moved, from
  // outside the game: wherever the manager lets it go.
  void Move(SDL_Window* window, int left, int top) {
    XMoveWindow(x, XWindowOf(window), left, top);
    XSync(x, False);
  }

  // Unmaps the window from outside the game, and maps it again.
  void Unmap(SDL_Window* window) {
    XUnmapWindow(x, XWindowOf(window));
    XSync(x, False);
  }
  void Map(SDL_Window* window) {
    XMapWindow(x, XWindowOf(window));
    XSync(x, False);
  }

  // Moves and sizes the window from outside the game.
  void Reshape(SDL_Window* window, const SDL_Rect& r) {
    XMoveResizeWindow(x, XWindowOf(window), r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
    XSync(x, False);
  }

  // Leaves on the root window the word of a window manager that has gone:
  // its supporting window named there (and on itself, as a manager does),
  // full screen among what it supports, the window destroyed since.
  void LeaveWordOfAGoneManager() {
    const ::Window root = DefaultRootWindow(x);
    const ::Window gone = XCreateSimpleWindow(x, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(x, root, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&gone), 1);
    XChangeProperty(x, gone, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&gone), 1);
    const Atom supported[] = {XInternAtom(x, "_NET_WM_STATE", False),
                              XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False)};
    XChangeProperty(x, root, XInternAtom(x, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supported), 2);
    XDestroyWindow(x, gone);
    XSync(x, False);
  }

  // The whole screen as 0xRRGGBB, row by row.
  std::vector<unsigned int> Screen(int* w, int* h) {
    XWindowAttributes root;
    XGetWindowAttributes(x, DefaultRootWindow(x), &root);
    *w = root.width;
    *h = root.height;
    std::vector<unsigned int> pixels(static_cast<size_t>(*w) * *h);
    XImage* image = XGetImage(x, DefaultRootWindow(x), 0, 0, *w, *h, AllPlanes, ZPixmap);
    if (!image) return {};
    for (int py = 0; py < *h; py++) {
      for (int px = 0; px < *w; px++) pixels[static_cast<size_t>(py) * *w + px] = XGetPixel(image, px, py) & 0xFFFFFFu;
    }
    XDestroyImage(image);
    return pixels;
  }

 private:
  static ::Window XWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
  }

  // The 32-bit items of a window's property of that type (none when missing).
  std::vector<long> Property(::Window window, const char* property, Atom type) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* value = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(x, window, XInternAtom(x, property, False), 0, 64, False, type, &actual, &format, &count,
                           &left, &value) == Success &&
        value) {
      const long* first = reinterpret_cast<const long*>(value);
      if (actual == type && format == 32) items.assign(first, first + count);
      XFree(value);
    }
    return items;
  }

  bool Fail(std::string* why, const std::string& text) {
    *why = text;
    Stop();
    return false;
  }

  pid_t server = -1, wm = -1;
  Display* x = nullptr;
  std::string name, home, oldDisplay, i3Config;
  bool hadDisplay = false;
};

// The game's calls that wait on the window manager, each a bounded step.
void SetWindowed(bool windowed) {
  Bounded(windowed ? "WINDOW MODE ON" : "WINDOW MODE OFF", [&] { return ChangeWindowMode(windowed); });
}
int StartLibrary() {
  return Bounded(std::string("the game's start ") + (backend.windowed ? "in a window " : "in full screen ") +
                     std::to_string(GetScreenWidth()) + "x" + std::to_string(GetScreenHeight()),
                 [] { return InitLibrary(); });
}
void EndLibrary() {
  Bounded("the game's end", [] { return ShutdownLibrary(); });
}
void SetSize(SDL_Point size) {
  Bounded("the window size " + std::to_string(size.x) + "x" + std::to_string(size.y),
          [&] { return SetScreenMode(size.x, size.y, 32, 60); });
}

// One frame of the game's loop: the back buffer filled with one colour,
// presented, the window system's events taken in.
void PresentFilledFrame(Uint32 color) {
  BoundedStep step("a frame presented and its window events taken in");
  SetDrawTarget(DRAW_TARGET_BACK_BUFFER);
  DrawRect(0, 0, GetScreenWidth(), GetScreenHeight(), color, true);
  PresentBackBuffer();
  PumpMessages();
}

// Runs frames until done() holds or the time is up (the window manager's
// answers come in as events); true when it held.
template <class Done>
bool FramesUntil(Uint32 color, int ms, Done done) {
  BoundedStep step("frames for up to " + std::to_string(ms) + " ms");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    PresentFilledFrame(color);
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    SDL_Delay(5);
  }
}

// Starts the window back end in the mode and size -> the window, or null.
SDL_Window* StartWindowIn(bool windowed, SDL_Point size) {
  UseWindowPlatform();
  SetWindowed(windowed);
  SetSize(size);
  EXPECT_EQ(StartLibrary(), 0) << GetPlatformError();
  return TheWindow();
}

class PlatformWindowManaged : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::strncmp(GetParam(), "frameless", 9) != 0 && !ProgramOnPath(GetParam())) {
      GTEST_SKIP() << GetParam() << " is not installed: no window manager to test under";
    }
    if (std::strcmp(GetParam(), "xfwm4") == 0 && !ProgramOnPath("dbus-run-session")) {
      GTEST_SKIP() << "dbus-run-session is not installed: no session bus for xfwm4";
    }
    std::string why;
    ASSERT_TRUE(display.Start(GetParam(), &why)) << why;
  }
  void TearDown() override {
    EndLibrary();
    SetWindowed(true);
    SetSize(SDL_Point{640, 480});
    display.Stop();
  }


  // Full screen as the player sees it, once the manager has answered: the
  // window over the whole screen, the frame's colour in its letterboxed
  // middle and black around it.
  void ExpectCoversTheScreen(SDL_Window* window, Uint32 color) {
    const SDL_Rect whole{0, 0, MANAGED_SCREEN_WIDTH, MANAGED_SCREEN_HEIGHT};
    auto covers = [&] { const SDL_Rect r = display.WindowRect(window); return SDL_RectEquals(&r, &whole); };
    FramesUntil(color, 2000, covers);
    FramesUntil(color, 300, [] { return false; });  // and stays there
    const SDL_Rect r = display.WindowRect(window);
    EXPECT_TRUE(SDL_RectEquals(&r, &whole)) << "window at (" << r.x << "," << r.y << ") " << r.w << "x" << r.h;
    int w = 0, h = 0;
    const std::vector<unsigned int> screen = display.Screen(&w, &h);
    ASSERT_EQ(screen.size(), static_cast<size_t>(MANAGED_SCREEN_WIDTH) * MANAGED_SCREEN_HEIGHT);
    const SDL_Rect picture = LetterboxRect(w, h, GetScreenWidth(), GetScreenHeight());
    int wrong = 0;
    for (int py = 0; py < h; py++) {
      for (int px = 0; px < w; px++) {
        const SDL_Point p{px, py};
        const unsigned int want = SDL_PointInRect(&p, &picture) ? color & 0xFFFFFFu : 0u;
        wrong += screen[static_cast<size_t>(py) * w + px] != want;
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels of the screen unlike the picture at (" << picture.x << "," << picture.y << ") "
                        << picture.w << "x" << picture.h;
    if (wrong) SaveScreen(screen, w, h);
  }

  // Keeps a screen that is not as it should be for a look.
  void SaveScreen(const std::vector<unsigned int>& screen, int w, int h) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->name()) + "_" + std::to_string(GetScreenWidth()) + "x" +
                       std::to_string(GetScreenHeight());
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string file = std::string(FLIT_TEST_TMP) + "/" + name + ".bmp";
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned int*>(screen.data()), w, h, 32, w * 4,
                                                           SDL_PIXELFORMAT_RGB888);
    if (shot && SDL_SaveBMP(shot, file.c_str()) == 0) std::printf("the screen is kept in %s\n", file.c_str());
    SDL_FreeSurface(shot);
  }

  ManagedDisplay display;
};

INSTANTIATE_TEST_SUITE_P(Managers, PlatformWindowManaged,
                         ::testing::Values("openbox", "jwm", "marco", "metacity", "i3", "xfwm4", "fvwm", "fluxbox",
                                           "icewm", "awesome"));

// How long a call takes, in milliseconds.
template <class Call>
long MillisecondsOf(Call call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// Longer than a placement takes where nothing is awaited (a few ms, some
// hundred on a loaded machine), short of the wait for a manager's answer
// that never comes (half a second).
constexpr long QUICK_PLACEMENT_MS = 400;

// Where the frame of a window of a size belongs on a screen of the managed
// size: centred, but never with its title bar above the screen. A window of
// the screen's own size is never asked for at the screen's corner (taken for
// a request of full screen by some managers): its frame goes a pixel left.
SDL_Point CentredFramePlace(const SDL_Rect& frame, SDL_Point size) {
  SDL_Point place{(MANAGED_SCREEN_WIDTH - frame.w) / 2, std::max(0, (MANAGED_SCREEN_HEIGHT - frame.h) / 2)};
  if (place.x == 0 && place.y == 0 && size.x == MANAGED_SCREEN_WIDTH && size.y == MANAGED_SCREEN_HEIGHT) place.x--;
  return place;
}

// Switched from a window to full screen as the game does it (WINDOW MODE OFF,
// the restart after DATA RESET), in each window size: once the manager has
// answered, the window covers the screen and the picture sits in its middle,
// not under the manager's panel nor off by the frame it had. A window made
// at start or resized by a change of window size has its frame centred on
// the screen; back from full screen, a window is framed again (out of the
// manager's full-screen state) and where it was, moved by the player or not.
TEST_P(PlatformWindowManaged, FullScreenFromAWindowCoversTheScreenAndComesBackWhereItWas) {
  SDL_Window* window = StartWindowIn(true, GAME_SIZES[0]);
  ASSERT_NE(window, nullptr);
  const Uint32 color = GetColor(40, 200, 90);
  auto windowedIn = [&](SDL_Point size) {
    SetWindowed(true);
    SetSize(size);
    EXPECT_TRUE(FramesUntil(color, 2000, [&] { return display.Manages(window); })) << "the manager never took the window";
    FramesUntil(color, 200, [] { return false; });  // framed and placed
    EXPECT_FALSE(display.InFullScreenState(window)) << "a window left in the manager's full screen";
    return display.FrameRect(window);
  };
  auto expectCentred = [](const SDL_Rect& frame, const char* how) {
    const SDL_Point want = CentredFramePlace(frame, SDL_Point{GetScreenWidth(), GetScreenHeight()});
    EXPECT_EQ(frame.x, want.x) << how << ": frame " << frame.w << "x" << frame.h << " at (" << frame.x << ","
                               << frame.y << ")";
    EXPECT_EQ(frame.y, want.y) << how << ": frame " << frame.w << "x" << frame.h << " at (" << frame.x << ","
                               << frame.y << ")";
  };
  auto expectSame = [](const SDL_Rect& back, const SDL_Rect& before) {
    EXPECT_TRUE(SDL_RectEquals(&back, &before)) << "frame at (" << back.x << "," << back.y << ") " << back.w << "x"
                                                << back.h << ", was at (" << before.x << "," << before.y << ") "
                                                << before.w << "x" << before.h;
  };
  const SDL_Rect started = windowedIn(GAME_SIZES[0]);
  expectCentred(started, "made at start");
  for (const SDL_Point size : GAME_SIZES) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    const SDL_Rect resized = windowedIn(size);
    if (size.x != GAME_SIZES[0].x || size.y != GAME_SIZES[0].y) expectCentred(resized, "after a change of size");
    SetWindowed(false);
    SetSize(size);
    ExpectCoversTheScreen(window, color);
    expectSame(windowedIn(size), resized);
    // Moved by the player, then to full screen and back: where the player left it.
    display.Move(window, resized.x / 2 + 8, resized.y / 2 + 4);
    FramesUntil(color, 300, [] { return false; });
    const SDL_Rect moved = display.FrameRect(window);
    SetWindowed(false);
    ExpectCoversTheScreen(window, color);
    expectSame(windowedIn(size), moved);
  }
  expectSame(windowedIn(GAME_SIZES[0]), started);
}

// Put in full screen by the manager's own key while the game is in a
// window: the next change of window size gives a framed window of that size,
// its frame centred, out of the manager's full screen.
TEST_P(PlatformWindowManaged, AWindowTheManagerPutInFullScreenIsAWindowAgainAtTheNextSize) {
  SDL_Window* window = StartWindowIn(true, GAME_SIZES[0]);
  ASSERT_NE(window, nullptr);
  const Uint32 color = GetColor(230, 190, 40);
  FramesUntil(color, 2000, [&] { return display.Manages(window); });
  display.PutInFullScreenState(window);
  if (!FramesUntil(color, 1000, [&] { return display.InFullScreenState(window); })) {
    GTEST_SKIP() << GetParam() << " keeps a window of a fixed size out of its full screen";
  }
  SetSize(GAME_SIZES[1]);
  FramesUntil(color, 200, [] { return false; });
  EXPECT_FALSE(display.InFullScreenState(window)) << "a window left in the manager's full screen";
  const SDL_Rect frame = display.FrameRect(window), inside = display.WindowRect(window);
  EXPECT_EQ(inside.w, GAME_SIZES[1].x);
  EXPECT_EQ(inside.h, GAME_SIZES[1].y);
  const SDL_Point want = CentredFramePlace(frame, GAME_SIZES[1]);
  EXPECT_TRUE(frame.x == want.x && frame.y == want.y && frame.w > inside.w)
      << "frame " << frame.w << "x" << frame.h << " at (" << frame.x << "," << frame.y << ")";
}

// Sized from outside the game while in a window (as a tiling manager or a
// player's resize key does): at the next set-up of the same window size the
// window has its size back and its frame is where it was.
TEST_P(PlatformWindowManaged, AWindowSizedFromOutsideIsPlacedAgainAtTheSameSize) {
  SDL_Window* window = StartWindowIn(true, GAME_SIZES[1]);
  ASSERT_NE(window, nullptr);
  const Uint32 color = GetColor(120, 40, 160);
  FramesUntil(color, 2000, [&] { return display.Manages(window); });
  FramesUntil(color, 200, [] { return false; });
  const SDL_Rect placed = display.FrameRect(window);
  display.Reshape(window, SDL_Rect{placed.x, placed.y, 800, 600});
  if (!FramesUntil(color, 1000, [&] { return display.WindowRect(window).w == 800; })) {
    GTEST_SKIP() << GetParam() << " keeps the window's size";
  }
  SetSize(GAME_SIZES[1]);
  FramesUntil(color, 200, [] { return false; });
  const SDL_Rect back = display.FrameRect(window), inside = display.WindowRect(window);
  EXPECT_TRUE(SDL_RectEquals(&back, &placed) && inside.w == GAME_SIZES[1].x && inside.h == GAME_SIZES[1].y)
      << "window " << inside.w << "x" << inside.h << " in a frame " << back.w << "x" << back.h << " at (" << back.x
      << "," << back.y << "), was at (" << placed.x << "," << placed.y << ")";
}

// Started in full screen under a manager: covers the screen at once.
TEST_P(PlatformWindowManaged, StartedInFullScreenCoversTheScreen) {
  SDL_Window* window = StartWindowIn(false, SDL_Point{1280, 720});
  ASSERT_NE(window, nullptr);
  ExpectCoversTheScreen(window, GetColor(200, 60, 30));
}

// What the DISPLAY page does on WINDOW MODE ON: the option is applied at
// once, and the title's set-up that follows gives the window size again.
void TurnWindowModeOn(SDL_Point size) {
  SetWindowed(true);
  SetSize(size);
}

// Started in full screen (as DATA RESET leaves the game), then WINDOW MODE ON,
// in each window size: once the manager has answered, the window has its
// size, is framed and out of the manager's full screen, its frame centred on
// the screen with the title bar on it.
TEST_P(PlatformWindowManaged, WindowModeOnFromAFullScreenStartGivesACentredFramedWindow) {
  for (const SDL_Point size : GAME_SIZES) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    SDL_Window* window = StartWindowIn(false, size);
    ASSERT_NE(window, nullptr);
    const Uint32 color = GetColor(70, 130, 210);
    const SDL_Rect whole{0, 0, MANAGED_SCREEN_WIDTH, MANAGED_SCREEN_HEIGHT};
    EXPECT_TRUE(FramesUntil(color, 2000, [&] {
      const SDL_Rect r = display.WindowRect(window);
      return SDL_RectEquals(&r, &whole);
    })) << "the start in full screen never covered the screen";
    FramesUntil(color, 100, [] { return false; });
    TurnWindowModeOn(size);
    // Judged once the manager has answered (on a loaded machine its answers
    // may come after the switch has returned), and once more a moment later.
    auto centredFramedWindow = [&] {
      const SDL_Rect frame = display.FrameRect(window), inside = display.WindowRect(window);
      const SDL_Point want = CentredFramePlace(frame, size);
      return !display.InFullScreenState(window) && inside.w == size.x && inside.h == size.y &&
             (frame.w > inside.w || frame.h > inside.h) && frame.x == want.x && frame.y == want.y;
    };
    FramesUntil(color, 3000, centredFramedWindow);
    FramesUntil(color, 300, [] { return false; });  // and it stays so
    const SDL_Rect frame = display.FrameRect(window), inside = display.WindowRect(window);
    const SDL_Point want = CentredFramePlace(frame, size);
    const bool fullScreenState = display.InFullScreenState(window);
    EXPECT_FALSE(fullScreenState) << "a window left in the manager's full screen";
    EXPECT_EQ(inside.w, size.x);
    EXPECT_EQ(inside.h, size.y);
    EXPECT_TRUE(frame.w > inside.w || frame.h > inside.h) << "no frame around the window";
    const bool centred = frame.x == want.x && frame.y == want.y && frame.y >= 0;
    EXPECT_TRUE(centred)
        << "frame " << frame.w << "x" << frame.h << " at (" << frame.x << "," << frame.y << "), window at ("
        << inside.x << "," << inside.y << "); centred is (" << want.x << "," << want.y << ")";
    if (fullScreenState || !centred) {
      int w = 0, h = 0;
      const std::vector<unsigned int> screen = display.Screen(&w, &h);
      SaveScreen(screen, w, h);
    }
    EndLibrary();
  }
}

// Whether the screen shows the colour all along the middle row of the
// picture in the window (a frame filled with it, letterboxed there).
bool ShowsColour(ManagedDisplay& display, SDL_Window* window, Uint32 color) {
  const SDL_Rect r = display.WindowRect(window);
  const SDL_Rect picture = LetterboxRect(r.w, r.h, GetScreenWidth(), GetScreenHeight());
  if (picture.w < 1 || picture.h < 1) return false;
  int w = 0, h = 0;
  const std::vector<unsigned int> screen = display.Screen(&w, &h);
  const int y = r.y + picture.y + picture.h / 2;
  if (screen.empty() || y < 0 || y >= h) return false;
  int shown = 0, inside = 0;
  for (int x = std::max(0, r.x + picture.x); x < std::min(w, r.x + picture.x + picture.w); x++, inside++) {
    shown += screen[static_cast<size_t>(y) * w + x] == (color & 0xFFFFFFu);
  }
  return inside > 0 && shown == inside;
}

// Without a window manager: from a full-screen start, WINDOW MODE ON puts the
// window centred on the screen, and so does each change of size after it; a
// window of the screen's own size stands at its corner, all of it on the
// screen.
TEST(PlatformWindowUnmanaged, WindowModeOnFromAFullScreenStartAndEachSizeCentreTheWindow) {
  ManagedDisplay display;
  std::string why;
  ASSERT_TRUE(display.Start(nullptr, &why)) << why;
  const Uint32 color = GetColor(150, 90, 40);
  for (const SDL_Point start : GAME_SIZES) {
    UseWindowPlatform();
    SetWindowed(false);
    SetSize(start);
    ASSERT_EQ(StartLibrary(), 0) << GetPlatformError();
    SDL_Window* window = TheWindow();
    ASSERT_NE(window, nullptr);
    FramesUntil(color, 50, [] { return false; });
    // Nothing is awaited where nobody manages the window.
    EXPECT_LT(MillisecondsOf([&] { TurnWindowModeOn(start); }), QUICK_PLACEMENT_MS) << "window mode on";
    for (const SDL_Point size : GAME_SIZES) {
      SCOPED_TRACE("started in full screen at " + std::to_string(start.x) + "x" + std::to_string(start.y) +
                   ", then " + std::to_string(size.x) + "x" + std::to_string(size.y));
      EXPECT_LT(MillisecondsOf([&] { SetSize(size); }), QUICK_PLACEMENT_MS);
      FramesUntil(color, 50, [] { return false; });
      const SDL_Rect r = display.WindowRect(window);
      const SDL_Rect want{(MANAGED_SCREEN_WIDTH - size.x) / 2, (MANAGED_SCREEN_HEIGHT - size.y) / 2, size.x, size.y};
      EXPECT_TRUE(SDL_RectEquals(&r, &want)) << "window at (" << r.x << "," << r.y << ") " << r.w << "x" << r.h;
    }
    EndLibrary();
    SetWindowed(true);
    SetSize(SDL_Point{640, 480});
  }
}

// A window unmapped from outside the game just before a switch (its events
// not yet taken in, so the window library still takes it for shown): the
// switch to full screen, which takes the border away, ends, the game's
// frames go on, and the window mapped again covers the screen.
TEST(PlatformWindowUnmanaged, ASwitchEndsWhileTheWindowIsUnmapped) {
  ManagedDisplay display;
  std::string why;
  ASSERT_TRUE(display.Start(nullptr, &why)) << why;
  SDL_Window* window = StartWindowIn(true, GAME_SIZES[0]);
  ASSERT_NE(window, nullptr);
  const Uint32 color = GetColor(200, 200, 60);
  FramesUntil(color, 50, [] { return false; });
  display.Unmap(window);
  SetWindowed(false);
  FramesUntil(color, 50, [] { return false; });
  display.Map(window);
  const SDL_Rect whole{0, 0, MANAGED_SCREEN_WIDTH, MANAGED_SCREEN_HEIGHT};
  EXPECT_TRUE(FramesUntil(color, 2000, [&] {
    const SDL_Rect r = display.WindowRect(window);
    return SDL_RectEquals(&r, &whole) && ShowsColour(display, window, color);
  })) << "the window mapped again does not show the game over the screen";
  EndLibrary();
  SetWindowed(true);
  SetSize(GAME_SIZES[0]);
}

// A window manager that has gone leaves its word on the root window (its
// window named there, full screen among what it supports): nobody answers a
// request for full screen then, so the game's own borderless full screen
// covers the screen, switched to from a window or started in it.
TEST(PlatformWindowGoneManager, FullScreenCoversTheScreenWithoutTheManager) {
  for (const bool startWindowed : {true, false}) {
    SCOPED_TRACE(startWindowed ? "switched to full screen" : "started in full screen");
    ManagedDisplay display;
    std::string why;
    ASSERT_TRUE(display.Start(nullptr, &why)) << why;
    display.LeaveWordOfAGoneManager();
    SDL_Window* window = StartWindowIn(startWindowed, SDL_Point{1024, 768});
    ASSERT_NE(window, nullptr);
    const Uint32 color = GetColor(90, 60, 220);
    FramesUntil(color, 100, [] { return false; });
    SetWindowed(false);
    const SDL_Rect whole{0, 0, MANAGED_SCREEN_WIDTH, MANAGED_SCREEN_HEIGHT};
    FramesUntil(color, 1000, [&] { const SDL_Rect r = display.WindowRect(window); return SDL_RectEquals(&r, &whole); });
    const SDL_Rect r = display.WindowRect(window);
    EXPECT_TRUE(SDL_RectEquals(&r, &whole)) << "window at (" << r.x << "," << r.y << ") " << r.w << "x" << r.h;
    EndLibrary();
    SetWindowed(true);
    SetSize(SDL_Point{640, 480});
  }
}

// Under a manager that draws no frames (the tests' own, leaving windows on
// the root or putting each in an empty frame window): no placement waits for
// a frame, nor for a move the manager refuses, from a start in a window or in
// full screen, through every window size, to full screen and back; the
// window is centred on the screen (a window of the screen's size at its
// corner where the manager keeps it from the pixel left of it), covers it in
// full screen and comes back where it was.
class PlatformWindowFrameless : public PlatformWindowManaged {};

INSTANTIATE_TEST_SUITE_P(Frameless, PlatformWindowFrameless, ::testing::Values("frameless", "frameless-framed"));

TEST_P(PlatformWindowFrameless, NoPlacementWaitsForAFrame) {
  for (const bool startWindowed : {true, false}) {
    SCOPED_TRACE(startWindowed ? "started in a window" : "started in full screen");
    SDL_Window* window = StartWindowIn(startWindowed, GAME_SIZES[0]);
    ASSERT_NE(window, nullptr);
    const Uint32 color = GetColor(60, 170, 170);
    FramesUntil(color, 100, [] { return false; });
    if (!startWindowed) {
      EXPECT_LT(MillisecondsOf([] { TurnWindowModeOn(GAME_SIZES[0]); }), QUICK_PLACEMENT_MS) << "window mode on";
    }
    for (const SDL_Point size : GAME_SIZES) {
      SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
      EXPECT_LT(MillisecondsOf([&] { SetSize(size); }), QUICK_PLACEMENT_MS) << "new size";
      FramesUntil(color, 100, [] { return false; });
      const SDL_Rect placed = display.WindowRect(window);
      const SDL_Point want = CentredFramePlace(placed, size);
      const bool keptOnScreen = want.x < 0 && std::strcmp(GetParam(), "frameless-framed") == 0;
      EXPECT_TRUE((placed.x == want.x || (keptOnScreen && placed.x == 0)) && placed.y == want.y && placed.w == size.x &&
                  placed.h == size.y)
          << "window " << placed.w << "x" << placed.h << " at (" << placed.x << "," << placed.y << ")";
      EXPECT_LT(MillisecondsOf([] { SetWindowed(false); }), QUICK_PLACEMENT_MS) << "window mode off";
      ExpectCoversTheScreen(window, color);
      EXPECT_LT(MillisecondsOf([] { SetWindowed(true); }), QUICK_PLACEMENT_MS) << "window mode on";
      FramesUntil(color, 100, [] { return false; });
      const SDL_Rect back = display.WindowRect(window);
      EXPECT_TRUE(SDL_RectEquals(&back, &placed)) << "window " << back.w << "x" << back.h << " at (" << back.x << ","
                                                  << back.y << ")";
    }
    EndLibrary();
  }
}

// How long a start, with its first frame, may take where the manager drops
// the first request to map the window: one request asked again costs about
// half a second.
constexpr int FIRST_FRAME_BOUND_MS = 10000;

// Under a manager that drops the first request to map each window, as one
// that is still starting does: the game starts, in a window and in full
// screen, and shows its first frame within a bound, and shows its frames
// after a switch to the other mode and back.
class PlatformWindowLostMap : public PlatformWindowManaged {};

INSTANTIATE_TEST_SUITE_P(Frameless, PlatformWindowLostMap,
                         ::testing::Values("frameless-drop", "frameless-framed-drop"));

TEST_P(PlatformWindowLostMap, TheGameStartsAndShowsItsFramesInEachMode) {
  for (const bool startWindowed : {true, false}) {
    SCOPED_TRACE(startWindowed ? "started in a window" : "started in full screen");
    const Uint32 color = GetColor(220, 80, 150);
    const auto started = std::chrono::steady_clock::now();
    SDL_Window* window = StartWindowIn(startWindowed, GAME_SIZES[1]);
    ASSERT_NE(window, nullptr);
    auto shown = [&] { return ShowsColour(display, window, color); };
    EXPECT_TRUE(FramesUntil(color, FIRST_FRAME_BOUND_MS, shown)) << "the first frames were never shown";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(FIRST_FRAME_BOUND_MS))
        << "from the start to the first frame shown";
    for (const bool windowed : {!startWindowed, startWindowed}) {
      SCOPED_TRACE(windowed ? "switched to a window" : "switched to full screen");
      SetWindowed(windowed);
      EXPECT_TRUE(FramesUntil(color, 2000, shown)) << "no frame shown after the switch";
    }
    EndLibrary();
  }
}

// Under a manager that never maps a window: the start ends, within a bound,
// with a reason that says so, after the window was asked for a few times.
TEST(PlatformWindowNeverMapped, TheStartEndsWithTheReason) {
  ManagedDisplay display;
  std::string why;
  ASSERT_TRUE(display.Start("frameless-drop-all", &why, ManagedDisplay::Awaited::NAMED)) << why;
  UseWindowPlatform();
  SetWindowed(true);
  SetSize(GAME_SIZES[0]);
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(StartLibrary(), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(15));
  EXPECT_NE(std::strstr(GetPlatformError(), "did not map the window"), nullptr) << GetPlatformError();
  EXPECT_EQ(PumpMessages(), -1) << "nothing runs after a failed start";
}

// Openbox started at the same moment as the game (a game started with the
// desktop, by an autostart entry or a session restored): it drops the map
// requests that come while it is starting. The game starts all the same,
// in a window and in full screen, and shows its frames in the window the
// manager has taken; the game is started at once with the manager, and the
// moment the manager holds the root window and names itself there (the
// requests it drops then).
TEST(PlatformWindowManagerStarting, OpenboxStartedWithTheGameTakesTheWindow) {
  if (!ProgramOnPath("openbox")) GTEST_SKIP() << "openbox is not installed: no window manager to test under";
  constexpr int ROUNDS = 3;  // the moment the manager drops requests is short: a few starts hit it
  for (int start = 0; start < ROUNDS * 4; start++) {
    const bool windowed = start % 2 == 0;
    const auto awaited = start % 4 < 2 ? ManagedDisplay::Awaited::NOTHING : ManagedDisplay::Awaited::NAMED;
    SCOPED_TRACE(std::string(windowed ? "in a window" : "in full screen") +
                 (awaited == ManagedDisplay::Awaited::NOTHING ? ", started with the manager"
                                                               : ", started once the manager holds the root") +
                 ", round " + std::to_string(start / 4 + 1));
    ManagedDisplay display;
    std::string why;
    ASSERT_TRUE(display.Start("openbox", &why, awaited)) << why;
    const Uint32 color = GetColor(30, 160, 220);
    SDL_Window* window = StartWindowIn(windowed, GAME_SIZES[0]);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(FramesUntil(color, FIRST_FRAME_BOUND_MS,
                            [&] { return display.Manages(window) && ShowsColour(display, window, color); }))
        << "the window was never taken by openbox and shown";
    EndLibrary();
    SetWindowed(true);
    SetSize(GAME_SIZES[0]);
  }
}

}  // namespace
