// Replay files: replay/*.rpy and the demo data_noenc/mihon.rpy, one byte per
// element of replayBuffer (core/input.h): the difficulty, then per stage the
// seven skill levels and one input byte per frame. No header, no length.
// LoadReplayFile and LoadDemoReplay are declared in frontend/slots_replays.h,
// SaveReplayFile with the game flow's entry points in core/services.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/slots_replays.h"

constexpr int REPLAY_NAME_LIMIT = 1000;   // names listed at most
constexpr int REPLAY_NAME_SIZE = 32;
constexpr int REPLAY_NAME_MIN_LENGTH = 4;  // ".rpy" itself
constexpr int REPLAY_NAME_MAX_LENGTH = 28;
constexpr std::size_t REPLAY_MAX_FILE_SIZE = 1u << 24;  // far more frames than a whole game

// Why a replay file was not taken.
enum ReplayCheck : int {
  REPLAY_OK = 0,
  REPLAY_UNREADABLE,      // missing, or no byte in it
  REPLAY_BAD_DIFFICULTY,  // the first byte is no difficulty 0..4
  REPLAY_BAD_LEVELS,      // a skill level of the first stage is outside 0..its maximum
  REPLAY_DAMAGED,         // too short to hold a stage, or too large to be a replay
};

// The REPLAY screen's name table: the files of replay/ in byte order of their names.
extern char replayNames[REPLAY_NAME_LIMIT][REPLAY_NAME_SIZE];
extern int replayNameCount;

// Lists replay/: every entry that is not a folder (links to files included)
// whose name is 4..28 characters long and ends in ".rpy" in any case, sorted,
// the first 1000 kept.
// Returns the count (0 without the folder).
int ListReplayFiles();

// The elements of a file's bytes: each byte as a signed 8-bit value (0xFF is -1).
std::vector<int> DecodeReplayBytes(const uint8_t* data, std::size_t size);
// The checks a replay must pass before it is played: the difficulty, the
// first stage's seven levels (the later stages' levels are checked as the
// skill screen reads them) and the size.
ReplayCheck CheckReplayElements(const std::vector<int>& elements);
// Reads a replay file into replayBuffer (difficulty from element 0,
// replayCursor 1). On any refusal replayBuffer is empty and nothing else changes.
ReplayCheck ReadReplayFile(const std::string& path);
// ReadReplayFile of replay/<name> for a listed name; a name that is not a
// single path component is refused as unreadable.
ReplayCheck ReadReplayByName(const char* name);

// The file name of the game just played, from its difficulty and score only:
// "NORMAL-000005000pts.rpy"; "" for a difficulty out of range.
std::string ReplayFileName();
// The bytes SaveReplayFile writes: the low byte of elements 0..replayCursor-1.
std::string EncodeReplayBytes();
