/*
 * Steps a 32-bit linear congruential generator, whose unsigned arithmetic wraps modulo 2^32, by a
 * given count or until a wanted state turns up.
 */
#include "support/generator_steps.h"

namespace {

std::uint32_t NextState(std::uint32_t state) { return state * 214013u + 2531011u; }

}  // namespace

std::uint32_t AdvanceGeneratorState(std::uint32_t state, int draws) {
  for (int i = 0; i < draws; ++i) state = NextState(state);
  return state;
}

int GeneratorDrawsBetween(std::uint32_t from, std::uint32_t to) {
  for (int n = 0; n < 100000; ++n) {
    if (from == to) return n;
    from = NextState(from);
  }
  return -1;
}
