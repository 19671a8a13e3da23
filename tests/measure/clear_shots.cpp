// A maintainer's tool (not a test, not a player feature): plays one recorded
// stage clear back in the real window, as a player sees it (under Xvfb, with
// no GPU, the game draws with its own rasterizer), and saves the work screen
// as a PNG at the stage frames asked for. It only watches: after every stage
// frame the game state is checked against the recording's hash, so the
// pictures show the very frames the recording computes.
//
//   clear_shots <run folder> <recording.clear> <out folder> [--find] [--kill-at F] <frame>...
//
//   <frame>      a stage frame (1 is the stage's first), or first-last/step
//   --find       plays headless at full speed, saves nothing and prints, frame
//                by frame, what comes into view and what leaves it (enemies
//                e<kind>:<sub-type>, parts p<kind>:<frame>, bullets b<kind>,
//                missiles m<kind>; death puffs x<layer>, the effect big deaths
//                end in) and the ship's deaths and checkpoints: where to look
//   --kill-at F  the ship dies after stage frame F and is left alone from then
//                on (nothing held), for a look at its restart; from there on
//                the play is no longer the recording's
//
// Run it under a display (xvfb-run); the game writes nothing into the run
// folder, which is copied to a scratch folder first.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/present.h"
#include "core/records.h"
#include "core/view.h"
#include "platform/platform.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"
#include "support/state_hash.h"
#include "support/view_watch.h"
#include "tools/pilot.h"
#include "tools/record_clears_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int DEATH_PUFF_EFFECT = 4;

struct Look {
  ClearRecording recording;
  std::string name;  // of the pictures: the recording's file stem
  fs::path out;
  std::set<int> frames;
  int lastFrame = 0;
  bool find = false;
  int killAt = 0;
  int stageFrame = 0;
  int checked = 0;  // frames compared with the recording's hashes
  int firstMismatch = 0;
  int saved = 0;
  std::set<std::string> inView;
  int16_t lastCheckpoint = -1;
  int16_t lastDeathTimer = 0;
};

Look look;

// "first-last/step" or one frame -> false when it is neither.
bool AddFrames(const std::string& arg) {
  int first = 0, last = 0, step = 1;
  char extra = 0;
  if (std::sscanf(arg.c_str(), "%d-%d/%d%c", &first, &last, &step, &extra) == 3 && first > 0 && step > 0) {
    for (int f = first; f <= last; f += step) look.frames.insert(f);
    return true;
  }
  if (std::sscanf(arg.c_str(), "%d%c", &first, &extra) == 1 && first > 0) {
    look.frames.insert(first);
    return true;
  }
  return false;
}

std::set<std::string> WhatIsInView() {
  std::set<std::string> seen;
  for (const Enemy& e : enemies)
    if (e.kind >= 0 && IsInPlayView(e.mapX, e.mapY + e.yOffset))
      seen.insert("e" + std::to_string(e.kind) + ":" + std::to_string(e.subtype));
  for (const EnemyPart& p : enemyParts)
    if (p.kind >= 0 && IsInPlayView(p.mapX, p.mapY + p.yOffset))
      seen.insert("p" + std::to_string(p.kind) + ":" + std::to_string(p.frame));
  for (const EnemyBullet& b : enemyBullets)
    if (b.kind >= 0 && IsInPlayView(b.mapX, b.mapY)) seen.insert("b" + std::to_string(b.kind));
  for (const EnemyMissile& m : enemyMissiles)
    if (m.kind >= 0 && IsInPlayView(m.mapX, m.mapY)) seen.insert("m" + std::to_string(m.kind));
  for (int slot = 0; slot < EFFECT_POOL_SIZE; ++slot)
    if (effects[slot].state != 0 && effects[slot].kind == DEATH_PUFF_EFFECT)
      seen.insert(slot >= EFFECT_TOP_LAYER_FIRST ? "x1" : "x0");
  return seen;
}

// One line for the frames on which something came into view, left it, or
// the ship died or passed a checkpoint.
void PrintChanges() {
  const std::set<std::string> now = WhatIsInView();
  std::string line;
  for (const std::string& s : now)
    if (!look.inView.count(s)) line += " +" + s;
  for (const std::string& s : look.inView)
    if (!now.count(s)) line += " -" + s;
  if (deathTimer == 1 && look.lastDeathTimer == 0) line += " death";
  if (look.lastDeathTimer != 0 && deathTimer == 0) line += " restart";
  if (checkpointIndex != look.lastCheckpoint) line += " checkpoint" + std::to_string(checkpointIndex);
  look.inView = now;
  look.lastDeathTimer = deathTimer;
  look.lastCheckpoint = checkpointIndex;
  if (!line.empty()) std::printf("frame %d:%s\n", look.stageFrame, line.c_str());
}

// The work screen as the frame shows it, to out/<recording>_f<frame>.png
// (<recording>_killed<F>_f<frame>.png with --kill-at F).
void SaveWorkScreen() {
  std::vector<unsigned int> pixels(static_cast<size_t>(WORK_SCREEN_WIDTH) * WORK_SCREEN_HEIGHT);
  if (ReadDrawTargetPixels(workScreen, 0, 0, WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, pixels.data()) != 0) {
    std::fprintf(stderr, "frame %d: the work screen could not be read\n", look.stageFrame);
    return;
  }
  for (unsigned int& p : pixels) p |= 0xFF000000u;  // the work screen is opaque
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, 32,
                                                            WORK_SCREEN_WIDTH * 4, SDL_PIXELFORMAT_ARGB8888);
  char file[64];
  std::snprintf(file, sizeof file, "_f%05d.png", look.stageFrame);
  const std::string path = (look.out / (look.name + file)).string();
  if (surface == nullptr || IMG_SavePNG(surface, path.c_str()) != 0) {
    std::fprintf(stderr, "%s not written: %s\n", path.c_str(), SDL_GetError());
  } else {
    look.saved += 1;
    std::printf("%s\n", path.c_str());
  }
  SDL_FreeSurface(surface);
}

// After every stage frame, while the frame is still on the work screen.
void AfterStageFrame() {
  look.stageFrame += 1;
  const int n = look.stageFrame;
  const bool recorded = look.killAt == 0 || n <= look.killAt;
  if (recorded && look.firstMismatch == 0 && static_cast<size_t>(n) <= look.recording.hashes.size()) {
    look.checked = n;
    if (FrameStateHash(HashGameState()) != look.recording.hashes[static_cast<size_t>(n) - 1]) look.firstMismatch = n;
  }
  if (look.find) PrintChanges();
  if (!look.find && look.frames.count(n)) SaveWorkScreen();
  if (n == look.killAt && deathTimer == 0) KillPlayer();
  if (!look.find && n == look.lastFrame) SetHeadlessCloseAfterFrames(1);  // the window closes, as a player closes it
}

// Whether the window draws with the game's own rasterizer (no renderer) or
// an SDL renderer on a GPU.
void SayHowTheWindowDraws() {
  SDL_Window* window = SDL_GetWindowFromID(1);
  SDL_Renderer* renderer = window != nullptr ? SDL_GetRenderer(window) : nullptr;
  SDL_RendererInfo info;
  if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0) {
    std::printf("the window draws with the renderer %s\n", info.name);
  } else {
    std::printf("the window draws with the game's own rasterizer\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // line by line, also into a file
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <run folder> <recording.clear> <out folder> [--find] [--kill-at F] <frame>...\n",
                 argv[0]);
    return 2;
  }
  const fs::path runDir = fs::absolute(argv[1]);
  const fs::path file = fs::absolute(argv[2]);
  look.out = fs::absolute(argv[3]);
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--find") {
      look.find = true;
    } else if (arg == "--kill-at" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
      look.killAt = std::atoi(argv[++i]);
    } else if (!AddFrames(arg)) {
      std::fprintf(stderr, "not a stage frame: %s\n", arg.c_str());
      return 2;
    }
  }
  if (!look.find && look.frames.empty()) {
    std::fprintf(stderr, "no stage frame to save\n");
    return 2;
  }
  const std::string why = DecodeClearRecording(ReadFileBytes(file.string()), &look.recording);
  if (!why.empty()) {
    std::fprintf(stderr, "%s: %s\n", file.string().c_str(), why.c_str());
    return 1;
  }
  // Pictures after a death the recording does not have are named for it.
  look.name = file.stem().string() + (look.killAt > 0 ? "_killed" + std::to_string(look.killAt) : "");
  look.lastFrame = look.frames.empty() ? 0 : *look.frames.rbegin();
  std::error_code ec;
  fs::create_directories(look.out, ec);
  const fs::path scratch = fs::temp_directory_path() / ("clear_shots_" + std::to_string(getpid()));
  try {
    CopyRunFolder(runDir.string(), scratch.string());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  fs::current_path(scratch);

  if (look.killAt > 0) {
    // Stage frame n's byte is element SKILL_COUNT + n (after the header and the skill levels).
    for (size_t i = SKILL_COUNT + static_cast<size_t>(look.killAt) + 1; i < look.recording.replay.size(); ++i)
      look.recording.replay[i] = 0;
  }
  PilotFlight flight;
  flight.stage = look.recording.stage;
  flight.difficulty = look.recording.difficulty;
  flight.window = !look.find;
  bool told = false;
  const PilotTally tally = PlayBackStage(flight, look.recording.replay, [&told] {
    if (!told && !look.find) SayHowTheWindowDraws();
    told = true;
    AfterStageFrame();
  });

  fs::current_path(runDir);
  fs::remove_all(scratch, ec);
  std::printf("%s: %d stage frames played, %d pictures saved, %d lives lost\n", look.name.c_str(), tally.stageFrames,
              look.saved, tally.livesLost);
  if (look.firstMismatch != 0) {
    std::printf("the playback differs from the recording from stage frame %d on\n", look.firstMismatch);
    return 1;
  }
  std::printf("stage frames 1-%d were the recording's, hash for hash\n", look.checked);
  return 0;
}
