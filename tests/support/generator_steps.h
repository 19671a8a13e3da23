#pragma once
// Counting the game generator's draws (GameRand in core/game_math.h), for
// tests that check how many numbers a routine takes.
#include <cstdint>

// The generator state after draws draws from state.
std::uint32_t AdvanceGeneratorState(std::uint32_t state, int draws);
// How many draws lead from one state to another; -1 beyond 100000.
int GeneratorDrawsBetween(std::uint32_t from, std::uint32_t to);
