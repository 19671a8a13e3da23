#include "tools/pilot_menus.h"

#include <algorithm>
#include <cstdlib>

#include "core/game_main.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/sound.h"
#include "frontend/title.h"
#include "platform/platform.h"
#include "tools/pilot.h"

namespace {

constexpr int TAP_PERIOD = 10;          // title frames between two taps
constexpr int GAME_END_TAP_PERIOD = 8;
constexpr int FRAME_LIMIT = 600000;     // a program run that never ends is closed

// The taps of a route: each a key held for one frame, TAP_PERIOD apart.
std::vector<int> RouteKeys(const GameRoute& route) {
  std::vector<int> keys;
  auto repeat = [&](int key, int times) { keys.insert(keys.end(), static_cast<size_t>(std::max(times, 0)), key); };
  // The difficulty page opens on NORMAL.
  auto difficultyPage = [&] {
    repeat(route.difficulty < 1 ? KEY_UP : KEY_DOWN, std::abs(route.difficulty - 1));
    keys.push_back(KEY_RETURN);
  };
  switch (route.choice) {
    case TitleChoice::NEW_GAME:
      keys.push_back(KEY_RETURN);
      difficultyPage();
      break;
    case TitleChoice::PRACTICE:
      repeat(KEY_DOWN, TITLE_ITEM_PRACTICE);
      keys.push_back(KEY_RETURN);
      difficultyPage();
      repeat(KEY_RIGHT, route.stage - 1);  // the stage row starts on stage 1
      keys.push_back(KEY_RETURN);
      break;
    case TitleChoice::REPLAY:
      repeat(KEY_DOWN, TITLE_ITEM_REPLAY);
      keys.push_back(KEY_RETURN);
      repeat(KEY_DOWN, route.replayRow);
      keys.push_back(KEY_RETURN);
      break;
  }
  return keys;
}

bool InStageFrames(int stage) {
  return stageNumber == stage && stageSheetsLoaded == 1 && paused == 0 && leaveStageLoop == 0;
}

bool InGameEndMenu() { return stageEndAction == END_ACTION_GAME_END && leaveStageLoop == 1; }

// One run of the program.
struct Trip {
  const GameRoute* route = nullptr;
  const GameSoFar* before = nullptr;
  HeadlessFrameHook stageHook = nullptr;
  GameWatch* watch = nullptr;
  int handOverStage = 1;  // the first stage not played again
  bool handedOver = false;
  bool gameStarted = false;
  bool closing = false;
  int stage = 0;            // the stage of the last frame
  int stageStartFrame = 0;  // the frame it began (its skill screen's first)
  int lastCursor = -1;
  int gameEndFrames = 0;
  SkillBuyer skills;  // the stage's skill screen, bought as the pilot buys
} trip;

void Close() {
  if (trip.closing) return;
  trip.closing = true;
  SetHeadlessCloseAfterFrames(1);
}

const GameSoFar::StageSpan* SpanOf(int stage) {
  for (const GameSoFar::StageSpan& s : trip.before->stages)
    if (s.stage == stage) return &s;
  return nullptr;
}

// A stage frame (the cursor moved on) of a stage played again or of the ending.
void NoteStageFrame() {
  GameWatch& w = *trip.watch;
  const size_t at = static_cast<size_t>(stageNumber);
  if (w.firstElement.size() <= at) w.firstElement.resize(at + 1, -1), w.endElement.resize(at + 1, -1);
  if (w.firstElement[at] < 0) w.firstElement[at] = replayCursor - 1;
  w.endElement[at] = replayCursor;
  if (w.afterStageFrame) w.afterStageFrame();
}

void Hook(int frame) {
  GameWatch& w = *trip.watch;
  w.frames = frame;
  ClearHeadlessKeyStates();
  if (trip.closing) return;
  if (frame >= FRAME_LIMIT) {
    w.stuck = "the program ran " + std::to_string(frame) + " frames";
    Close();
    return;
  }
  if (!trip.gameStarted) {
    if (stageNumber == 0) {
      const int t = frame - TITLE_READY_FRAME;
      if (t >= 0) PressTitleRoute(*trip.route, t);
      return;
    }
    trip.gameStarted = true;
  }
  if (stageNumber != trip.stage) {
    trip.stage = stageNumber;
    trip.stageStartFrame = frame;
    trip.lastCursor = -1;
    trip.skills = SkillBuyer{};
  }
  const int stageFrameCount = frame - trip.stageStartFrame;
  if (stageNumber == trip.handOverStage && trip.stageHook != nullptr) trip.handedOver = true;
  const bool counted = InStageFrames(stageNumber) && replayCursor != trip.lastCursor;
  if (counted) {
    trip.lastCursor = replayCursor;
    NoteStageFrame();
  }
  if (trip.handedOver) {
    trip.stageHook(stageFrameCount);
    return;
  }
  if (InGameEndMenu()) {
    w.gameEndMenuSeen = true;
    // SAVE REPLAY first where it is offered (the cursor starts there), then EXIT.
    if (++trip.gameEndFrames % GAME_END_TAP_PERIOD == 0) SetHeadlessKeyState(KEY_RETURN, true);
    return;
  }
  if (w.gameEndMenuSeen) {
    // Back through the logo: the title loads its music on entry.
    if (stageNumber == 0 && musicSet == 0) {
      w.titleAgain = true;
      Close();
    }
    return;
  }
  const GameSoFar::StageSpan* span = SpanOf(stageNumber);
  if (span == nullptr) return;  // the ending, or a playback: nothing is pressed
  if (InStageFrames(stageNumber)) {
    if (counted && replayCursor >= span->first && replayCursor < span->end)
      PressReplayButtons(trip.before->replay[static_cast<size_t>(replayCursor)]);
    return;
  }
  // The skill screen and the frames around the stage, as the pilot presses them.
  trip.skills.Press(stageFrameCount);
}

}  // namespace

void PressTitleRoute(const GameRoute& route, int titleFrame) {
  if (titleFrame < 0 || titleFrame % TAP_PERIOD != 0) return;
  const std::vector<int> keys = RouteKeys(route);
  const size_t tap = static_cast<size_t>(titleFrame / TAP_PERIOD);
  if (tap < keys.size()) SetHeadlessKeyState(keys[tap], true);
}

bool PlayThroughTitle(const GameRoute& route, const GameSoFar& before, HeadlessFrameHook stageHook, GameWatch* watch) {
  GameWatch own;
  trip = Trip{};
  trip.route = &route;
  trip.before = &before;
  trip.stageHook = stageHook;
  trip.watch = watch != nullptr ? watch : &own;
  trip.handOverStage = before.stages.empty() ? (route.choice == TitleChoice::PRACTICE ? route.stage : 1)
                                             : before.stages.back().stage + 1;
  UseHeadlessPlatform(0);
  SetHeadlessPixelsDrawn(false);
  SetHeadlessFrameHook(Hook);
  const int result = GameMain();
  SetHeadlessFrameHook(nullptr);
  ClearHeadlessKeyStates();
  trip = Trip{};
  return result == 0;
}
