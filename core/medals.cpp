/*
 * Runs a fixed pool of pick-ups through a short state cycle. A spawn claims a free slot in state
 * 1, and that slot's next update sets its size and radius and makes it live. While the ship is
 * alive, updates test for contact and refresh the view position from the camera. Contact or
 * drifting far off view returns the state to 0, which frees the slot.
 */
#include "core/medals.h"

#include "core/camera.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/sound.h"
#include "core/view.h"

Medal medals[MEDAL_POOL_SIZE];

namespace {
constexpr int MEDAL_AGE_WRAP = 0xFFFF;
constexpr int SOUND_MEDAL_PICKUP = 4;
constexpr std::int16_t SHIELD_PER_MEDAL = 200;
constexpr std::int16_t GAUGE_FLASH_FRAMES = 16;
}  // namespace

void ResetAllMedals() {
  for (Medal& medal : medals) medal = Medal{};
}

void SpawnMedal(std::int16_t kind, double x, double y) {
  for (Medal& medal : medals) {
    if (medal.state != 0) continue;
    medal.kind = kind;
    medal.state = 1;
    medal.age = 0;
    medal.mapX = x;
    medal.viewX = ConvertX(CONVERT_MAP_TO_VIEW, x);
    medal.mapY = y;
    medal.viewY = ConvertY(CONVERT_MAP_TO_VIEW, y);
    return;
  }
}

void UpdateMedal(std::int16_t slot) {
  if (slot < 0 || slot >= MEDAL_POOL_SIZE) return;
  Medal& medal = medals[slot];
  medal.age = (medal.age + 1) % MEDAL_AGE_WRAP;
  if (medal.state == 1) {
    medal.state = 2;
    medal.age = 0;
    medal.width = 16;
    medal.height = 16;
    medal.pickupRadius = 14;
  }
  // While the ship is dead a medal stays put, untouched and unrefreshed.
  if (medal.state != 2 || deathTimer != 0) return;

  const double dx = player.mapX + player.hitOffsetX - medal.mapX;
  const double dy = player.mapY + player.hitOffsetY - medal.mapY;
  const double reach = player.hitRadius + medal.pickupRadius;
  // Squared lengths avoid a square root. With a hit radius of 8 the reach is 22, so a distance of
  // 21 collects (484 > 441) and exactly 22 does not.
  if (reach * reach > dx * dx + dy * dy) {
    RequestSound(0, SOUND_MEDAL_PICKUP);
    medalsCollected += 1;
    medal.state = 0;
    // A full gauge still uses up the medal, but without a flash. Near the top the gain is cut:
    // 3100 + 200 ends at 3200.
    if ((medal.kind == 0 || medal.kind == 1) && player.shieldGauge < SHIELD_GAUGE_FULL) {
      gaugeFlash = GAUGE_FLASH_FRAMES;
      player.shieldGauge = static_cast<std::int16_t>(
          player.shieldGauge + SHIELD_PER_MEDAL > SHIELD_GAUGE_FULL ? SHIELD_GAUGE_FULL
                                                                     : player.shieldGauge + SHIELD_PER_MEDAL);
    }
  }
  medal.viewX = medal.mapX + cameraX - 384;
  medal.viewY = medal.mapY + cameraY - 192;
  if (IsOffViewCentred(medal.viewX, medal.viewY, 3.0 * medal.width, 3.0 * medal.height)) medal.state = 0;
}
