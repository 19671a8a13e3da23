// The REPLAY screen of the title: the list of replay/*.rpy, fifteen rows at a
// time; the chosen file is read into replayBuffer for playback, and a file
// that fails its checks ends the screen as cancelled.
// RunReplaySelectScreen is declared in frontend/slots_replays.h.
#pragma once

#include <cstdint>

#include "frontend/replay_files.h"

constexpr int REPLAY_LIST_VISIBLE_ROWS = 15;

// State of one run of the REPLAY screen.
struct ReplayScreen {
  int cursor;
  int firstRow;
  int count;
  int frames;         // held at 8
  bool done;
  uint8_t cancelled;
};

// "REPLAY", then fifteen rows of the name table from firstRow with the
// cursor mark, or "NOTHING" without files.
void DrawReplayList(int cursor, int firstRow, int count);

struct ListScreenImages;
// One frame of the screen after the input poll: cursor, drawing and choice.
void StepReplayScreen(ReplayScreen& screen, const ListScreenImages& images);
