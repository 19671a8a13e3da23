// Sound-handle semantics without an audio device.
#include "platform_fixture.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_folder.h"
#include "tools/audio.h"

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

namespace {

// A tone of the given length as an Ogg Vorbis file.
std::string WriteOgg(const std::string& path, double seconds, int pitch) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * SOUND_RATE));
  for (size_t i = 0; i < samples.size(); i++) samples[i] = static_cast<int16_t>(((i * pitch / 64) % 2) ? 6000 : -6000);
  const std::vector<uint8_t> bytes = EncodeOggVorbis(samples, SOUND_RATE);
  return WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// Waits up to ms for the sound to reach the playing state -> whether it did.
bool WaitFor(int handle, int playing, int ms) {
  for (int waited = 0; waited < ms; waited += 10) {
    if (IsSoundPlaying(handle) == playing) return true;
    SDL_Delay(10);
  }
  return IsSoundPlaying(handle) == playing;
}

// Music tracks stream while they play, through the mixer's one music
// stream: an intro plays once and ends, its loop then plays on past its own
// length, and a track started ends the one before (as the core plays a
// boss track after its intro). With an audio device: SDL's file-writing
// driver, so that nothing is heard and time passes as on a sound card.
TEST(PlatformMusic, AnIntroPlaysOnceThenItsLoopPlaysOn) {
  const std::string scratch = MakeScratchFolder("platform/music");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (scratch + "/out.raw").c_str(), 1);
  UseWindowPlatform();
  const int started = InitLibrary();
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  if (started != 0) GTEST_SKIP() << "no display: " << GetPlatformError();
  if (!SDL_GetCurrentAudioDriver()) {
    ShutdownLibrary();
    GTEST_SKIP() << "no audio device";
  }
  const int intro = LoadSoundFile(WriteOgg(scratch + "/intro.ogg", 0.3, 3).c_str());
  const int loop = LoadSoundFile(WriteOgg(scratch + "/loop.ogg", 0.3, 5).c_str());
  const int effect = LoadSoundFile(WriteWav(scratch + "/hit.wav").c_str());
  ASSERT_GT(intro, 0);
  ASSERT_GT(loop, 0);
  EXPECT_EQ(LoadSoundFile(WriteFile(scratch + "/bad.ogg", "OggS but nothing more").c_str()), -1);
  EXPECT_EQ(LoadSoundFile(WriteFile(scratch + "/bad.wav", "RIFF but nothing more").c_str()), -1);
  EXPECT_EQ(IsSoundPlaying(effect), 0);  // not played yet
  EXPECT_EQ(SetSoundVolume(200, effect), 0);

  ASSERT_EQ(PlaySoundHandle(intro, PLAY_BACKGROUND, true), 0);
  EXPECT_EQ(IsSoundPlaying(intro), 1);
  EXPECT_EQ(IsSoundPlaying(loop), 0);
  EXPECT_EQ(PlaySoundHandle(effect, PLAY_BACKGROUND, true), 0);  // effects mix beside the stream
  EXPECT_EQ(IsSoundPlaying(intro), 1);
  EXPECT_EQ(SetSoundVolume(128, intro), 0);  // while it plays
  EXPECT_TRUE(WaitFor(intro, 0, 3000)) << "the intro ends";

  ASSERT_EQ(PlaySoundHandle(loop, PLAY_LOOP, true), 0);
  SDL_Delay(700);  // over twice its length
  EXPECT_EQ(IsSoundPlaying(loop), 1) << "the loop plays on";
  EXPECT_EQ(PlaySoundHandle(loop, PLAY_LOOP, false), 0);  // playing: left alone
  EXPECT_EQ(IsSoundPlaying(loop), 1);

  ASSERT_EQ(PlaySoundHandle(intro, PLAY_BACKGROUND, true), 0);
  EXPECT_EQ(IsSoundPlaying(loop), 0) << "one track at a time";
  EXPECT_EQ(StopSoundHandle(intro), 0);
  EXPECT_EQ(IsSoundPlaying(intro), 0);
  EXPECT_EQ(PlaySoundHandle(loop, PLAY_LOOP, true), 0);
  EXPECT_EQ(DeleteHandle(loop), 0);  // freed while it plays
  EXPECT_EQ(IsSoundPlaying(loop), -1);
  EXPECT_EQ(IsSoundPlaying(intro), 0);
  EXPECT_EQ(ShutdownLibrary(), 0);
}

}  // namespace
