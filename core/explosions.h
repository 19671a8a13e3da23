// Explosion bursts: rings of slowing clouds, a flash, optional falling debris
// and a fan of burning chunks (invisible kind-15 bullets), then a sound.
// Set selector: 1 the loaded enemy set's look, 2 the other set's, anything
// else the neutral look. The random draws happen in a fixed order whatever
// the pools hold.
#pragma once
#include <cstdint>

void SpawnExplosionHuge(uint8_t debris, int16_t setSelector, double mapX, double mapY);
void SpawnExplosionLargeBigFlash(uint8_t debris, int16_t setSelector, double mapX, double mapY);
void SpawnExplosionLarge(uint8_t debris, int16_t setSelector, double mapX, double mapY);
void SpawnExplosionMedium(uint8_t debris, int16_t setSelector, double mapX, double mapY);
void SpawnExplosionSmallDebris(double mapX, double mapY);
void SpawnExplosionSmall(uint8_t debris, int16_t setSelector, double mapX, double mapY);
void SpawnExplosionSmaller(uint8_t debris, int16_t setSelector, double mapX, double mapY);
void SpawnExplosionTiny(int16_t setSelector, double mapX, double mapY);
void SpawnExplosionTinyCurrentSet(double mapX, double mapY);
