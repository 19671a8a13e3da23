#pragma once
// A hash of everything a stage frame computes, as named parts, so that a
// playback compared frame by frame with its recording can say which part of
// the game state went another way first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct StatePart {
  const char* name;
  const void* data;
  std::size_t size;
};

// The parts hashed: the pools, the ship and its shots, the effects, score,
// the sounds asked for, random state, camera and scroll, shake, the boss
// gauge, the stage words, the result's values and the terrain.
std::vector<StatePart> GameStateParts();

// The part of the sounds the frame asked for (see ReplayStateCheck's pauses).
inline constexpr const char* SOUNDS_ASKED_PART = "soundsAsked";

// One hash per part of GameStateParts(), in its order.
std::vector<uint64_t> HashGameState();

// "" when the two lists agree, else the name of the first part that differs.
std::string FirstDifferingPart(const std::vector<uint64_t>& expected, const std::vector<uint64_t>& actual);

// The frame's values one by one (the stage counters, score, random state,
// the sounds asked for, the ship and its shots, and kind, state, hit points,
// position and hit circles of every enemy, part and bullet in play, and the
// missiles and effects), never a structure's
// bytes: no padding and no address goes in, so a digest of a run made in
// another process or build compares with a committed one. Coarser than
// HashGameState, which tells the part that differs.
uint64_t HashFrameValues();

// A running digest: MixDigest(d, v) folds v into d (start at 0).
uint64_t MixDigest(uint64_t digest, uint64_t value);
