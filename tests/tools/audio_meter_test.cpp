// The loudness meter the audio-level checks read, and the mix limiter the
// player hears: the meter against the readings a broadcast loudness meter
// gives for tones, the limiter on bursts over its ceiling, and the mixer on
// a device (SDL's disk driver, which writes what it is given to a file).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound.h"
#include "support/file_bytes.h"
#include "support/loudness.h"
#include "support/run_folder.h"
#include "tools/audio.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// A sine of `seconds` at `hz` whose peak is `dbfs`.
std::vector<double> Tone(int rate, double hz, double dbfs, double seconds, double phase = 0) {
  const double amplitude = std::pow(10.0, dbfs / 20.0);
  std::vector<double> out(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < out.size(); ++i) out[i] = amplitude * std::sin(2 * PI * hz * i / rate + phase);
  return out;
}

std::vector<double> Then(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(LoudnessMeter, ReadsATwoChannelToneAtItsPeakLevel) {
  // A 1 kHz tone on both channels with its peak at -23 dBFS reads -23 LUFS;
  // on one channel 3 LU less.
  for (int rate : {22050, 44100, 48000}) {
    for (double dbfs : {-23.0, -10.0}) {
      const std::vector<double> tone = Tone(rate, 1000, dbfs, 5);
      EXPECT_NEAR(IntegratedLoudness(tone, rate, 2), dbfs, 0.1) << rate << " Hz, " << dbfs << " dBFS";
      EXPECT_NEAR(IntegratedLoudness(tone, rate, 1), dbfs - 3.01, 0.1) << rate << " Hz, " << dbfs << " dBFS";
    }
  }
}

TEST(LoudnessMeter, WeighsHighTonesUpAndDeepOnesDown) {
  // The K weighting: +4 dB over the top of the range (+0.7 dB at 1 kHz, which
  // the meter's offset takes off), a high-pass under 40 Hz.
  const int rate = 48000;
  const double at1k = IntegratedLoudness(Tone(rate, 1000, -20, 5), rate, 2);
  EXPECT_NEAR(IntegratedLoudness(Tone(rate, 8000, -20, 5), rate, 2) - at1k, 4.0 + K_WEIGHTING_OFFSET_DB, 0.2);
  EXPECT_LT(IntegratedLoudness(Tone(rate, 20, -20, 5), rate, 2) - at1k, -8.0);
}

TEST(LoudnessMeter, GatesOutSilenceAndWhatIsFarQuieter) {
  const int rate = 22050;
  const std::vector<double> loud = Tone(rate, 1000, -20, 10);
  struct Case {
    const char* what;
    std::vector<double> signal;
    double lufs;
  } cases[] = {
      {"a tone then silence: the silence is gated out", Then(loud, std::vector<double>(10 * rate, 0.0)), -20.0},
      {"then a tone 20 LU down: under the relative gate", Then(loud, Tone(rate, 1000, -40, 10)), -20.0},
      // 5 LU down passes the gate: the mean of the two powers.
      {"then a tone 5 LU down: counted", Then(loud, Tone(rate, 1000, -25, 10)),
       10 * std::log10((1.0 + std::pow(10.0, -0.5)) / 2) - 20.0},
      {"silence", std::vector<double>(5 * rate, 0.0), SILENT_LUFS},
      {"shorter than a block", Tone(rate, 1000, -20, 0.3), SILENT_LUFS},
  };
  for (const Case& c : cases) EXPECT_NEAR(IntegratedLoudness(c.signal, rate, 2), c.lufs, 0.15) << c.what;
}

TEST(LoudnessMeter, TruePeakFindsThePeakBetweenTheSamples) {
  // A tone at a quarter of the rate, a half step off its peaks: every sample
  // at 0.707 of a peak of 1.
  const std::vector<double> tone = Tone(48000, 12000, 0, 1, PI / 4);
  double samplePeak = 0;
  for (double v : tone) samplePeak = std::max(samplePeak, std::fabs(v));
  EXPECT_NEAR(DecibelsOf(samplePeak), -3.01, 0.05);
  EXPECT_NEAR(DecibelsOf(TruePeak(tone)), 0.0, 0.2);
  EXPECT_NEAR(DecibelsOf(TruePeak(Tone(48000, 1000, -6, 1))), -6.0, 0.05);
}

// ---- The mix limiter ----

constexpr int RATE = 44100;

std::vector<float> Stereo(const std::vector<double>& left, const std::vector<double>& right) {
  std::vector<float> out(2 * std::max(left.size(), right.size()), 0.0f);
  for (size_t i = 0; i < left.size(); ++i) out[2 * i] = static_cast<float>(left[i]);
  for (size_t i = 0; i < right.size(); ++i) out[2 * i + 1] = static_cast<float>(right[i]);
  return out;
}

// The limiter's output of a whole signal, passed in blocks of the sizes given
// in turn, with the delay taken off.
std::vector<float> Limited(std::vector<float> frames, std::vector<int> blocks, MixLimiter* used = nullptr) {
  MixLimiter limiter;
  ResetMixLimiter(limiter, RATE, 2);
  frames.resize(frames.size() + 2 * limiter.delay, 0.0f);
  const int total = static_cast<int>(frames.size() / 2);
  for (int at = 0, b = 0; at < total; ++b) {
    const int n = std::min(blocks[b % blocks.size()], total - at);
    LimitMix(limiter, frames.data() + 2 * at, n);
    at += n;
  }
  if (used) *used = limiter;
  return std::vector<float>(frames.begin() + 2 * limiter.delay, frames.end());
}

std::vector<double> Channel(const std::vector<float>& frames, int c) {
  std::vector<double> out(frames.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = frames[2 * i + c];
  return out;
}

TEST(MixLimiter, AMixUnderTheCeilingPassesUnchanged) {
  const std::vector<float> in = Stereo(Tone(RATE, 440, -3, 1), Tone(RATE, 3000, -2, 1));
  MixLimiter used;
  EXPECT_EQ(Limited(in, {1024}, &used), in);
  EXPECT_EQ(used.limitedFrames, 0);
}

TEST(MixLimiter, ABurstOverTheCeilingIsLoweredSmoothlyAndLetBack) {
  // Music at -10 dBFS with a burst 12 dB over full scale on the left only.
  const std::vector<double> music = Tone(RATE, 220, -10, 3);
  std::vector<double> left = music;
  const std::vector<double> burst = Tone(RATE, 2500, 12, 0.3);
  for (size_t i = 0; i < burst.size(); ++i) left[RATE + i] += burst[i];
  const std::vector<float> in = Stereo(left, music);
  MixLimiter used;
  const std::vector<float> out = Limited(in, {1024}, &used);
  ASSERT_EQ(out.size(), in.size());
  for (int c = 0; c < 2; ++c) EXPECT_LE(TruePeak(Channel(out, c)), MIX_CEILING * 1.01) << "channel " << c;
  EXPECT_NEAR(DecibelsOf(used.lowestGain), DecibelsOf(MIX_CEILING / (std::pow(10.0, 12.0 / 20.0) + std::pow(10.0, -0.5))), 0.3);
  // One gain for both channels (the right one is lowered with the left), which
  // ramps down over the lookahead, never in a step, and goes back up slower.
  const int lookahead = static_cast<int>(std::lround(RATE * LIMITER_LOOKAHEAD_SECONDS));
  double before = 1.0, fastestFall = 0, fastestRise = 0;  // a frame
  size_t beforeAt = 0;
  for (size_t i = 0; i < out.size() / 2; ++i) {
    if (std::fabs(in[2 * i + 1]) < 0.1) continue;  // the gain read where the music is loud enough
    const double gain = out[2 * i + 1] / in[2 * i + 1];
    if (std::fabs(in[2 * i]) > 0.1) EXPECT_NEAR(out[2 * i] / in[2 * i], gain, 1e-3) << "frame " << i;
    if (i > 0) {
      fastestFall = std::max(fastestFall, (before - gain) / (i - beforeAt));
      fastestRise = std::max(fastestRise, (gain - before) / (i - beforeAt));
    }
    before = gain;
    beforeAt = i;
  }
  EXPECT_LT(fastestFall, 2.0 / lookahead) << "the gain fell in a step";
  EXPECT_LT(fastestRise, fastestFall / 4);
  // A second and a half after the burst the music passes unchanged again.
  for (size_t i = 2 * (RATE + burst.size() + RATE * 3 / 2); i < out.size(); ++i) ASSERT_EQ(out[i], in[i]) << i;
}

TEST(MixLimiter, GivesTheSameOutputWhateverTheBlocks) {
  std::vector<double> loud = Tone(RATE, 700, 6, 1.5);
  const std::vector<float> in = Stereo(loud, Tone(RATE, 90, 3, 1.5));
  const std::vector<float> whole = Limited(in, {1 << 30});
  EXPECT_EQ(Limited(in, {1}), whole);
  EXPECT_EQ(Limited(in, {1024, 7, 333, 4096}), whole);
}

// ---- The mixer on a device ----

// A 16-bit mono WAV of a square wave at `level` of full scale.
std::string SquareWav(double level, double seconds) {
  std::vector<int16_t> pcm(static_cast<size_t>(seconds * 22050));
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i / 25 % 2 ? 1 : -1) * level * 32767);
  const std::vector<uint8_t> bytes = EncodeWav(pcm, 22050);
  return std::string(bytes.begin(), bytes.end());
}

TEST(MixerOnADevice, OverlappingLoudSoundsReachTheDeviceUnderTheCeiling) {
  const std::string dir = MakeScratchFolder("mixer_on_a_device");
  const std::string file = dir + "/device.raw";
  // The disk driver writes the device's samples to the file, here 23 times
  // faster than they would play.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_TRUE(OpenMixer()) << Mix_GetError();
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  EXPECT_EQ(format, AUDIO_F32SYS);
  // Four sounds at 0.9 of full scale at once add up to 3.6.
  const std::string wav = SquareWav(0.9, 0.5);
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  ASSERT_NE(chunk, nullptr) << Mix_GetError();
  SDL_LockAudio();
  for (int c = 0; c < 4; ++c) Mix_PlayChannel(c, chunk, 0);
  SDL_UnlockAudio();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Mix_Playing(-1) > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(Mix_Playing(-1), 0) << "the sounds never ended";
  Mix_CloseAudio();
  Mix_FreeChunk(chunk);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
  // The device's samples, as floats or (where floats could not be had) 16-bit.
  const std::string bytes = ReadFileBytes(file);
  double peak = 0;
  if (format == AUDIO_S16SYS) {
    std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    for (int16_t v : samples) peak = std::max(peak, std::fabs(v / 32768.0));
  } else {
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    for (float v : samples) peak = std::max(peak, std::fabs(static_cast<double>(v)));
  }
  EXPECT_GT(peak, MIX_CEILING * 0.95) << "the sounds did not reach the device";
  EXPECT_LE(peak, MIX_CEILING + 1e-6);
}

}  // namespace
