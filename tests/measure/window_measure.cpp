// A measuring tool (not a test, not a player feature): in a real window with
// sound it times the present of a stage frame at two window sizes and each
// stage's load from its start to its first shown frame (the process's first
// load apart, after the frames a player sees before it), then prints the peak
// memory with every stage loaded once.
//
//   window_measure <run folder> [rounds] [first stage]
//
// Each round loads every stage once paced, as a player meets the load,
// beginning with the first stage (1 by default), so that the process's first
// load is that stage's; then every stage once more with the frame pacing off.
// A paced load shows two frames (its "NOW LOADING" and its first), each in
// its own slot of the frame period, so it never reads less than about two
// periods however quick the load is; the unpaced one is the load's own time,
// its work and its two presents with no wait for a slot.
//
// Run it under a display (xvfb-run), pinned to one core for the present.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/graphics.h"
#include "core/present.h"
#include "core/records.h"
#include "core/sound.h"
#include "platform/platform.h"
#include "support/headless_stage.h"

namespace {

double NowMs() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

double Slowest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

// The work screen (holding a stage frame) stretched into a window of w x h
// and shown, as the end of a frame does it, timed over many frames.
double PresentMs(int w, int h) {
  SetScreenMode(w, h, 32, 60);
  std::vector<double> times;
  for (int i = 0; i < 240; ++i) {
    const double t0 = NowMs();
    SetDrawTarget(DRAW_TARGET_BACK_BUFFER);
    SetDrawFilter(FILTER_BILINEAR);
    DrawImageStretched(0, 0, w, h, workScreen, true);
    SetDrawFilter(FILTER_NEAREST);
    PresentBackBuffer();
    times.push_back(NowMs() - t0);
    PumpMessages();
  }
  return Median(times);
}

// FNV-1a of the work screen's pixels.
unsigned long long WorkScreenHash() {
  std::vector<unsigned int> pixels(static_cast<size_t>(WORK_SCREEN_WIDTH) * WORK_SCREEN_HEIGHT);
  ReadDrawTargetPixels(workScreen, 0, 0, WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, pixels.data());
  unsigned long long hash = 1469598103934665603ull;
  for (unsigned int p : pixels) hash = (hash ^ p) * 1099511628211ull;
  return hash;
}

unsigned long long firstFrameHash = 0;

// Loads the stage of stageNumber and shows its first frame -> milliseconds
// (the frame's hash in firstFrameHash). Unpaced, no frame waits for its slot.
double LoadToFirstFrameMs(bool paced = true) {
  framePeriodMs = paced ? FRAME_PERIOD_MS : 0;
  stageFrame = 0;
  clearCounter = 0;
  stageEndAction = END_ACTION_NONE;
  const double t0 = NowMs();
  std::string error;
  if (!LoadAndStartStage(&error)) {
    std::fprintf(stderr, "stage %d did not load: %s\n", stageNumber, error.c_str());
    std::exit(1);
  }
  RunDrawnStageFrame();
  const double drawn = NowMs();
  firstFrameHash = WorkScreenHash();
  const double hashed = NowMs();
  frameDrawn = 1;
  EndFrame();
  const double ms = NowMs() - t0 - (hashed - drawn);
  framePeriodMs = FRAME_PERIOD_MS;
  return ms;
}

double PeakMb() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <run folder> [rounds] [first stage]\n", argv[0]);
    return 2;
  }
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const int firstStage = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, 8) : 1;
  std::filesystem::current_path(argv[1]);
  UseWindowPlatform();
  ResetEnemyPools();  // the game's first step, before the library starts
  if (InitLibrary() != 0) {
    std::fprintf(stderr, "no window: %s\n", GetPlatformError());
    return 1;
  }
  const char* audio = SDL_GetCurrentAudioDriver();
  std::printf("audio driver: %s\n", audio ? audio : "(none)");
  std::printf("peak memory after the start: %.1f MB\n", PeakMb());
  resolutionMode = 3;
  BeginNewNormalGame(1, 1);
  std::printf("peak memory after the set-up: %.1f MB\n", PeakMb());
  // The frames the logo and the title show before a player's first stage.
  for (int i = 0; i < 30; ++i) {
    frameDrawn = 1;
    EndFrame();
  }
  std::vector<std::vector<double>> loads(9), ownLoads(9);
  for (int round = 0; round < rounds; ++round) {
    for (const bool paced : {true, false}) {
      for (int k = 0; k < 8; ++k) {
        const int16_t stage = static_cast<int16_t>((firstStage - 1 + k) % 8 + 1);
        if (stage == 1 || (round == 0 && k == 0)) LoadMusicSet(0);  // as from the title
        stageNumber = stage;
        (paced ? loads : ownLoads)[stage].push_back(LoadToFirstFrameMs(paced));
        if (round == 0 && paced) std::printf("stage %d first frame hash %016llx\n", stage, firstFrameHash);
      }
    }
  }
  // The process's first stage load, which meets memory and buffers no load touched before it.
  std::printf("first stage load in the process (stage %d): %.1f ms\n", firstStage, loads[firstStage].front());
  const double periodMs = FRAME_PERIOD_MS;
  std::printf("stage loads to the first frame, paced (never under two %.0f ms periods) and the load's own time (of %d):\n",
              periodMs, rounds);
  for (int stage = 1; stage <= 8; ++stage) {
    std::printf("stage %d load to first frame: paced median %.1f ms, slowest %.1f ms; own median %.1f ms, slowest %.1f ms\n",
                stage, Median(loads[stage]), Slowest(loads[stage]), Median(ownLoads[stage]), Slowest(ownLoads[stage]));
  }
  stageNumber = 1;
  LoadToFirstFrameMs();
  RunDrawnStageFrame();
  std::printf("present 768x432: %.2f ms\n", PresentMs(768, 432));
  std::printf("present 1280x720: %.2f ms\n", PresentMs(1280, 720));
  std::printf("peak memory with every stage loaded: %.1f MB\n", PeakMb());
  // Without the game's shutdown writes: the run folder stays as it was built.
  FreeStageSheets();
  FreeMapSheets();
  ShutdownLibrary();
  return 0;
}
