// Save slots and replay files as the title needs them (LOAD, REPLAY and the
// idle demo). RunLoadScreen, RunSaveScreen, WriteSaveSlot and SaveReplayFile
// are declared in core/services.h.
#pragma once

#include <cstdint>

// The REPLAY screen; cancelled = 1 when left without loading a replay.
// 0 when the window was closed, else 1.
uint8_t RunReplaySelectScreen(uint8_t& cancelled);
// Reads replay/<name> into replayBuffer; 1 when it held at least one byte.
int LoadReplayFile(const char* name);
// Reads data_noenc/mihon.rpy into replayBuffer; 1 when it held at least one byte.
int LoadDemoReplay();
