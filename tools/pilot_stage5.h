#pragma once
// What the pilot foresees of stage 5's boss: the body moves, brakes and spins
// by rules of its own (sweeps to a point beside the ship, a stop, the next
// sweep), and its arms swing in a wave on top of the spin, their far ends
// moving faster than anything a straight line or a steady turn follows. The
// forecast runs those rules ahead from what the records show now; it reads
// the game and changes nothing.
#include <cstddef>
#include <vector>

#include "core/records.h"

struct BossPose {
  double x = 0, y = 0;  // view position of the body
  double angle = 0;     // the body's angle (Enemy.angle) then
};

// The body's pose after t frames, t = 0 (now) to frames.
std::vector<BossPose> ForecastStage5BossBody(const Enemy& boss, int frames);

// The arm pieces' places: for each arm link (and root) of the boss's back
// list still fighting, its view position after t frames, t = 0 to the
// poses' last; its claw tip and knuckle hang at the same place.
struct ArmForecast {
  int frames = 0;               // the last frame forecast
  std::vector<int> slotOfPart;  // enemyParts index -> the link slot it hangs at (-1: none)
  std::vector<double> x, y;     // [slot * (frames + 1) + t]
  bool Has(int partIndex) const {
    return partIndex >= 0 && partIndex < static_cast<int>(slotOfPart.size()) && slotOfPart[partIndex] >= 0;
  }
  double X(int partIndex, int t) const { return x[Index(partIndex, t)]; }
  double Y(int partIndex, int t) const { return y[Index(partIndex, t)]; }

 private:
  std::size_t Index(int partIndex, int t) const {
    return static_cast<std::size_t>(slotOfPart[partIndex]) * static_cast<std::size_t>(frames + 1) +
           static_cast<std::size_t>(t < 0 ? 0 : t > frames ? frames : t);
  }
};

void ForecastStage5BossArms(const Enemy& boss, const std::vector<BossPose>& poses, ArmForecast& out);
