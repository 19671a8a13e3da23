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

// The parts hashed: the pools, the ship and its shots, score, random state,
// camera and scroll, shake, the boss gauge, the stage words and the terrain.
std::vector<StatePart> GameStateParts();

// One hash per part of GameStateParts(), in its order.
std::vector<uint64_t> HashGameState();

// "" when the two lists agree, else the name of the first part that differs.
std::string FirstDifferingPart(const std::vector<uint64_t>& expected, const std::vector<uint64_t>& actual);
