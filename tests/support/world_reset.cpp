#include "support/world_reset.h"

#include <cstring>

#include "core/balance.h"
#include "core/records.h"
#include "core/sound.h"

void ResetEnemyPools() {
  ResetEnemyPool();
  ResetEnemyPartPool();
  ResetEnemyBulletPool();
  ResetEnemyMissilePool();
  ResetEnemyBandMarks();
}

void ResetBalanceTable() { std::memcpy(balanceTable, BALANCE_DEFAULTS, sizeof balanceTable); }

void ClearSoundRequests() {
  std::memset(soundRequests, 0, sizeof soundRequests);
  std::memset(soundCooldowns, 0, sizeof soundCooldowns);
}

void FillSoundSlots(int handle) {
  soundVolume = 100;
  for (int& h : soundHandles) h = handle;
  ClearSoundRequests();
}

void ClearSoundSlots() {
  for (int& h : soundHandles) h = 0;
}
