/*
 * Claims and frees entries of the solid-object table, where -1 marks a free entry and solidSlot
 * remembers the enemy's own.
 */
#include "enemies/solid_objects.h"

void MakeEnemySolid(Enemy& enemy) {
  enemy.solid = 1;
  for (int16_t entry = 0; entry < SOLID_OBJECT_CAPACITY; ++entry) {
    if (solidObjects[entry] != -1) continue;
    solidObjects[entry] = enemy.slot;
    enemy.solidSlot = entry;
    enemy.hp = -1;
    enemy.maxHp = -1;
    // Filling entry 4 makes the count at least 5; a release does not lower it but leaves a -1 gap.
    if (solidObjectCount < entry + 1) solidObjectCount = int16_t(entry + 1);
    return;
  }
  enemy.state = 0;  // table full: the enemy finishes instead of becoming terrain
}

void ReleaseSolidObject(Enemy& enemy) {
  if (enemy.solid != 1 || enemy.solidSlot < 0 || enemy.solidSlot >= SOLID_OBJECT_CAPACITY) return;
  solidObjects[enemy.solidSlot] = -1;
  enemy.solidSlot = -1;
}
