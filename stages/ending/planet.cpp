// The planet after the white fade: blasts over it, faster and faster, while
// the ruined planet fades in over it.
#include <algorithm>

#include "core/game_math.h"
#include "core/services.h"
#include "core/spawn.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/ending/ending.h"

namespace {

// Keeps the planet at a fixed map point, scatters blasts around it at a shrinking interval and
// fades the ruined picture in on top. The planet's phase holds that interval in frames, and the
// ruined part reads it through its owner: the fade begins once the interval drops below its first
// value. Blasts are independent objects that play their cells once and then end themselves.
constexpr int16_t FIRST_BLAST_INTERVAL = 8;
constexpr int16_t BLAST_LAST_CELL = 7;

}  // namespace

void UpdateStage8Planet(Enemy& planet) {
  if (planet.state == 1) {
    planet.drawMargin = planet.removeMargin = 256.0;
    planet.state = 2;
    PlaceInView(planet, -128.0, 0.0);
    if (AttachFrontPart(0, STAGE8_PART_RUINED_PLANET, planet, 0.0, 0.0, 0, nullptr, 0) < 0) {
      planet.state = 0;
      return;
    }
    // The interval must not be 0, because the frame count is taken modulo it below.
    planet.phase = FIRST_BLAST_INTERVAL;
  }
  if (planet.state != 2) return;
  ViewFromMap(planet);
  if (planet.frameCount > 120) planet.phase = 2;
  else if (planet.frameCount > 100) planet.phase = 4;
  else if (planet.frameCount > 80) planet.phase = 6;
  if (planet.frameCount % planet.phase == 0) {
    // Distance 0 to 330 and an angle in the last quarter of the 1024-step turn: the blasts fill a
    // quarter disc around (mapX - 256, mapY + 192).
    const int32_t d = GameRand() % 331;
    const int32_t a = 768 + GameRand() % 256;
    SpawnEndingObject(ENDING_CODE_BOMBARDMENT, 0, planet.mapX - 256 + d * cosTable[a],
                      planet.mapY + 192 + d * sinTable[a]);
  }
}

void UpdateStage8RuinedPlanet(EnemyPart& part) {
  if (part.state == 1) {
    part.drawMargin = 256.0;
    part.state = 2;
    part.blendMode = 2;
    part.blendParam = 0;
  }
  if (part.state == 3) {
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  AttachPartToOwner(part);
  // Starts at the planet's frame count 81 and takes 255 frames to become full.
  if (part.owner != nullptr && part.owner->phase < FIRST_BLAST_INTERVAL)
    part.blendParam = static_cast<int16_t>(std::min(255, part.blendParam + 1));
}

// One blast: cells 1 to 7 for 6 frames each.
void UpdateStage8Bombardment(Enemy& blast) {
  if (blast.state == 1) {
    blast.drawMargin = blast.removeMargin = 64.0;
    blast.state = 2;
  }
  if (blast.state != 2) return;
  ViewFromMap(blast);
  if (blast.frameCount % 6 == 0 && ++blast.subtype > BLAST_LAST_CELL) blast.state = 0;
}
