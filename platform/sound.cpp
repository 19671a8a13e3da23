// Sounds: WAV effects as mixer chunks, one channel per playing handle, each
// converted to the device's format when it first plays; Ogg Vorbis tracks
// kept as their file bytes and decoded while they play, as the mixer's one
// music stream. Without an audio device the handles keep their state
// (loaded, playing, volume) all the same.
#include "platform/sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/backend_state.h"
#include "platform/handles.h"

namespace {

bool IsOgg(const std::vector<unsigned char>& bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

bool LooksLikeSound(const std::vector<unsigned char>& bytes) {
  return IsOgg(bytes) || (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0);
}

bool ChannelPlays(const ResourceRecord& r) {
  return r.channel >= 0 && Mix_Playing(r.channel) && Mix_GetChunk(r.channel) == r.chunk;
}

// A streamed track plays while the mixer's music is this track's.
bool StreamPlays(const ResourceRecord& r) { return backend.streamPlaying == r.music && Mix_PlayingMusic(); }

// An effect whose file bytes still wait for its first play.
bool Unconverted(const ResourceRecord& r) { return !r.music && !r.chunk && r.fileBytes; }

bool Plays(const ResourceRecord& r) {
  if (r.music) return StreamPlays(r);
  if (Unconverted(r)) return false;
  return r.chunk ? ChannelPlays(r) : r.playing;
}

// Keeps a copy of the file's bytes in the record -> false when out of memory.
bool KeepFileBytes(ResourceRecord& r, const std::vector<unsigned char>& bytes) {
  r.fileBytes = static_cast<unsigned char*>(SDL_malloc(bytes.size()));
  if (!r.fileBytes) return false;
  std::memcpy(r.fileBytes, bytes.data(), bytes.size());
  r.fileSize = static_cast<int>(bytes.size());
  return true;
}

void DropFileBytes(ResourceRecord& r) {
  SDL_free(r.fileBytes);
  r.fileBytes = nullptr;
  r.fileSize = 0;
}

SDL_RWops* FileBytesStream(const ResourceRecord& r) { return SDL_RWFromConstMem(r.fileBytes, r.fileSize); }

int MixerVolume(const ResourceRecord& r) { return r.volume * MIX_MAX_VOLUME / 255; }

void Stop(ResourceRecord& r) {
  if (r.chunk && ChannelPlays(r)) Mix_HaltChannel(r.channel);
  if (r.music && backend.streamPlaying == r.music) {
    Mix_HaltMusic();
    backend.streamPlaying = nullptr;
  }
  r.channel = -1;
  r.playing = false;
}

// An Ogg track as a stream over its file bytes, which the record keeps.
bool OpenStream(ResourceRecord& r, const std::vector<unsigned char>& bytes) {
  if (!KeepFileBytes(r, bytes)) return false;
  r.music = Mix_LoadMUS_RW(FileBytesStream(r), 1);
  if (r.music) return true;
  DropFileBytes(r);
  return false;
}

// A WAV effect: checked now (the file is read as a WAV), converted to the
// device's format, which resamples it, only when it first plays.
bool KeepEffect(ResourceRecord& r, const std::vector<unsigned char>& bytes) {
  if (!KeepFileBytes(r, bytes)) return false;
  SDL_AudioSpec spec;
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV_RW(FileBytesStream(r), 1, &spec, &samples, &length)) {
    SDL_FreeWAV(samples);
    return true;
  }
  DropFileBytes(r);
  return false;
}

// -> whether the effect has its mixer chunk (made now at its first play).
bool ConvertEffect(ResourceRecord& r) {
  if (!Unconverted(r)) return r.chunk != nullptr;
  r.chunk = Mix_LoadWAV_RW(FileBytesStream(r), 1);
  if (r.chunk) DropFileBytes(r);
  return r.chunk != nullptr;
}

// ---- The mix limiter ----

// The peak is read between the samples as well, at three points a sample,
// each interpolated from the eight samples around it (a windowed sinc).
constexpr int PEAK_POINTS = 4;
constexpr int PEAK_TAPS = 8;
constexpr int PEAK_AHEAD = PEAK_TAPS / 2;  // frames the peak reading waits for
constexpr double PI = 3.14159265358979323846;
// A gain this close to 1 is let back to 1 (the release's approach has no end).
constexpr double RELEASED_AT = 1.0 - 1e-4;

struct PeakTaps {
  double at[PEAK_POINTS][PEAK_TAPS];  // point p/4 past a frame: weights of frames -3..+4
  PeakTaps() {
    for (int p = 0; p < PEAK_POINTS; ++p) {
      double sum = 0;
      for (int k = 0; k < PEAK_TAPS; ++k) {
        const double d = static_cast<double>(p) / PEAK_POINTS - (k - (PEAK_AHEAD - 1));
        const double sinc = d == 0 ? 1.0 : std::sin(PI * d) / (PI * d);
        const double window = std::cos(PI * d / (2.0 * (PEAK_AHEAD + 0.5)));
        at[p][k] = sinc * window * window;
        sum += at[p][k];
      }
      for (double& w : at[p]) w /= sum;
    }
  }
};
const PeakTaps peakTaps;

// A frame's place in a ring of `size` frames (frames before the first too).
size_t Ring(long long frame, size_t size) {
  const long long n = static_cast<long long>(size);
  return static_cast<size_t>((frame % n + n) % n);
}

// The largest magnitude over all channels from `frame` up to the next frame.
double PeakAfter(const MixLimiter& l, long long frame) {
  const size_t frames = l.input.size() / l.channels;
  const long long first = frame - (PEAK_AHEAD - 1);
  double peak = 0;
  for (int c = 0; c < l.channels; ++c) {
    double x[PEAK_TAPS];
    for (int k = 0, at = static_cast<int>(Ring(first, frames)); k < PEAK_TAPS; ++k) {
      x[k] = first + k >= 0 ? l.input[static_cast<size_t>(at) * l.channels + c] : 0.0;
      at = at + 1 == static_cast<int>(frames) ? 0 : at + 1;
    }
    for (int p = 0; p < PEAK_POINTS; ++p) {
      double v = 0;
      for (int k = 0; k < PEAK_TAPS; ++k) v += peakTaps.at[p][k] * x[k];
      peak = std::max(peak, std::fabs(v));
    }
  }
  return peak;
}

// The least wanted gain of the frames in the window, kept as a queue of
// frames whose wanted gains rise from front to back.
void PushWanted(MixLimiter& l, long long frame, double gain) {
  const size_t size = l.minFrames.size();
  l.wanted[Ring(frame, l.wanted.size())] = gain;
  while (l.minCount > 0) {
    const long long last = l.minFrames[(l.minFirst + l.minCount - 1) % size];
    if (l.wanted[Ring(last, l.wanted.size())] < gain) break;
    l.minCount -= 1;
  }
  l.minFrames[(l.minFirst + l.minCount) % size] = frame;
  l.minCount += 1;
}

double LeastWantedFrom(MixLimiter& l, long long first) {
  while (l.minFrames[l.minFirst] < first) {
    l.minFirst = (l.minFirst + 1) % l.minFrames.size();
    l.minCount -= 1;
  }
  return l.wanted[Ring(l.minFrames[l.minFirst], l.wanted.size())];
}

// ---- The device's mix ----

MixLimiter deviceLimiter;
Uint16 deviceFormat = 0;
std::vector<float> deviceFloats;  // a 16-bit mix as floats while it is limited

void LimitDeviceMix(void*, Uint8* stream, int bytes) {
  if (deviceLimiter.channels < 1) return;
  if (deviceFormat == AUDIO_F32SYS) {
    LimitMix(deviceLimiter, reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)) / deviceLimiter.channels);
    return;
  }
  if (deviceFormat != AUDIO_S16SYS) return;
  const int samples = bytes / static_cast<int>(sizeof(Sint16));
  if (static_cast<int>(deviceFloats.size()) < samples) return;
  Sint16* pcm = reinterpret_cast<Sint16*>(stream);
  for (int i = 0; i < samples; ++i) deviceFloats[i] = pcm[i] / 32768.0f;
  LimitMix(deviceLimiter, deviceFloats.data(), samples / deviceLimiter.channels);
  for (int i = 0; i < samples; ++i) pcm[i] = static_cast<Sint16>(std::lround(deviceFloats[i] * 32767.0f));
}

}  // namespace

void ResetMixLimiter(MixLimiter& l, int rate, int channels) {
  l = MixLimiter{};
  l.channels = std::max(channels, 1);
  l.lookahead = std::max(1, static_cast<int>(std::lround(rate * LIMITER_LOOKAHEAD_SECONDS)));
  l.delay = PEAK_AHEAD + l.lookahead - 1;
  l.releaseStep = 1.0 - std::exp(-1.0 / (std::max(rate, 1) * LIMITER_RELEASE_SECONDS));
  l.input.assign(static_cast<size_t>(l.delay + PEAK_TAPS + 1) * l.channels, 0.0);
  l.wanted.assign(static_cast<size_t>(l.lookahead + 2), 1.0);
  l.minFrames.assign(static_cast<size_t>(l.lookahead + 2), 0);
  l.held.assign(static_cast<size_t>(l.lookahead), 1.0);
  l.heldSum = l.lookahead;
}

void LimitMix(MixLimiter& l, float* samples, int frames) {
  if (l.channels < 1) return;
  const size_t inputFrames = l.input.size() / l.channels;
  for (int n = 0; n < frames; ++n) {
    float* io = samples + static_cast<size_t>(n) * l.channels;
    const long long k = l.frame++;
    for (int c = 0; c < l.channels; ++c) l.input[Ring(k, inputFrames) * l.channels + c] = io[c];
    // The peak around frame j, now that the frames after it are in.
    const long long j = k - PEAK_AHEAD;
    const double after = PeakAfter(l, j);
    const double peak = std::max(l.peakBefore, after);
    l.peakBefore = after;
    PushWanted(l, j, peak > MIX_CEILING ? MIX_CEILING / peak : 1.0);
    // Frame i's gain: the least of the lookahead frames from it, let back up
    // toward 1 at the release's pace, then averaged over the lookahead frames
    // before it, so that it falls in a smooth ramp that meets every peak.
    const long long i = j - l.lookahead + 1;
    l.released = std::min(LeastWantedFrom(l, i), l.released + (1.0 - l.released) * l.releaseStep);
    if (l.released > RELEASED_AT) l.released = 1.0;
    const size_t slot = Ring(i, l.held.size());
    l.heldSum += l.released - l.held[slot];
    l.held[slot] = l.released;
    if (slot == 0) {  // summed afresh once a round, so that rounding cannot build up
      l.heldSum = 0;
      for (double g : l.held) l.heldSum += g;
    }
    const double gain = std::min(1.0, l.heldSum / l.lookahead);
    if (gain < 1.0) {
      l.limitedFrames += 1;
      l.lowestGain = std::min(l.lowestGain, gain);
    }
    for (int c = 0; c < l.channels; ++c) {
      const double x = l.input[Ring(i, inputFrames) * l.channels + c];
      io[c] = static_cast<float>(std::clamp(x * gain, -MIX_CEILING, MIX_CEILING));
    }
  }
}

bool OpenMixer() {
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    return false;
  }
  Mix_AllocateChannels(64);
  // The mixer runs on the audio thread from here on: no limiter of an earlier
  // opening while this one is made.
  Mix_SetPostMix(nullptr, nullptr);
  int rate = 0, channels = 0;
  Mix_QuerySpec(&rate, &deviceFormat, &channels);
  ResetMixLimiter(deviceLimiter, rate, channels);
  // A 16-bit mix is clipped before it is limited; room for the largest
  // buffer the device may ask for.
  deviceFloats.assign(static_cast<size_t>(8192) * std::max(channels, 1), 0.0f);
  Mix_SetPostMix(LimitDeviceMix, nullptr);
  return true;
}

void FreeSoundResource(ResourceRecord& record) {
  Stop(record);
  if (record.chunk) Mix_FreeChunk(record.chunk);
  if (record.music) Mix_FreeMusic(record.music);
  DropFileBytes(record);
  record.chunk = nullptr;
  record.music = nullptr;
}

int LoadSoundFile(const char* path, int, int) {
  if (!backend.started) return -1;
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, bytes) || !LooksLikeSound(bytes)) return -1;
  ResourceRecord r{};
  r.kind = ResourceKind::SOUND;
  r.channel = -1;
  r.volume = 255;
  if (backend.audioOpen) {
    if (IsOgg(bytes)) {
      if (!OpenStream(r, bytes)) return -1;
    } else if (!KeepEffect(r, bytes)) {
      return -1;
    }
  }
  return AddResource(r);
}

int PlaySoundHandle(int handle, int playType, bool fromStart) {
  ResourceRecord* r = FindResource(handle, ResourceKind::SOUND);
  if (!r) return -1;
  if (r->music) {
    if (StreamPlays(*r) && !fromStart) return 0;
    // Starting a track ends the one the stream played before.
    Mix_VolumeMusic(MixerVolume(*r));
    if (Mix_PlayMusic(r->music, playType == PLAY_LOOP ? -1 : 1) != 0) {
      backend.streamPlaying = nullptr;
      return -1;
    }
    backend.streamPlaying = r->music;
    return 0;
  }
  if (Unconverted(*r) && !ConvertEffect(*r)) return -1;
  if (r->chunk) {
    if (ChannelPlays(*r)) {
      if (!fromStart) return 0;
      Mix_HaltChannel(r->channel);
    }
    Mix_VolumeChunk(r->chunk, MixerVolume(*r));
    r->channel = Mix_PlayChannel(-1, r->chunk, playType == PLAY_LOOP ? -1 : 0);
    return r->channel >= 0 ? 0 : -1;
  }
  r->playing = true;
  return 0;
}

int StopSoundHandle(int handle) {
  ResourceRecord* r = FindResource(handle, ResourceKind::SOUND);
  if (!r) return -1;
  Stop(*r);
  return 0;
}

int IsSoundPlaying(int handle) {
  ResourceRecord* r = FindResource(handle, ResourceKind::SOUND);
  if (!r) return -1;
  return Plays(*r) ? 1 : 0;
}

int SetSoundVolume(int volume, int handle) {
  ResourceRecord* r = FindResource(handle, ResourceKind::SOUND);
  if (!r) return -1;
  r->volume = SDL_clamp(volume, 0, 255);
  if (r->chunk) Mix_VolumeChunk(r->chunk, MixerVolume(*r));
  if (r->music && StreamPlays(*r)) Mix_VolumeMusic(MixerVolume(*r));
  return 0;
}

int DeleteAllSounds() {
  for (int handle : LiveHandles()) {
    if (FindResource(handle, ResourceKind::SOUND)) DeleteHandle(handle);
  }
  return 0;
}
