// A measuring tool (not a test, not a player feature): the game's start-up
// up to its first present, the logo's first frame, in a real window with
// sound, timed step by step from the process's start, and then the rest of
// the set-up, which the game spreads over the logo's frames. Each start runs in a
// fresh process of this tool, so every one pays what a player's start pays.
//
//   startup_measure <run folder> [starts]
//
// Run it under a display (xvfb-run), pinned to one core.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_flow.h"
#include "core/game_state.h"
#include "core/present.h"
#include "core/records.h"
#include "core/services.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

// Milliseconds since the machine booted (the clock the process start is kept in).
double BootMs() {
  timespec t{};
  clock_gettime(CLOCK_BOOTTIME, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// When this process started, in the same milliseconds (to the kernel's tick).
double ProcessStartMs() {
  FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return BootMs();
  char buffer[1024] = {};
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  buffer[n] = 0;
  // The 22nd field, counted after the command name's closing parenthesis.
  const char* p = std::strrchr(buffer, ')');
  if (!p) return BootMs();
  unsigned long long start = 0;
  if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                  &start) != 1) {
    return BootMs();
  }
  return static_cast<double>(start) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One start: the steps the game takes before its first present, each time
// printed as milliseconds since the process started.
int MeasureOneStart(const char* runFolder) {
  const double start = ProcessStartMs();
  const double atMain = BootMs() - start;
  std::filesystem::current_path(runFolder);
  UseWindowPlatform();
  ResetEnemyPools();  // the game's first step, its pools touched for the first time
  ReadOptions();
  ChangeWindowMode(true);
  if (InitLibrary() != 0) {
    std::fprintf(stderr, "no window: %s\n", GetPlatformError());
    return 1;
  }
  const double atLibrary = BootMs() - start;
  // The set-up's first half, as the game runs it before the logo.
  BeginSetUpBlock();
  const double atSetUp = BootMs() - start;
  // The logo's first frame, as the splash draws it.
  const int logo = LoadImageFile("data/demo/logo.bmp", false);
  SetDrawTarget(workScreen);
  DrawImageRotated(WORK_SCREEN_WIDTH / 2, WORK_SCREEN_HEIGHT / 2, 1.0, 0.0, logo, true, false);
  frameDrawn = 1;
  SetDrawFilter(FILTER_BILINEAR);
  SetDrawTarget(DRAW_TARGET_BACK_BUFFER);
  PresentWorkScreen();
  SetDrawFilter(FILTER_NEAREST);
  PresentBackBuffer();
  const double atPresent = BootMs() - start;
  // The rest of the set-up, which the game runs behind the logo's frames.
  FinishSetUpBlock();
  const double atRest = BootMs() - start;
  std::printf("%.1f %.1f %.1f %.1f %.1f\n", atMain, atLibrary, atSetUp, atPresent, atRest);
  std::fflush(stdout);
  _exit(0);  // without the shutdown writes: the run folder stays as it was
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <run folder> [starts]\n", argv[0]);
    return 2;
  }
  if (argc > 3 && std::strcmp(argv[3], "--one") == 0) return MeasureOneStart(argv[1]);
  const int starts = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  constexpr int STEPS = 5;
  std::vector<double> steps[STEPS];
  for (int i = 0; i < starts; i++) {
    const std::string command = std::string("'") + argv[0] + "' '" + argv[1] + "' 1 --one";
    FILE* child = popen(command.c_str(), "r");
    if (!child) return 1;
    double t[STEPS];
    const int read = std::fscanf(child, "%lf %lf %lf %lf %lf", &t[0], &t[1], &t[2], &t[3], &t[4]);
    if (pclose(child) != 0 || read != STEPS) {
      std::fprintf(stderr, "start %d failed\n", i + 1);
      return 1;
    }
    for (int k = 0; k < STEPS; k++) steps[k].push_back(t[k]);
  }
  std::printf("medians of %d starts, ms since the process started:\n", starts);
  std::printf("  main entered:        %6.1f\n", Median(steps[0]));
  std::printf("  library started:     %6.1f\n", Median(steps[1]));
  std::printf("  set-up before logo:  %6.1f\n", Median(steps[2]));
  std::printf("  first frame shown:   %6.1f\n", Median(steps[3]));
  std::printf("  rest of the set-up:  %6.1f (what the logo's frames hide)\n", Median(steps[4]));
  return 0;
}
