#include "support/state_hash.h"

#include <cstring>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "core/map.h"
#include "core/medals.h"
#include "core/player.h"
#include "core/records.h"
#include "core/terrain.h"
#include "core/weapons.h"

namespace {

template <typename T>
StatePart Part(const char* name, const T& value) {
  return {name, &value, sizeof value};
}

// The part pool as play sees it. A reset leaves a part's offsetX as it was
// and creation sets it, so a free part keeps the offset of whatever used the
// slot before, possibly in an earlier game of this process: free parts are
// hashed without it.
EnemyPart partsInPlay[ENEMY_PART_POOL_SIZE];

void CopyPartsInPlay() {
  std::memcpy(partsInPlay, enemyParts, sizeof partsInPlay);  // padding included, as the other parts are hashed
  for (EnemyPart& part : partsInPlay)
    if (part.kind < 0) part.offsetX = 0.0;
}

// FNV-1a over 64-bit words (the tail byte by byte): a few megabytes are
// hashed every frame. Any one changed word changes the result.
uint64_t HashBytes(const void* data, std::size_t size) {
  constexpr uint64_t PRIME = 1099511628211ull;
  uint64_t h = 14695981039346656037ull;
  const auto* p = static_cast<const unsigned char*>(data);
  std::size_t i = 0;
  for (; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    h = (h ^ word) * PRIME;
  }
  for (; i < size; ++i) h = (h ^ p[i]) * PRIME;
  return h;
}

}  // namespace

std::vector<StatePart> GameStateParts() {
  return {
      Part("enemies", enemies),
      Part("enemyParts", partsInPlay),
      Part("enemyBullets", enemyBullets),
      Part("enemyMissiles", enemyMissiles),
      Part("effects", effects),
      Part("medals", medals),
      Part("banners", banners),
      Part("playerShots", playerShots),
      Part("player", player),
      Part("score", score),
      Part("extendProgress", extendProgress),
      Part("randomState", randomState),
      Part("cameraX", cameraX),
      Part("cameraY", cameraY),
      Part("scrollDistX", scrollDistX),
      Part("scrollDistY", scrollDistY),
      Part("scrollDirection", scrollDirection),
      Part("scrollSpeed", scrollSpeed),
      Part("activeLoop", activeLoop),
      Part("loopReleased", loopReleased),
      Part("checkpointIndex", checkpointIndex),
      Part("shakeX", shakeX),
      Part("shakeY", shakeY),
      Part("shakeCounter", shakeCounter),
      Part("deathTimer", deathTimer),
      Part("stageCleared", stageCleared),
      Part("clearCounter", clearCounter),
      Part("bossFinished", bossFinished),
      Part("bossPresent", bossPresent),
      Part("bossGroupGone", bossGroupGone),
      Part("bossGroupDestroyed", bossGroupDestroyed),
      Part("bossGaugeValue", bossGaugeValue),
      Part("stageLink", stageLink),
      Part("stageLinkB", stageLinkB),
      Part("stageLinkValue", stageLinkValue),
      Part("gravity", gravity),
      Part("waterLevel", waterLevel),
      Part("waterMode", waterMode),
      Part("bossRushStage", bossRushStage),
      Part("goodEnding", goodEnding),
      Part("stageFrame", stageFrame),
      Part("skillLevels", skillLevels),
      Part("upgradePoints", upgradePoints),
      Part("stageRanks", stageRanks),
      Part("terrainTileGrid", terrainTileGrid),
      Part("collisionGrid", collisionGrid),
      Part("solidObjects", solidObjects),
  };
}

std::vector<uint64_t> HashGameState() {
  CopyPartsInPlay();
  std::vector<uint64_t> hashes;
  for (const StatePart& part : GameStateParts()) hashes.push_back(HashBytes(part.data, part.size));
  return hashes;
}

std::string FirstDifferingPart(const std::vector<uint64_t>& expected, const std::vector<uint64_t>& actual) {
  const std::vector<StatePart> parts = GameStateParts();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i >= expected.size() || i >= actual.size()) return "the number of state parts";
    if (expected[i] != actual[i]) return parts[i].name;
  }
  return {};
}
