// A measuring tool (not a test, not a player feature): the share of one core
// the game process takes while it paces itself to its frame rate, in a real
// window of 1280x720 with sound, at the title (the title menu left alone, as
// the game runs it) and in stage 1 (a new game's first stage in the game's own
// frame loop, the ship left alone). Each scene runs for the given seconds
// after one second to settle, then it is left as the game leaves it: the title
// as for a new screen mode, the stage's frame loop as at the stage's end. Both
// run in the one window the tool opens, as the game keeps one window for its
// whole run (a second window could find the display server still resetting
// after the first one's connection closed, and no display).
//
//   paced_cpu_measure <run folder> [seconds]
//
// Run it under a display (xvfb-run), pinned to one core.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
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

// Set by the watcher when its measurement is over; the game's own thread
// then leaves the scene at its next frame's message pump, in the frame hook.
std::atomic<bool> measured{false};
void (*leaveScene)() = nullptr;

void LeaveSceneWhenMeasured(int) {
  if (measured.load(std::memory_order_acquire) && leaveScene != nullptr) leaveScene();
}

// Runs scene (which returns once leave has been called on its thread) while a
// watcher waits a second, measures for `seconds` and then has the scene left
// -> the process's CPU time over the wall time measured.
template <class Scene>
Share Measure(double seconds, void (*leave)(), Scene scene) {
  Share share;
  measured.store(false);
  leaveScene = leave;
  SetHeadlessFrameHook(LeaveSceneWhenMeasured);
  std::thread watcher([&share, seconds] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpu0 = CpuSeconds();
    const Clock::time_point t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    share.cpu = CpuSeconds() - cpu0;
    share.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    measured.store(true, std::memory_order_release);
  });
  scene();
  watcher.join();
  SetHeadlessFrameHook(nullptr);
  leaveScene = nullptr;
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
  // The title ends as for a new screen mode, the window staying up.
  Report("title", Measure(seconds, [] { screenModeRestart = 1; }, [] { RunTitleMenu(); }));
  screenModeRestart = 0;

  BeginNewNormalGame(1, 1);
  std::string error;
  if (!LoadAndStartStage(&error)) {
    std::fprintf(stderr, "stage 1 did not load: %s\n", error.c_str());
    return 1;
  }
  leaveStageLoop = 0;
  Report("stage 1", Measure(seconds, [] { leaveStageLoop = 1; }, [] { RunFrameLoop(); }));
  // Without the game's shutdown writes: the run folder stays as it was built.
  ShutdownLibrary();
  return 0;
}
