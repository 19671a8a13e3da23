/*
 * The player's weapons are run frame by frame against the global ship and shot table.
 * UpdateMainWeapon turns the shot button into bursts of volleys, each filling a group of five
 * slots, and UpdatePlayerShots sets up, moves and frees whatever is in the table. A spawned shot
 * is only set up by its first update, which is why several tests make one uncounted update before
 * they measure. Slashes, round attacks and bursts are put straight into higher slots, without the
 * button.
 */
#include "core/weapons.h"

#include <vector>

#include "test_player_world.h"

namespace {

class Weapons : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    // View (-160, 0) is map (224, 192) while the camera is at 0.
    PlaceShip(-160, 0);
  }

  // One frame of the weapons as the stage frame runs them.
  static void Frame(bool shotHeld) {
    Hold(buttonShot, shotHeld);
    stageFrame += 1;
    // Firing comes before the shot update, so a new shot is already set up at the end of its first
    // frame. Swapping the two would delay each shot by one frame.
    UpdateMainWeapon();
    UpdatePlayerShots();
  }

  // Slot 4 of a group holds the main shot, which is fired at every level, so this counts volleys
  // still in the table, including shots that are vanishing.
  static int LiveMainShots() {
    int n = 0;
    for (int g = 0; g < MAIN_SHOT_GROUPS; ++g) n += playerShots.state[5 * g + 4] != 0;
    return n;
  }
};

TEST_F(Weapons, VolleyPatternPerShotLevel) {
  // Kinds of the five slots of the first group after the first volley (-1 = free),
  // outer pair A in slots 0-1, inner pair B in 2-3, the main shot in 4.
  struct Case {
    std::int16_t level;
    int kinds[5];
  };
  // Levels outside the table, here 9 and -3, fire the same single shot as level 1.
  const Case cases[] = {
      {0, {-1, -1, -1, -1, 1}}, {1, {-1, -1, -1, -1, 1}}, {2, {-1, -1, -1, -1, 2}},
      {3, {-1, -1, 3, 3, 2}},   {4, {-1, -1, 4, 4, 2}},   {5, {-1, -1, 5, 5, 2}},
      {6, {3, 3, 5, 5, 2}},     {7, {4, 4, 5, 5, 2}},     {8, {5, 5, 5, 5, 2}},
      {9, {-1, -1, -1, -1, 1}}, {-3, {-1, -1, -1, -1, 1}},
  };
  for (const Case& c : cases) {
    ResetAllPlayerShots();
    // A fresh ship forgets the burst and cool-down of the case before, so each case fires its
    // first volley at once.
    player = PlayerShip{};
    PlaceShip(-160, 0);
    mainShotLevel = c.level;
    Hold(buttonShot, true);
    // Only the weapon runs, not the shot update, so headings and positions are read exactly as
    // they were spawned.
    UpdateMainWeapon();
    Hold(buttonShot, false);
    for (int i = 0; i < 5; ++i) {
      // A free slot may still hold an old kind, so the state decides.
      const int kind = playerShots.state[i] == 0 ? -1 : playerShots.kind[i];
      EXPECT_EQ(kind, c.kinds[i]) << "level " << c.level << " slot " << i;
    }
    // The first volley (v = 2) fans pair A at +-60 and pair B at +-30.
    if (c.kinds[0] >= 0) {
      EXPECT_EQ(playerShots.heading[0], 60);
      // Headings stay within 0 to 1023, so -60 is stored as 964.
      EXPECT_EQ(playerShots.heading[1], 1024 - 60);
    }
    if (c.kinds[2] >= 0) {
      EXPECT_EQ(playerShots.heading[2], 30);
      EXPECT_EQ(playerShots.heading[3], 1024 - 30);
    }
    EXPECT_DOUBLE_EQ(playerShots.mapX[4], player.mapX + 12);
    EXPECT_EQ(playerShots.flashFrame[4], 0);
  }
}

TEST_F(Weapons, OnePressFiresABurstOfFourVolleysFourFramesApart) {
  // The outer pair exists only from level 6 up, and its headings are recorded below.
  mainShotLevel = 8;
  std::vector<int> fireFrames;
  std::vector<int> outerHeadings;
  for (int frame = 0; frame < 40; ++frame) {
    const int before = LiveMainShots();
    const int nextGroup = before;  // groups fill in order while none is freed
    Frame(frame == 0);
    if (LiveMainShots() > before) {
      fireFrames.push_back(frame);
      outerHeadings.push_back(playerShots.heading[5 * nextGroup]);
    }
  }
  EXPECT_EQ(fireFrames, (std::vector<int>{0, 4, 8, 12}));
  // The outer pair opens by 30 units a volley: 30 * 2 = 60 for the first, 30 * 5 = 150 for the
  // fourth.
  EXPECT_EQ(outerHeadings, (std::vector<int>{60, 90, 120, 150}));
  EXPECT_EQ(player.burstDone, 1);
  EXPECT_DOUBLE_EQ(player.recoil, 3.0);
}

TEST_F(Weapons, NothingFiresWhileDeadOnAutoPilotOrEarlyInTheStage) {
  struct Case {
    const char* what;
    int stageFrameAt, death, pilot;
  };
  const Case cases[] = {{"stage frame 3", 3, 0, 0}, {"dead", 100, 1, 0}, {"auto-pilot", 100, 0, 1}};
  for (const Case& c : cases) {
    ResetAllPlayerShots();
    // A request is pending and the button is held, so only the condition under test can stop the
    // shot.
    player.fireRequest = 5;
    player.volley = 0;
    player.volleyCooldown = 0;
    stageFrame = c.stageFrameAt;
    deathTimer = static_cast<std::int16_t>(c.death);
    autoPilot = static_cast<std::int16_t>(c.pilot);
    Hold(buttonShot, true);
    UpdateMainWeapon();
    EXPECT_EQ(LiveMainShots(), 0) << c.what;
    // Death and auto-pilot also drop the pending request. For the early stage frame only the
    // missing shot is checked.
    if (c.death || c.pilot) {
      EXPECT_EQ(player.fireRequest, 0) << c.what;
    }
  }
}

TEST_F(Weapons, AfterResumeTheButtonMustBeReleasedFirst) {
  shotReleaseWait = 1;
  Frame(true);
  Frame(true);
  EXPECT_EQ(LiveMainShots(), 0);
  Frame(false);  // the release frame clears the wait but fires nothing
  EXPECT_EQ(shotReleaseWait, 0);
  EXPECT_EQ(LiveMainShots(), 0);
  for (int i = 0; i < 4; ++i) Frame(true);  // fires once the volley cool-down has run out
  EXPECT_EQ(LiveMainShots(), 1);
}

TEST_F(Weapons, WithEveryGroupBusyTheVolleyWaits) {
  // Slots 0 to 59 are the main-shot groups of five. State 2 is a live shot.
  for (int slot = 0; slot < 60; ++slot) playerShots.state[slot] = 2;
  playerShots.state[3] = 0;  // a group with one free slot is still busy
  player.volley = 2;
  UpdateMainWeapon();
  // The volley number does not advance, so no step of the fan is lost, yet the cool-down is set to
  // 4 as between fired volleys.
  EXPECT_EQ(player.volley, 2);
  EXPECT_EQ(player.volleyCooldown, 4);
  EXPECT_EQ(playerShots.state[3], 0);
}

TEST_F(Weapons, MainShotFliesAndLeavesTheView) {
  mainShotLevel = 2;  // kind 2: 16 px per frame
  Frame(true);
  const int slot = 4;
  ASSERT_EQ(playerShots.state[slot], 2);
  EXPECT_EQ(playerShots.damage[slot], 60);
  // Read after the set-up frame, so the next frame shows one plain step of 16.
  const double x0 = playerShots.viewX[slot];
  Frame(false);
  EXPECT_DOUBLE_EQ(playerShots.viewX[slot], x0 + 16.0);
  // Far past the right edge with its flash long gone, the slot is freed at once.
  for (int i = 0; i < 60 && playerShots.state[slot] == 2; ++i) Frame(false);
  // Leaving the view goes straight to state 0, without the vanish of state 3 that terrain causes.
  EXPECT_EQ(playerShots.state[slot], 0);
}

TEST_F(Weapons, MainShotVanishesOnTerrain) {
  // Cells beyond the map size count as empty, so the map must be large enough to contain the
  // block.
  mapColumns = 40;
  mapRows = 20;
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 40; ++c) collisionGrid[r][c] = 0;
  collisionGrid[6][10] = 1;  // a block at x 320..352, y 192..224, in the shot's path
  // Map y 208 is the middle of row 6, and the shot starts 12 pixels ahead of the ship at x 236,
  // short of the block at 320.
  PlaceShip(-160, 16);       // map (224, 208)
  mainShotLevel = 1;
  Frame(true);
  const int slot = 4;
  int vanishFrame = -1;
  for (int i = 0; i < 20 && vanishFrame < 0; ++i) {
    Frame(false);
    if (playerShots.state[slot] == 3) vanishFrame = i;
  }
  EXPECT_GE(vanishFrame, 0);
  // The block's right face is at 352, so a shot that flew on through it would fail here.
  EXPECT_LE(playerShots.mapX[slot], 352 + 14.5);
  // The vanish shows frames 8-11 and then frees the slot.
  for (int i = 0; i < 20 && playerShots.state[slot] != 0; ++i) {
    Frame(false);
    if (playerShots.state[slot] == 0) break;
    EXPECT_EQ(playerShots.state[slot], 3);
    EXPECT_GE(playerShots.frame[slot], 8);
    EXPECT_LE(playerShots.frame[slot], 11);
  }
  EXPECT_EQ(playerShots.state[slot], 0);
  // The grid is shared with other tests, so the block is taken out again.
  collisionGrid[6][10] = 0;
}

TEST_F(Weapons, ShieldBreakBurstSchedule) {
  SpawnPlayerShotInSlot(SHIELD_BREAK_SLOT, SHOT_KIND_SHIELD_BREAK, 0, player.mapX, player.mapY, 1.0, 1.0);
  UpdatePlayerShots();  // set-up
  std::vector<int> radii, damages;
  int updates = 0;
  while (playerShots.state[SHIELD_BREAK_SLOT] != 0 && updates < 40) {
    UpdatePlayerShots();
    ++updates;
    if (playerShots.state[SHIELD_BREAK_SLOT] != 0) {
      radii.push_back(playerShots.hitRadius[SHIELD_BREAK_SLOT][0]);
      damages.push_back(playerShots.damage[SHIELD_BREAK_SLOT]);
    }
  }
  // Eleven updates show the burst and the twelfth frees its slot, so both lists below have eleven
  // entries.
  EXPECT_EQ(updates, 12);
  EXPECT_EQ(radii, (std::vector<int>{24, 28, 33, 38, 43, 48, 48, 48, 48, 48, 48}));
  // Damage is dealt on every second update only, and the six hits add up to 32 + 24 + 24 + 16 + 8
  // + 8 = 112.
  EXPECT_EQ(damages, (std::vector<int>{32, 0, 24, 0, 24, 0, 16, 0, 8, 0, 8}));
  // The burst is not used up by a hit, which lets it deal its later damage.
  EXPECT_EQ(playerShots.spentOnHit[SHIELD_BREAK_SLOT], 0);
}

TEST_F(Weapons, MegaBurstSwingsAndGrows) {
  SpawnPlayerShotInSlot(SHIELD_BREAK_SLOT, SHOT_KIND_MEGA_FIRST + 4, 0, player.mapX, player.mapY, 1.0, 1.0);
  UpdatePlayerShots();
  std::vector<int> frames;
  int updates = 0;
  int maxRadius = 0;
  while (playerShots.state[SHIELD_BREAK_SLOT] != 0 && updates < 200) {
    UpdatePlayerShots();
    ++updates;
    if (playerShots.state[SHIELD_BREAK_SLOT] == 0) break;
    // Only changes are recorded, so the list gives the order of the frames and not how long each
    // is shown.
    if (frames.empty() || frames.back() != playerShots.frame[SHIELD_BREAK_SLOT])
      frames.push_back(playerShots.frame[SHIELD_BREAK_SLOT]);
    if (playerShots.hitRadius[SHIELD_BREAK_SLOT][0] > maxRadius) maxRadius = playerShots.hitRadius[SHIELD_BREAK_SLOT][0];
    // The burst rides on the ship.
    EXPECT_DOUBLE_EQ(playerShots.viewX[SHIELD_BREAK_SLOT], player.viewX);
  }
  EXPECT_EQ(updates, 60);
  // The frames climb to 5, swing down to 3 and back three times, then end with 6 and 7.
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 5, 4, 3, 4, 5, 4, 3, 4, 5, 4, 3, 4, 5, 6, 7}));
  EXPECT_EQ(maxRadius, static_cast<int>(192 * 2.5));
}

TEST_F(Weapons, SlashHitsOnceAndRoundAttackInItsSixthUpdate) {
  struct Case {
    std::int16_t kind, level;
    int hitUpdate, freedUpdate;
    std::int32_t damage;
  };
  const Case cases[] = {
      {SHOT_KIND_SLASH, 1, 1, 16, 320},       {SHOT_KIND_SLASH, 3, 1, 16, 600},
      {SHOT_KIND_HEAVY_SLASH, 2, 1, 16, 960}, {SHOT_KIND_ROUND, 1, 6, 12, 120},
      {SHOT_KIND_ROUND, 3, 6, 12, 180},       {SHOT_KIND_HEAVY_ROUND, 2, 6, 12, 240},
  };
  for (const Case& c : cases) {
    ResetAllPlayerShots();
    const std::int16_t slot = c.kind == SHOT_KIND_SLASH || c.kind == SHOT_KIND_HEAVY_SLASH ? 61 : 81;
    SpawnPlayerShotInSlot(slot, c.kind, c.level, 500, 192, 300, 192);
    // The set-up update fills in the damage and is not counted, so update 1 below is the one after
    // it.
    UpdatePlayerShots();
    EXPECT_EQ(playerShots.damage[slot], c.damage) << "kind " << c.kind << " level " << c.level;
    std::vector<int> hitUpdates;
    int freed = -1;
    for (int update = 1; update <= 30 && freed < 0; ++update) {
      UpdatePlayerShots();
      // A freed slot is tested first, so a hit flag left behind in it is not counted.
      if (playerShots.state[slot] == 0) freed = update;
      else if (playerShots.hitsNow[slot] == 1) hitUpdates.push_back(update);
      if (playerShots.state[slot] != 0) {
        EXPECT_LT(playerShots.frame[slot], 12);
      }
    }
    // The braces make a list with one element, not a list of that length, so a second hit update
    // would fail too.
    EXPECT_EQ(hitUpdates, std::vector<int>{c.hitUpdate}) << "kind " << c.kind << " level " << c.level;
    EXPECT_EQ(freed, c.freedUpdate) << "kind " << c.kind << " level " << c.level;
  }
}

TEST_F(Weapons, OutOfRangeLevelsStayWithinTheImageCells) {
  for (std::int16_t kind : {SHOT_KIND_SLASH, SHOT_KIND_ROUND, SHOT_KIND_HEAVY_SLASH, SHOT_KIND_HEAVY_ROUND}) {
    // Level 0 and levels above 3 or below 0 must still give a frame among the 12 cells and let the
    // attack end.
    for (std::int16_t level : {0, 4, 9, 300, -2}) {
      ResetAllPlayerShots();
      SpawnPlayerShotInSlot(61, kind, level, 500, 192, 300, 192);
      // The bound is well above the 16 updates a slash lasts, so an attack that never ends fails
      // the check below instead of hanging.
      for (int update = 0; update < 40 && playerShots.state[61] != 0; ++update) {
        UpdatePlayerShots();
        if (playerShots.state[61] == 0) break;
        EXPECT_GE(playerShots.frame[61], 0) << "kind " << kind << " level " << level;
        EXPECT_LT(playerShots.frame[61], 12) << "kind " << kind << " level " << level;
      }
      EXPECT_EQ(playerShots.state[61], 0) << "kind " << kind << " level " << level;
    }
  }
  // Kinds without a routine and slots outside the table are refused.
  SpawnPlayerShotInSlot(61, 16, 1, 0, 0, 0, 0);
  SpawnWeaponShot(0, 0, 0, 0, 1, 101);
  SpawnWeaponShot(0, 0, 0, 0, 1, -1);
  EXPECT_EQ(playerShots.state[61], 0);
}

TEST_F(Weapons, SlashSparks) {
  SpawnPlayerShotInSlot(61, SHOT_KIND_SLASH, 3, 500, 192, 300, 192);
  EXPECT_EQ(GetSlashHitEffectKind(61), -1);  // not live yet
  UpdatePlayerShots();
  EXPECT_EQ(GetSlashHitEffectKind(61), 25);
  EXPECT_EQ(GetSlashHitEffectSpeed(61), 6);
  const int angle = GetSlashHitEffectAngle(61);  // the slash points right (angle 0)
  // Angles wrap at 1024, so a spread of 120 to either side of 0 has two ranges: 1000 passes as
  // -24.
  EXPECT_TRUE(angle <= 120 || angle >= 1024 - 120) << angle;
  // Slot 4 holds no slash, and -1 means there is no spark to show.
  EXPECT_EQ(GetSlashHitEffectKind(4), -1);
}

}  // namespace
