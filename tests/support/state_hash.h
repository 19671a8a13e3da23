#pragma once
// The one hash of what a stage frame computes, taken after the frame: a hash
// per named part of the game state (the pools, the ship and its shots, the
// effects, score, the sounds the frame asked for, random state, camera and
// scroll, shake, the boss gauge, the stage words, the result's values and the
// terrain), each taken value by value: never a structure's bytes, so no
// padding goes in, and a pointer goes in as the pool slot it points at. The
// same game gives the same hashes in every process and build, so a recording
// made by a tool compares with its playback in a test.
//
//   std::vector<uint64_t> parts = HashGameState();   // after a stage frame
//   uint32_t frame = FrameStateHash(parts);          // what a recorded clear keeps
//   std::string part = FirstDifferingPart(recorded, parts);
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct StatePart {
  const char* name;
  // The game's own variable the part is made of (the whole of it).
  const void* data;
  std::size_t size;
};

// The parts, in the order HashGameState hashes them.
const std::vector<StatePart>& GameStateParts();

// The part of the sounds the frame asked for (see ReplayStateCheck's pauses).
inline constexpr const char* SOUNDS_ASKED_PART = "soundsAsked";

// One hash per part of GameStateParts(), in its order.
std::vector<uint64_t> HashGameState();

// The parts' hashes folded into one: the frame's hash.
uint32_t FrameStateHash(const std::vector<uint64_t>& parts);

// "" when the two lists agree, else the name of the first part that differs.
std::string FirstDifferingPart(const std::vector<uint64_t>& expected, const std::vector<uint64_t>& actual);

// A running digest: MixDigest(d, v) folds v into d (start at 0).
uint64_t MixDigest(uint64_t digest, uint64_t value);
