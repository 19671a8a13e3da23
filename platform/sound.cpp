// Sounds: WAV effects as mixer chunks, one channel per playing handle; Ogg
// Vorbis tracks kept as their file bytes and decoded while they play, as the
// mixer's one music stream. Without an audio device the handles keep their
// state (loaded, playing, volume) all the same.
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

bool Plays(const ResourceRecord& r) {
  if (r.music) return StreamPlays(r);
  return r.chunk ? ChannelPlays(r) : r.playing;
}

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
  r.streamBytes = static_cast<unsigned char*>(SDL_malloc(bytes.size()));
  if (!r.streamBytes) return false;
  std::memcpy(r.streamBytes, bytes.data(), bytes.size());
  r.music = Mix_LoadMUS_RW(SDL_RWFromConstMem(r.streamBytes, static_cast<int>(bytes.size())), 1);
  if (r.music) return true;
  SDL_free(r.streamBytes);
  r.streamBytes = nullptr;
  return false;
}

}  // namespace

void FreeSoundResource(ResourceRecord& record) {
  Stop(record);
  if (record.chunk) Mix_FreeChunk(record.chunk);
  if (record.music) Mix_FreeMusic(record.music);
  SDL_free(record.streamBytes);
  record.chunk = nullptr;
  record.music = nullptr;
  record.streamBytes = nullptr;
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
    } else {
      r.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
      if (!r.chunk) return -1;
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
  for (size_t i = 1; i < resources.size(); i++) {
    if (resources[i].kind == ResourceKind::SOUND) DeleteHandle(static_cast<int>(i));
  }
  return 0;
}
