// Mounted guns and special objects: the turret's arc and fire, a turret riding
// its carrier, the hatch's openings and pods, after-images, the music switch
// and the medal block.
#include <cmath>
#include <vector>

#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/player.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "kinds_fixture.h"

namespace {

class Mounted : public KindWorld {};

TEST_F(Mounted, TurretFiresOnlyAtTargetsInsideItsArc) {
  struct Case {
    const char* what;
    double targetX, targetY;
    bool fires;
  } cases[] = {
      {"above, up the arc", 300, 40, true},
      {"below the floor it stands on", 300, 380, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    player.mapX = c.targetX;
    player.mapY = c.targetY;
    Enemy& turret = Spawn(6, 400, 300, 0, 768, 0, 112);  // on a floor, pointing up
    Frame();
    EXPECT_EQ(turret.score, 1200);
    Frames(100);
    EXPECT_EQ(CountBullets(BULLET_KIND_SMALL_SHOT) > 0, c.fires);
    if (!c.fires) {
      EXPECT_GE(std::fabs(SubtractAngles(turret.auxA, 768)), 250);  // held at the arc's edge
    }
  }
}

TEST_F(Mounted, TurretOnACarrierCountsItsDeathOnStageOneOnly) {
  for (int16_t stage : {1, 2}) {
    SCOPED_TRACE(stage);
    SetUp();
    stageNumber = stage;
    Enemy& carrier = AddEnemy(200, 300, 200);
    Enemy* turret = SpawnEnemy(0, 112 + 6, 768, &carrier, 0, 0, 0, -10, -20);
    ASSERT_NE(turret, nullptr);
    Frame();
    EXPECT_EQ(turret->removeMargin, -1);
    EXPECT_DOUBLE_EQ(turret->mapX, 300 + 6);  // offset (-10, -20) + (16, 16)
    EXPECT_DOUBLE_EQ(turret->mapY, 200 - 4);
    Kill(*turret);
    Frame();
    EXPECT_EQ(carrier.counterA, stage == 1 ? 1 : 0);
  }
}

TEST_F(Mounted, HatchReleasesPodsAfterEachOpening) {
  struct Case {
    int16_t stage;
    int pods;
  } cases[] = {{1, 4}, {2, 6}, {5, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    SetUp();
    stageNumber = c.stage;
    Enemy& hatch = Spawn(7, 400, 300, 0, 768, 0, 112);
    std::vector<int> releases;
    for (int frame = 1; frame <= 193 + 12 * c.pods + 20; ++frame) {
      int before = CountEnemies(9);
      Frame();
      if (CountEnemies(9) > before) releases.push_back(frame);
    }
    ASSERT_EQ(int(releases.size()), c.pods);
    // NORMAL opens at fireCount 192 (frame 193, phase 2 that frame); the lid is
    // fully open at phase 15 and the first pod leaves at phase 24.
    EXPECT_EQ(releases[0], 193 + 22);
    for (size_t k = 1; k < releases.size(); ++k) EXPECT_EQ(releases[k] - releases[k - 1], 12);
    EXPECT_EQ(hatch.phase, 0);
    EXPECT_EQ(hatch.score, 3600);
  }
}

// The closed lid's circle is laid by the hatch's first active frame, not by
// its set-up, and goes while the lid stands open.
TEST_F(Mounted, HatchLidCircleComesWithItsFirstActiveFrame) {
  constexpr int LID = 2;
  Enemy& hatch = Spawn(7, 400, 300, 0, 768, 0, 112);
  Frame();  // set-up
  ASSERT_EQ(hatch.state, 2);
  EXPECT_EQ(hatch.hitRadius[0], 12);
  EXPECT_EQ(hatch.hitRadius[1], 12);
  EXPECT_LT(hatch.hitRadius[LID], 1);
  Frame();
  EXPECT_EQ(hatch.hitRadius[LID], 18);
  EXPECT_EQ(hatch.hitOffsetX[LID], 16);
  EXPECT_EQ(hatch.hitOffsetY[LID], 0);
  hatch.subtype = 3;  // opening
  Frame();
  EXPECT_LT(hatch.hitRadius[LID], 1);
}

TEST_F(Mounted, HatchClockStandsStillWhileThePlayerIsDead) {
  Spawn(7, 400, 300, 0, 768, 0, 112);
  deathTimer = 1;
  Frames(400);
  EXPECT_EQ(CountEnemies(9), 0);
}

TEST_F(Mounted, HatchExplodesOnlyOnView) {
  for (bool onView : {true, false}) {
    SCOPED_TRACE(onView);
    SetUp();
    Enemy& hatch = Spawn(7, 400, 300, 0, 768, 0, 112);
    Frame();
    hatch.removeMargin = -1;
    if (!onView) hatch.mapX = 1000;  // 200 pixels right of the view
    Kill(hatch);
    Frame();
    EXPECT_EQ(hatch.state, 0);
    EXPECT_EQ(CountEffects() > 0, onView);
  }
}

TEST_F(Mounted, AfterimagesFadeInSixtyFourFramesAndCannotBeHit) {
  Enemy& body = Spawn(20, 300, 200, 3, 0, 0, 112);
  Enemy& arm = Spawn(20, 320, 200, 10, 0, 0, 112);
  Frame();
  EXPECT_EQ(body.hitMode, 0);
  EXPECT_EQ(body.wipeExempt, 1);
  EXPECT_EQ(body.blendParam, 251);
  EXPECT_EQ(arm.kind, 21);  // a ship frame above 8 is the arm's
  EXPECT_EQ(arm.subtype, 1);
  stageCleared = 1;
  EXPECT_EQ(FramesUntilState(body, 0, 100), 63);
}

class Music : public KindWorld {
 protected:
  void SetUp() override {
    KindWorld::SetUp();
    musicVolume = 100;
    for (int t = 0; t < MUSIC_TRACK_COUNT; ++t) {
      musicPlayTypes[t] = 0;
      musicIntroTrack[t] = -1;
      musicHandles[t] = 0;
    }
    musicTrack = -1;
    ResetMusicFade();
  }
  Enemy& Switch(int16_t track) { return Spawn(22, 0, 0, track, 0); }
};

TEST_F(Music, SwitchStartsKeepsOrFadesTheMusic) {
  struct Case {
    const char* what;
    int16_t playing, requested, deathTimer;
    int frames;  // until the switch is done
    int16_t after;
  } cases[] = {
      {"nothing plays: starts at once", -1, 2, 0, 1, 2},
      {"already playing: left alone", 2, 2, 0, 1, 2},
      {"another plays: fades it, then starts", 1, 3, 0, 255, 3},
      {"requested while dying: stops", -1, 2, 1, 1, -1},
      {"the boss group's order: fades and stops", 1, 5, 0, 255, -1},
      {"a track beyond the set: stops", -1, 9, 0, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.playing >= 0) PlayMusicTrack(c.playing);
    deathTimer = c.deathTimer;
    Enemy& e = Switch(c.requested);
    EXPECT_EQ(FramesUntilState(e, 0, 400), c.frames);
    EXPECT_EQ(musicTrack, c.after);
    EXPECT_EQ(musicFadeTrack, -1);
  }
}

TEST_F(Music, SwitchGivesUpWhenTheMusicChangedMeanwhile) {
  PlayMusicTrack(2);
  Enemy& e = Switch(3);
  Frames(10);
  EXPECT_EQ(musicFadeLevel[2], 245);
  PlayMusicTrack(1);
  Frame();
  EXPECT_EQ(e.state, 0);
  EXPECT_EQ(musicFadeLevel[2], 244);  // one last step, and no reset
  EXPECT_EQ(musicFadeTrack, 2);
  EXPECT_EQ(musicTrack, 1);
}

TEST_F(Music, SwitchWithoutATrackOfItsOwnNeverFadesTrackMinusOne) {
  PlayMusicTrack(1);
  Enemy& e = AddEnemy(170, 0, 0);
  e.kind = 22;
  e.phase = 3;
  e.counterA = -1;  // no track played when it was set up
  e.subtype = -1;
  Frame();
  EXPECT_EQ(e.state, 0);
  EXPECT_EQ(musicTrack, 1);
  EXPECT_EQ(musicFadeTrack, -1);
  EXPECT_EQ(musicFadeLevel[1], 255);
}

TEST_F(Mounted, MedalBlockSizeAndMedalsFollowItsParameter) {
  struct Case {
    int16_t param;
    int32_t hp;
    int medals;
    int16_t medalKind;
  } cases[] = {{0, 1, 1, 0}, {1, 120, 4, 0}, {2, 1, 1, 0}, {4, 1, 1, 1}, {5, 120, 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    SetUp();
    Enemy& block = Spawn(23, 400, 200, c.param, 512);
    Frame();
    EXPECT_EQ(block.hp, c.hp);
    EXPECT_EQ(block.removeMargin, c.hp == 1 ? 24 : 48);
    EXPECT_EQ(block.mapX, c.hp == 120 ? 416 : 400);  // a large block is shifted by half a cell
    Kill(block);
    Frame();
    EXPECT_EQ(CountMedals(c.medalKind), c.medals);
    EXPECT_EQ(CountMedals(), c.medals);
  }
}

}  // namespace
