/*
 * Sound requests and music playback are checked here through their global state, on a platform
 * without real audio. RequestSound raises a slot in soundRequests, and PlayRequestedSounds empties
 * the slots once a frame and runs the cool-downs that block repeats. The music tests follow the
 * loaded set, the current track, the hand-over from an intro to its theme, and fading. The last
 * test needs no fixture, as it only reads the asset list.
 */
#include <set>
#include <string>

#include "core/asset_table.h"
#include "core/graphics.h"
#include "core/sound.h"
#include "test_flow_support.h"
#include "support/world_reset.h"

namespace {

class SoundTest : public HeadlessPlatformTest {
 protected:
  void SetUp() override {
    HeadlessPlatformTest::SetUp();
    // Music must be on here, because LoadMusicSet loads nothing at volume 0.
    musicVolume = 100;
    // Failed loads (-1) count as present: their requests reach the library.
    FillSoundSlots(-1);
    loadedEnemySet = 0;
    musicSet = -1;
    musicTrack = -1;
  }
  void TearDown() override {
    ClearSoundSlots();
    loadedEnemySet = -1;
    HeadlessPlatformTest::TearDown();
  }
};

TEST_F(SoundTest, SetSelectsTheEnemySetCopy) {
  struct Case {
    int set, slot;
    int16_t loaded;
    int played;
  };
  // Slots 17 to 32 have a second copy 16 slots higher. It is taken when the set is not 0 and set -
  // 1 differs from the loaded one: set 1 with 1 loaded turns 17 into 33, while set 2 with 1 loaded
  // stays at 17.
  const Case cases[] = {
      {1, 17, 1, 33}, {2, 17, 1, 17}, {1, 17, 0, 17}, {2, 17, 0, 33},
      {0, 17, 1, 17}, {1, 32, 1, 48}, {1, 33, 1, 33}, {1, 5, 1, 5},
  };
  for (const Case& c : cases) {
    for (int slot = 0; slot < SOUND_SLOT_COUNT; ++slot) soundCooldowns[slot] = soundRequests[slot] = 0;
    loadedEnemySet = c.loaded;
    RequestSound(c.set, c.slot);
    for (int slot = 0; slot < SOUND_SLOT_COUNT; ++slot) {
      EXPECT_EQ(soundRequests[slot], slot == c.played ? 1 : 0)
          << "set " << c.set << " slot " << c.slot << " loaded " << c.loaded;
    }
  }
}

TEST_F(SoundTest, CoolDowns) {
  struct Case {
    int slot, blockedFrames;
  };
  // The blocked count includes the call that plays the sound. For slot 17 that call and seven more
  // make 8 calls of PlayRequestedSounds, and the next request is taken.
  for (const Case c : {Case{17, 8}, Case{3, 8}, Case{14, 32}, Case{16, 32}}) {
    for (int i = 0; i < 10; ++i) RequestSound(0, c.slot);  // ten requesters, one sound
    EXPECT_EQ(soundRequests[c.slot], 1);
    PlayRequestedSounds();
    EXPECT_EQ(soundRequests[c.slot], 0);
    for (int frame = 1; frame < c.blockedFrames; ++frame) {
      RequestSound(0, c.slot);
      EXPECT_EQ(soundRequests[c.slot], 0) << "slot " << c.slot << " frame " << frame;
      PlayRequestedSounds();
    }
    RequestSound(0, c.slot);
    EXPECT_EQ(soundRequests[c.slot], 1) << "slot " << c.slot;
    PlayRequestedSounds();
    while (soundCooldowns[c.slot] > 0) PlayRequestedSounds();
  }
}

TEST_F(SoundTest, RequestsIgnoredWhenOffEmptyOrOutOfRange) {
  // Handle 0 marks an empty slot, unlike the -1 of a failed load.
  soundHandles[9] = 0;
  RequestSound(0, 9);
  RequestSound(0, -1);
  RequestSound(0, SOUND_SLOT_COUNT);
  // The volume goes to 0 only now, so the requests above are refused for their own reasons.
  soundVolume = 0;
  RequestSound(0, 8);
  for (int slot = 0; slot < SOUND_SLOT_COUNT; ++slot) EXPECT_EQ(soundRequests[slot], 0);
}

TEST_F(SoundTest, MusicIntroAndTracksWithoutIntro) {
  LoadMusicSet(1);
  ASSERT_EQ(musicSet, 1);
  EXPECT_EQ(musicIntroTrack[1], 4);
  EXPECT_EQ(musicIntroTrack[0], -1);
  PlayMusicTrack(0);  // the stage theme has no intro
  EXPECT_EQ(musicTrack, 0);
  EXPECT_EQ(musicIntroPlaying, 0);
  ContinueMusicAfterIntro();
  PlayMusicTrack(1);  // the boss theme starts with its intro
  EXPECT_EQ(musicTrack, 1);
  EXPECT_EQ(musicIntroPlaying, 1);
  ContinueMusicAfterIntro();  // the (silent) intro is over: the theme takes over
  EXPECT_EQ(musicIntroPlaying, 0);

  // Even a stray intro flag on a track without intro never looks up track -1.
  PlayMusicTrack(3);
  musicIntroPlaying = 1;
  ContinueMusicAfterIntro();
  EXPECT_EQ(musicIntroPlaying, 0);
  // Two calls leave the level just one below the full 255, which StopMusic then restores.
  StepMusicFade(3);
  musicFadeTrack = 3;
  StepMusicFade(3);
  EXPECT_EQ(musicFadeLevel[3], 254);
  StopMusic();
  EXPECT_EQ(musicTrack, -1);
  EXPECT_EQ(musicFadeLevel[3], 255);
}

TEST_F(SoundTest, LoadingTheLoadedSetKeepsItsTrack) {
  LoadMusicSet(7);
  PlayMusicTrack(2);
  LoadMusicSet(7);
  EXPECT_EQ(musicTrack, 2);
  LoadMusicSet(10);  // no such set
  EXPECT_EQ(musicSet, 7);
  musicVolume = 0;
  LoadMusicSet(9);  // music off: nothing is loaded
  EXPECT_EQ(musicSet, 7);
  musicVolume = 100;
  FreeAllSounds();
  EXPECT_EQ(musicTrack, -1);
}

TEST(SoundAssetTable, EveryPathOnceWithTheKnownFiles) {
  std::set<std::string> paths;
  for (const AudioAsset& asset : SoundAssets()) {
    // The second member of the insert result is false for a path already in the set, so a
    // duplicate fails here.
    EXPECT_TRUE(paths.insert(asset.path).second) << asset.path;
    EXPECT_NE(asset.look, nullptr);
  }
  for (const char* expected : {"data/se/menu/cursor.wav", "data/se/standard2/enemy_walk3.wav",
                               "data/se/stage7/boss_shield_bak.wav", "data/music/boss_intro.ogg",
                               "data/music/gameover.ogg", "data/music/stage06.ogg"}) {
    EXPECT_EQ(paths.count(expected), 1u) << expected;
  }
  EXPECT_EQ(paths.size(), 17u + 32u + 28u + 15u);
}

}  // namespace
