#pragma once
// A quiet, empty world for the player, weapon, hit-test and medal tests: the
// trigonometric tables built, the camera at the map origin, no terrain, no
// solid objects, all pools free, nothing drawn, sounds requested but never
// played. Tests then set up exactly the globals they need.

#include <gtest/gtest.h>

#include <cstring>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/input.h"
#include "core/map.h"
#include "core/medals.h"
#include "core/player.h"
#include "core/present.h"
#include "core/records.h"
#include "core/sound.h"
#include "core/terrain.h"
#include "core/weapons.h"
#include "support/world_reset.h"

class PlayerWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    GameSrand(1);
    cameraX = cameraY = 0;
    screenLocked = 0;
    fastForwardPhase = 1;  // every drawing routine returns at once
    stageFrame = 100;
    deathTimer = 0;
    autoPilot = 0;
    exitDirection = -1;
    stageCleared = 0;
    clearCounter = 0;
    waterMode = 0;
    waterLevel = -224;
    shotReleaseWait = 0;
    missCount = 0;
    medalsCollected = 0;
    gaugeFlash = 0;
    mainShotLevel = slashLevel = roundLevel = megaCrashType = 0;
    decoyDuration = 0;
    score = 0;
    extendProgress = 0;
    loadedEnemySet = 0;
    std::memset(buttonHold, 0, sizeof buttonHold);
    buttonDown = 0, buttonLeft = 1, buttonRight = 2, buttonUp = 3, buttonShot = 4, buttonFlit = 5;
    // Sound requests register (a volume and a handle in every slot) but nothing plays.
    FillSoundSlots(1);
    mapColumns = mapRows = 0;
    ResetSolidObjects();
    ResetEnemyPools();
    ResetAllEffects();
    ResetAllPlayerShots();
    ResetAllMedals();
    player = PlayerShip{};
  }

  // Leaves the globals other tests of this program may rely on as the program starts them.
  void TearDown() override {
    fastForwardPhase = 0;
    mapColumns = mapRows = 0;
    deathTimer = 0;
    stageFrame = 0;
    for (int slot = 0; slot < SOUND_SLOT_COUNT; ++slot) soundHandles[slot] = 0;
    ClearSoundRequests();
    soundVolume = 0;
  }

  static void Hold(int button, bool held) {
    buttonHold[button] = held ? buttonHold[button] + 1 : 0;
  }

  // The ship at a view position, its map position derived.
  static void PlaceShip(double viewX, double viewY) {
    player.viewX = player.prevViewX = viewX;
    player.viewY = player.prevViewY = viewY;
    player.mapX = player.prevMapX = viewX + 384 - cameraX;
    player.mapY = player.prevMapY = viewY + 192 - cameraY;
  }
};
