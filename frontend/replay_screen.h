// The REPLAY screen of the title: the list of replay/*.rpy, fifteen rows at a
// time; the chosen file is read into replayBuffer for playback, and a file
// that fails its checks is refused with a message while the list stays up.
// RunReplaySelectScreen is declared in frontend/slots_replays.h.
#pragma once

#include <cstdint>

#include "frontend/replay_files.h"

constexpr int REPLAY_LIST_VISIBLE_ROWS = 15;
constexpr int REPLAY_MESSAGE_FRAMES = 180;  // how long a refusal is shown

// State of one run of the REPLAY screen.
struct ReplayScreen {
  int cursor;
  int firstRow;
  int count;
  int frames;         // held at 8
  int messageFrames;  // a refusal message is shown while above 0
  ReplayCheck refusal;
  bool done;
  uint8_t cancelled;
};

// "REPLAY", then fifteen rows of the name table from firstRow with the
// cursor mark, or "NOTHING" without files.
void DrawReplayList(int cursor, int firstRow, int count);

struct ListScreenImages;
// One frame of the screen after the input poll: cursor, drawing and choice.
void StepReplayScreen(ReplayScreen& screen, const ListScreenImages& images);
