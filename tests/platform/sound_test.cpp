// Sound-handle semantics without an audio device.
#include "platform_fixture.h"

namespace {

using PlatformSound = HeadlessPlatformTest;

TEST_F(PlatformSound, PlayStopAndVolumeFollowTheHandle) {
  int s = LoadSoundFile(WriteWav(scratch + "/hit.wav").c_str(), 3, -1);
  ASSERT_GT(s, 0);
  EXPECT_EQ(IsSoundPlaying(s), 0);
  EXPECT_EQ(PlaySoundHandle(s, PLAY_BACKGROUND, true), 0);
  EXPECT_EQ(IsSoundPlaying(s), 1);
  EXPECT_EQ(PlaySoundHandle(s, PLAY_LOOP, false), 0);  // already playing: left alone
  EXPECT_EQ(IsSoundPlaying(s), 1);
  EXPECT_EQ(SetSoundVolume(127, s), 0);
  EXPECT_EQ(StopSoundHandle(s), 0);
  EXPECT_EQ(IsSoundPlaying(s), 0);
  EXPECT_EQ(StopSoundHandle(s), 0);  // stopping a stopped sound is fine
}

TEST_F(PlatformSound, InvalidAndFreedHandlesAreRefused) {
  int s = LoadSoundFile(WriteWav(scratch + "/a.wav").c_str());
  int image = CreateDrawTarget(4, 4, false);
  PlaySoundHandle(s, PLAY_LOOP);
  ASSERT_EQ(DeleteHandle(s), 0);
  int next = LoadSoundFile((scratch + "/a.wav").c_str());
  EXPECT_GT(next, s);  // never the freed number again
  for (int h : {0, -1, s, image, next + 1000}) {
    EXPECT_EQ(PlaySoundHandle(h, PLAY_BACKGROUND, true), -1) << h;
    EXPECT_EQ(StopSoundHandle(h), -1) << h;
    EXPECT_EQ(IsSoundPlaying(h), -1) << h;
    EXPECT_EQ(SetSoundVolume(255, h), -1) << h;
  }
  EXPECT_EQ(DeleteHandle(s), -1);
  EXPECT_EQ(DrawImage(0, 0, next, true), -1);  // a sound is not an image
  EXPECT_EQ(LoadSoundFile((scratch + "/missing.wav").c_str()), -1);
  EXPECT_EQ(LoadSoundFile(WriteFile(scratch + "/junk.wav", "junk data").c_str()), -1);
  EXPECT_EQ(LoadSoundFile(WriteFile(scratch + "/empty.wav", "").c_str()), -1);
}

TEST_F(PlatformSound, DeleteAllSoundsFreesSoundsOnly) {
  int a = LoadSoundFile(WriteWav(scratch + "/a.wav").c_str());
  int b = LoadSoundFile((scratch + "/a.wav").c_str());
  PlaySoundHandle(a, PLAY_LOOP);
  EXPECT_EQ(DeleteAllSounds(), 0);
  EXPECT_EQ(IsSoundPlaying(a), -1);
  EXPECT_EQ(IsSoundPlaying(b), -1);
  EXPECT_EQ(IsHandleValid(workScreen), 1);
}

}  // namespace
