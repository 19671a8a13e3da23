// A measuring tool (not a test, not a player feature): the share of one core
// the game process takes while it paces itself to its frame rate, in a real
// window of 1280x720 with sound, at the title (the title menu left alone, as
// the game runs it) and in stage 1 (a new game's first stage in the game's own
// frame loop, the ship left alone). Each scene runs for the given seconds
// after one second to settle, then the window is closed as a player closes it.
//
//   paced_cpu_measure <run folder> [seconds]
//
// Run it under a display (xvfb-run), pinned to one core.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/game_flow.h"
#include "core/game_state.h"
#include "core/present.h"
#include "core/services.h"
#include "platform/platform.h"
#include "support/headless_stage.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

struct Share {
  double cpu = 0, wall = 0;
};

// Runs scene (which returns when the window is closed) while a watcher waits
// a second, measures for `seconds` and then closes the window -> the process's
// CPU time over the wall time measured.
template <class Scene>
Share Measure(double seconds, Scene scene) {
  Share share;
  std::thread watcher([&share, seconds] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpu0 = CpuSeconds();
    const Clock::time_point t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    share.cpu = CpuSeconds() - cpu0;
    share.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  scene();
  watcher.join();
  return share;
}

bool StartWindow() {
  UseWindowPlatform();
  if (InitLibrary() != 0) {
    std::fprintf(stderr, "no window: %s\n", GetPlatformError());
    return false;
  }
  return true;
}

void Report(const char* scene, const Share& share) {
  std::printf("%-8s %5.1f %% of a core over %.1f s (%d frames shown in the last second)\n", scene,
              share.wall > 0 ? 100.0 * share.cpu / share.wall : 0.0, share.wall, fpsValue);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <run folder> [seconds]\n", argv[0]);
    return 2;
  }
  const double seconds = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 10.0;
  std::filesystem::current_path(argv[1]);
  ReadOptions();
  resolutionMode = 3;  // 1280x720
  ChangeWindowMode(true);

  if (!StartWindow()) return 1;
  RunSetUpBlock();
  Report("title", Measure(seconds, [] { RunTitleMenu(); }));
  ShutdownLibrary();  // the closed window stays closed: a new one for the stage

  if (!StartWindow()) return 1;
  BeginNewNormalGame(1, 1);
  std::string error;
  if (!LoadAndStartStage(&error)) {
    std::fprintf(stderr, "stage 1 did not load: %s\n", error.c_str());
    return 1;
  }
  leaveStageLoop = 0;
  Report("stage 1", Measure(seconds, [] { RunFrameLoop(); }));
  // Without the game's shutdown writes: the run folder stays as it was built.
  ShutdownLibrary();
  return 0;
}
