// Sounds: WAV effects as mixer chunks, one channel per playing handle, each
// converted to the device's format when it first plays; Ogg Vorbis tracks
// kept as their file bytes and decoded while they play, as the mixer's one
// music stream. Without an audio device the handles keep their state
// (loaded, playing, volume) all the same.
#include "platform/sound.h"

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

}  // namespace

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
