#pragma once
// Sounds: WAV and Ogg Vorbis files (effects and music tracks alike) loaded
// whole into memory, one mixer channel per playing handle. Handles share the
// numbering of handles.h. Without an audio device (headless, or none present)
// every call keeps the same handle semantics and plays nothing.

#include <cstddef>
#include <vector>

// Play types.
constexpr int PLAY_NORMAL = 0;      // played once (the call does not wait)
constexpr int PLAY_BACKGROUND = 1;  // played once
constexpr int PLAY_LOOP = 3;        // played over and over until stopped

// Loads a WAV or Ogg Vorbis file. bufferCount and reserved: callers pass 3 and
// -1; ignored. Returns the sound handle, or -1.
int LoadSoundFile(const char* path, int bufferCount = 3, int reserved = -1);

// Starts a sound with a play type. fromStart true restarts it when it is
// already playing; false leaves a playing sound alone. Returns 0, or -1.
int PlaySoundHandle(int handle, int playType, bool fromStart = true);

// Stops a sound. Returns 0, or -1 for a handle that is not a live sound.
int StopSoundHandle(int handle);

// 1 while the sound plays, 0 when it does not, -1 for a handle that is not a
// live sound.
int IsSoundPlaying(int handle);

// Sets the volume of a sound, 0 (silent) to 255 (full, the default); applies
// at once, also while playing. Returns 0, or -1.
int SetSoundVolume(int volume, int handle);

// Stops and frees every sound. Returns 0.
int DeleteAllSounds();

// Opens the mixer on the audio device (the audio subsystem already started):
// 44100 Hz stereo, mixed in floating point so that overlapping sounds add up
// past full scale without clipping, and passed through the mix limiter on the
// way to the device. false: no device, the game plays silent.
bool OpenMixer();

// The limiter on the whole mix, which keeps the busiest overlaps under full
// scale without the distortion of clipping. It looks ahead: the gain falls
// smoothly over the few milliseconds before a peak that would pass the ceiling
// (read between the samples as well, from the signal oversampled four times),
// so that the peak passes at the ceiling, and comes back to 1 gently after it.
// A mix that stays under the ceiling passes unchanged, only delayed. It works
// on the mixed samples alone: the same input gives the same output, and it
// reads and writes nothing of the game.
constexpr double MIX_CEILING = 0.84;               // -1.5 dB of full scale
constexpr double LIMITER_LOOKAHEAD_SECONDS = 0.004;
constexpr double LIMITER_RELEASE_SECONDS = 0.15;   // time constant of the gain's return

struct MixLimiter {
  int channels = 0;
  int lookahead = 0;         // frames over which the gain falls to meet a peak
  int delay = 0;             // frames the output lags the input
  double releaseStep = 0;    // share of the way back to 1 the gain goes each frame
  long long frame = 0;       // input frames seen
  double peakBefore = 0;     // the peak read between the last detected frame and the one before
  std::vector<double> input;        // the last input frames, interleaved (ring)
  std::vector<double> wanted;       // gain each detected frame allows (ring)
  std::vector<long long> minFrames; // frames whose wanted gain may be the window's least
  std::size_t minFirst = 0, minCount = 0;
  std::vector<double> held;         // released gains of the last `lookahead` frames (ring)
  double heldSum = 0;
  double released = 1.0;
  double lowestGain = 1.0;          // the least gain applied so far
  long long limitedFrames = 0;      // frames played with a gain under 1
};

// A limiter for `channels` interleaved channels at `rate` frames a second,
// with nothing yet in it.
void ResetMixLimiter(MixLimiter& limiter, int rate, int channels);
// Limits `frames` interleaved frames in place; what comes out lags what went
// in by limiter.delay frames (silence first).
void LimitMix(MixLimiter& limiter, float* samples, int frames);
