/*
 * Drives the ship by hand, frame by frame, and checks movement, crashes, the flit jump with its
 * weapons, the shield, death and the auto-pilot. NormalFrame and AimFrame repeat the bookkeeping
 * that must come before UpdateShipMovement and UpdateFlitAim, and Flit strings them together:
 * press in a normal frame, move the cursor in aim frames, release in a last one. Results are read
 * from the ship, the shot slots and the enemy pool. All of these are globals, so tests that loop
 * over cases first reset what the previous case used up.
 */
#include "core/player.h"

#include "test_player_world.h"

namespace {

class Player : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    PlaceShip(-160, 0);
  }

  // What the game flow does around the ship in a normal frame and an aim frame.
  static void NormalFrame() {
    stageFrame += 1;
    // Resetting both values in normal frames makes a new aim start at count zero with the large
    // first drain.
    player.aimFrames = 0;
    player.aimDrainStep = FLIT_FIRST_AIM_DRAIN;
    UpdateShipMovement();
  }
  static void AimFrame() {
    // Counted before the update, so the first aim frame is number 1.
    player.aimFrames += 1;
    UpdateFlitAim();
  }
  static void SetButtons(bool left, bool right, bool up, bool down) {
    Hold(buttonLeft, left);
    Hold(buttonRight, right);
    Hold(buttonUp, up);
    Hold(buttonDown, down);
  }

  // Press flit, move the cursor by (dx, dy) with whole frames of 5 px, release.
  static void Flit(int framesRight) {
    // The press belongs to a normal frame, which starts the aim but does not move the cursor. Only
    // the aim frames that follow do, so 20 of them make a jump of 100 px.
    Hold(buttonFlit, true);
    NormalFrame();
    ASSERT_EQ(player.aiming, 1);
    for (int i = 0; i < framesRight; ++i) {
      SetButtons(false, true, false, false);
      Hold(buttonFlit, true);
      AimFrame();
    }
    // The direction is let go before the releasing frame, so that frame adds no further 5 px and
    // the jump is exactly 5 * framesRight long.
    SetButtons(false, false, false, false);
    Hold(buttonFlit, false);
    AimFrame();
    ASSERT_EQ(player.aiming, 0);
  }
};

TEST_F(Player, MovementByTheDirectionButtons) {
  struct Case {
    const char* what;
    bool left, right, up, down;
    std::int16_t water;
    double startX;
    double dx, dy;      // the move this frame
    double velX, velY;  // the stored velocity
  };
  // The divisor 1.41 keeps a diagonal move about as long as a straight one: some 2.55 px on each
  // axis, 3.61 px in all.
  const double d = 3.6 / 1.41;
  // The stored velocity and the actual move can differ. Under water the ship moves 1.2 px while
  // velX stays 3.6; at the margin both are 0.
  const Case cases[] = {
      {"left and up", true, false, true, false, 0, -160, -d, -d, -3.6 / 1.41, -3.6 / 1.41},
      {"left and right: left wins", true, true, false, false, 0, -160, -3.6, 0, -3.6, 0},
      {"under water a third", false, true, false, false, 1, -160, 3.6 / 3, 0, 3.6, 0},
      {"water above the level does not slow", false, true, false, false, -1, -160, 3.6, 0, 3.6, 0},
      {"held at the left margin", true, false, false, false, 0, -376, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    PlaceShip(c.startX, 0);
    waterMode = c.water;
    // Y grows downward, so a ship at 0 is below a level of -100. It is slowed in mode 1 but not in
    // mode -1, where the water lies on the other side of the level.
    waterLevel = -100;
    SetButtons(c.left, c.right, c.up, c.down);
    NormalFrame();
    EXPECT_NEAR(player.viewX, c.startX + c.dx, 1e-12) << c.what;
    EXPECT_NEAR(player.viewY, c.dy, 1e-12) << c.what;
    EXPECT_NEAR(player.velX, c.velX, 1e-12) << c.what;
    EXPECT_NEAR(player.velY, c.velY, 1e-12) << c.what;
    EXPECT_DOUBLE_EQ(player.mapX, player.viewX + 384 - cameraX) << c.what;
    SetButtons(false, false, false, false);
  }
}

TEST_F(Player, NoMoveInTheFirstEightFramesAndNoFlitInTheFirstTwo) {
  // NormalFrame counts up before it updates, so starting at 0 makes the first update run as stage
  // frame 1.
  stageFrame = 0;
  SetButtons(false, true, false, false);
  Hold(buttonFlit, true);
  NormalFrame();  // stage frame 1
  EXPECT_EQ(player.aiming, 0);
  Hold(buttonFlit, false);
  for (int i = 0; i < 6; ++i) NormalFrame();  // up to stage frame 7
  EXPECT_DOUBLE_EQ(player.viewX, -160);
  NormalFrame();  // 8
  EXPECT_DOUBLE_EQ(player.viewX, -160 + 3.6);
  // The button has been up since frame 1, so this is a new press, made in frame 9.
  Hold(buttonFlit, true);
  NormalFrame();
  EXPECT_EQ(player.aiming, 1);
}

TEST_F(Player, CrashIntoTerrainKillsEvenWithAFullShield) {
  mapColumns = 30;
  mapRows = 20;
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 30; ++c) collisionGrid[r][c] = 0;
  collisionGrid[6][7] = 1;  // x 224..256, y 192..224
  PlaceShip(-164, 16);      // map (220, 208), moving right into the block
  player.shieldGauge = SHIELD_GAUGE_FULL;
  SetButtons(false, true, false, false);
  // The ship covers 3.6 px a frame and the block starts 4 px ahead, so four frames are plenty. The
  // loop stops at the crash so that deathTimer is read as the crash left it. The shield plays no
  // part in a crash.
  for (int i = 0; i < 4 && deathTimer == 0; ++i) NormalFrame();
  EXPECT_EQ(deathTimer, 1);
  EXPECT_EQ(player.lives, 2);
  collisionGrid[6][7] = 0;
}

// Pushed against an edge of the view, the ship is held at the edge, but the
// crash test follows the move it tried to make: rock just beyond the edge is
// met. The camera puts each edge 4 px (6 px sideways, where the test is also
// made 2 px to either side) short of a block.
TEST_F(Player, ShipPushedAgainstAnEdgeMeetsTheRockBeyondIt) {
  struct Case {
    const char* edge;
    double cameraX, cameraY;
    double viewX, viewY;
    bool left, right, up, down;
    int row, col;
    bool crashes;
  };
  // In the top case the ship's map y is -188 + 192 + 64 = 68 and row 1 ends at 64; in the bottom
  // case it is 444 and row 14 starts at 448. The last two cases show the limits: rock one cell
  // further is out of reach, and nearness alone, without a push, does no harm.
  const Case cases[] = {
      {"top", -62, -64, 0, -188, false, false, true, false, 1, 13, true},
      {"bottom", -62, -64, 0, 188, false, false, false, true, 14, 13, true},
      {"left", -62, -64, -376, 0, true, false, false, false, 7, 1, true},
      {"right", -66, -64, 376, 0, false, true, false, false, 7, 26, true},
      {"top, rock a cell further", -62, -64, 0, -188, false, false, true, false, 0, 13, false},
      {"left, not pushed", -62, -64, -376, 0, false, false, false, false, 7, 1, false},
  };
  mapColumns = 30;
  mapRows = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    for (int r = 0; r < 20; ++r)
      for (int col = 0; col < 30; ++col) collisionGrid[r][col] = 0;
    collisionGrid[c.row][c.col] = 1;
    cameraX = c.cameraX;
    cameraY = c.cameraY;
    deathTimer = 0;
    // A new ship first and the placing second; the other way round the reset would wipe out the
    // position.
    player = PlayerShip{};
    PlaceShip(c.viewX, c.viewY);
    SetButtons(false, false, false, false);
    SetButtons(c.left, c.right, c.up, c.down);
    NormalFrame();
    EXPECT_EQ(deathTimer, c.crashes ? 1 : 0);
    EXPECT_DOUBLE_EQ(player.viewX, c.viewX);  // held at the edge all the same
    EXPECT_DOUBLE_EQ(player.viewY, c.viewY);
    EXPECT_DOUBLE_EQ(player.mapX, c.viewX + 384 - c.cameraX);
    EXPECT_DOUBLE_EQ(player.mapY, c.viewY + 192 - c.cameraY);
  }
  // The grid, the camera and the timer are shared with the other tests, so the rock and the
  // offsets are taken away again.
  for (int r = 0; r < 20; ++r)
    for (int col = 0; col < 30; ++col) collisionGrid[r][col] = 0;
  cameraX = cameraY = 0;
  deathTimer = 0;
}

TEST_F(Player, BankingDivesWhenOnlyDownIsHeld) {
  // Frame 42 is level flight. Holding only down jumps straight to 65 and then adds one a frame: 65
  // + 19 = 84.
  player.bankFrame = 42;
  SetButtons(false, false, false, true);
  NormalFrame();
  EXPECT_EQ(player.bankFrame, 65);
  for (int i = 0; i < 19; ++i) NormalFrame();
  EXPECT_EQ(player.bankFrame, 84);
  SetButtons(false, false, false, false);
  NormalFrame();  // level again: back toward 42 from the dive strip
  EXPECT_EQ(player.bankFrame, 83);
}

TEST_F(Player, AimDrainsSixHundredSixtyThenTwenty) {
  Hold(buttonFlit, true);
  NormalFrame();
  ASSERT_EQ(player.aiming, 1);
  // The first aim frame is the expensive one, so even a very short aim costs 660. Later frames add
  // 20 each, which makes 700 after three.
  AimFrame();
  EXPECT_EQ(player.flitGauge, FLIT_GAUGE_FULL - 660);
  Hold(buttonFlit, true);
  AimFrame();
  EXPECT_EQ(player.flitGauge, FLIT_GAUGE_FULL - 680);
  Hold(buttonFlit, true);
  AimFrame();
  EXPECT_EQ(player.flitGauge, FLIT_GAUGE_FULL - 700);
  EXPECT_EQ(player.aiming, 1);
}

TEST_F(Player, AShortGaugeEmptiesAndJumpsOnTheFirstAimFrame) {
  // The value lies between the 640 that must be exceeded to aim and the 660 of the first drain.
  // The gauge stops at 0 and does not go to -10, and the forced jump still includes the cursor's 5
  // px from this frame.
  player.flitGauge = 650;  // enough to start aiming, not for the first drain
  Hold(buttonFlit, true);
  NormalFrame();
  ASSERT_EQ(player.aiming, 1);
  SetButtons(false, true, false, false);
  Hold(buttonFlit, true);
  AimFrame();
  EXPECT_EQ(player.flitGauge, 0);
  EXPECT_EQ(player.aiming, 0);
  EXPECT_DOUBLE_EQ(player.viewX, -160 + 5);
  // With 640 or less no aim starts at all.
  player.flitGauge = FLIT_AIM_MIN;
  // A frame with the button up separates the two presses, so the refusal comes from the gauge,
  // which stands exactly at the minimum, and not from a button still held.
  Hold(buttonFlit, false);
  NormalFrame();
  Hold(buttonFlit, true);
  NormalFrame();
  EXPECT_EQ(player.aiming, 0);
}

TEST_F(Player, FlitWeaponsByJumpLength) {
  struct Case {
    const char* what;
    int framesRight;  // 5 px each
    std::int16_t slash, round, decoy;
    bool slashMade;
    int slashKind, slashLevelInSlot;
    int roundKind, roundLevelInSlot;
  };
  // Levels 1 to 3 use the light kinds, 7 for the slash and 8 for the round attack. Higher levels
  // use the heavy kinds 14 and 15 and count from 1 again, so slash level 5 becomes kind 14, level
  // 2. Levels above 5 are treated as 5: slash 9 gives the same shot as slash 5.
  const Case cases[] = {
      {"95 px: no slash, still a round attack and a decoy", 19, 1, 1, 2, false, 0, 0, 8, 1},
      {"100 px: a slash", 20, 2, 3, 1, true, 7, 2, 8, 3},
      {"heavy levels", 40, 5, 4, 0, true, 14, 2, 15, 1},
      {"save-slot levels past the table are clamped", 40, 9, 7, 0, true, 14, 2, 15, 2},
      {"no weapon skills: nothing", 40, 0, 0, 0, false, 0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    // Shots, ship and button start afresh in each case, since the slots and the gauge spent on one
    // jump would otherwise carry over to the next.
    ResetAllPlayerShots();
    player = PlayerShip{};
    PlaceShip(-160, 0);
    slashLevel = c.slash;
    roundLevel = c.round;
    decoyDuration = static_cast<std::int16_t>(c.decoy * 60);
    Hold(buttonFlit, false);
    Flit(c.framesRight);
    EXPECT_DOUBLE_EQ(player.viewX, -160 + 5.0 * c.framesRight) << c.what;
    EXPECT_EQ(playerShots.state[FIRST_SLASH_SLOT], c.slashMade ? 1 : 0) << c.what;
    if (c.slashMade) {
      EXPECT_EQ(playerShots.kind[FIRST_SLASH_SLOT], c.slashKind) << c.what;
      EXPECT_EQ(playerShots.level[FIRST_SLASH_SLOT], c.slashLevelInSlot) << c.what;
      EXPECT_DOUBLE_EQ(playerShots.originX[FIRST_SLASH_SLOT], -160 + 384) << c.what;  // the tail: the start
      EXPECT_DOUBLE_EQ(playerShots.mapX[FIRST_SLASH_SLOT], player.mapX) << c.what;
    }
    EXPECT_EQ(playerShots.state[FIRST_ROUND_SLOT], c.roundKind >= 0 ? 1 : 0) << c.what;
    if (c.roundKind >= 0) {
      EXPECT_EQ(playerShots.kind[FIRST_ROUND_SLOT], c.roundKind) << c.what;
      EXPECT_EQ(playerShots.level[FIRST_ROUND_SLOT], c.roundLevelInSlot) << c.what;
    }
    EXPECT_EQ(player.decoyTimer, c.decoy * 60) << c.what;
    // The decoy position is the place the jump started from. It is written even when the duration
    // is 0 and no decoy appears.
    EXPECT_DOUBLE_EQ(player.decoyViewX, -160) << c.what;
    EXPECT_DOUBLE_EQ(player.decoyTargetX, -160) << c.what;
  }
}

TEST_F(Player, FlitWithEverySlashSlotBusyLeavesNoSlash) {
  slashLevel = 1;
  roundLevel = 1;
  // A state other than 0 marks a slot as taken. The jump of 150 px is long enough for a slash, but
  // the slash is dropped instead of replacing one in flight; the round attack has slots of its own
  // and still appears.
  for (int slot = FIRST_SLASH_SLOT; slot <= LAST_SLASH_SLOT; ++slot) playerShots.state[slot] = 2;
  Flit(30);
  for (int slot = FIRST_SLASH_SLOT; slot <= LAST_SLASH_SLOT; ++slot) EXPECT_EQ(playerShots.kind[slot], 0);
  EXPECT_EQ(playerShots.state[FIRST_ROUND_SLOT], 1);
}

TEST_F(Player, DyingWhileAimingReleasesTheJump) {
  Hold(buttonFlit, true);
  NormalFrame();
  ASSERT_EQ(player.aiming, 1);
  SetButtons(false, true, false, false);
  Hold(buttonFlit, true);
  // The button stays held, so the end of the aim can only come from the death timer. The cursor
  // still moves in this frame before the jump is made, hence the 5 px.
  deathTimer = 5;
  AimFrame();
  EXPECT_EQ(player.aiming, 0);
  EXPECT_DOUBLE_EQ(player.viewX, -160 + 5);
}

TEST_F(Player, FullShieldAbsorbsOneHitWithItsBurstAndRefills) {
  player.shieldGauge = SHIELD_GAUGE_FULL;
  HitPlayer(0);
  EXPECT_EQ(deathTimer, 0);
  EXPECT_EQ(player.shieldGauge, 0);
  EXPECT_EQ(playerShots.state[SHIELD_BREAK_SLOT], 1);
  EXPECT_EQ(playerShots.kind[SHIELD_BREAK_SLOT], SHOT_KIND_SHIELD_BREAK);
  EXPECT_EQ(soundRequests[6], 1);
  // A second hit in the next frame is ignored.
  NormalFrame();
  // The gauge is already 0, so it is not the shield that stops this hit: the protection from the
  // first one lasts into the next frame.
  HitPlayer(0);
  EXPECT_EQ(deathTimer, 0);
  EXPECT_EQ(player.lives, 3);

  // Sixteen medals fill the shield again; it then takes the next hit too.
  for (int i = 0; i < 16; ++i) {
    // Spawned on top of the ship, a medal is taken in the same pass and frees its slot for the
    // next. Sixteen times 200 make the full 3200.
    SpawnMedal(0, player.mapX, player.mapY);
    for (int slot = 0; slot < MEDAL_POOL_SIZE; ++slot)
      if (medals[slot].state > 0) UpdateMedal(static_cast<std::int16_t>(slot));
  }
  EXPECT_EQ(player.shieldGauge, SHIELD_GAUGE_FULL);
  while (playerShots.state[SHIELD_BREAK_SLOT] != 0) UpdatePlayerShots();
  // The old burst has left its slot by now, so a state of 1 after the next hit can only belong to
  // a new burst.
  NormalFrame();
  NormalFrame();
  HitPlayer(0);
  EXPECT_EQ(deathTimer, 0);
  EXPECT_EQ(player.shieldGauge, 0);
  EXPECT_EQ(playerShots.state[SHIELD_BREAK_SLOT], 1);
  // Without a shield the next hit is fatal.
  NormalFrame();
  // Two frames are enough for a hit to count again; after a single one it was still ignored.
  NormalFrame();
  HitPlayer(0);
  EXPECT_EQ(deathTimer, 1);
  EXPECT_EQ(player.lives, 2);
}

TEST_F(Player, MegaCrashKindsAndOutOfRangeTypes) {
  struct Case {
    std::int16_t type;
    int kind;
  };
  // Types 1 and 5 give the kind 8 + type, while type 0 has the separate kind 6. Values outside
  // 0..5 are moved to the nearer end: 6 and 40 act as 5, and -3 acts as 0.
  const Case cases[] = {{0, 6}, {1, 9}, {5, 13}, {6, 13}, {40, 13}, {-3, 6}};
  for (const Case& c : cases) {
    // Emptying the slots and refilling the shield lets each case break it anew, with no frames in
    // between.
    ResetAllPlayerShots();
    player.shieldGauge = SHIELD_GAUGE_FULL;
    megaCrashType = c.type;
    HitPlayer(0);
    EXPECT_EQ(playerShots.kind[SHIELD_BREAK_SLOT], c.kind) << "type " << c.type;
  }
}

TEST_F(Player, DeathWithoutLivesStillCountsAMiss) {
  // The number of lives stops at 0 and does not become -1, but the miss is counted all the same.
  player.lives = 0;
  // At 100 the clear count is still cancelled by a death. At 240, used below, the result sequence
  // is under way and the count is kept.
  clearCounter = 100;
  HitPlayer(0);
  EXPECT_EQ(player.lives, 0);
  EXPECT_EQ(missCount, 1);
  EXPECT_EQ(deathTimer, 1);
  EXPECT_EQ(clearCounter, 0);
  // The result sequence, once begun, keeps its counter.
  deathTimer = 0;
  clearCounter = 240;
  KillPlayer();
  EXPECT_EQ(clearCounter, 240);
  EXPECT_EQ(missCount, 2);
}

TEST_F(Player, AutoPilotFliesOutLeavingAfterImages) {
  autoPilot = 1;
  exitDirection = 0;
  stageFrame = 59;  // the next frame is a multiple of 6
  // The after-images are put into the enemy pool, so the end of band 3 has to grow to take them
  // in.
  const std::int16_t band3Before = enemyBand3End;
  NormalFrame();
  // The velocity grows by 0.1 a frame and is raised before the move, so the first frame already
  // covers 0.1 px.
  EXPECT_NEAR(player.velX, 0.1, 1e-12);
  EXPECT_NEAR(player.viewX, -160 + 0.1, 1e-12);
  int bodies = 0, arms = 0;
  // The whole pool is searched, so the test does not depend on which slots the images get. One
  // body and one arm are expected for this frame.
  for (int slot = 0; slot < ENEMY_POOL_SIZE; ++slot) {
    if (enemies[slot].kind == 20) ++bodies;
    if (enemies[slot].kind == 21) {
      ++arms;
      EXPECT_EQ(enemies[slot].subtype, 8);
    }
  }
  EXPECT_EQ(bodies, 1);
  EXPECT_EQ(arms, 1);
  EXPECT_GT(enemyBand3End, band3Before);
  NormalFrame();
  EXPECT_NEAR(player.velX, 0.2, 1e-12);
  // No flit and no fire on auto-pilot.
  Hold(buttonFlit, true);
  Hold(buttonShot, true);
  NormalFrame();
  EXPECT_EQ(player.aiming, 0);
  EXPECT_EQ(playerShots.state[4], 0);
}

}  // namespace
