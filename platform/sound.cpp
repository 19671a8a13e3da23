// Sounds as mixer chunks, one channel per playing handle. Without an audio
// device the handles keep their state (loaded, playing, volume) all the same.
#include "platform/sound.h"

#include <cstring>
#include <vector>

#include "platform/backend_state.h"
#include "platform/handles.h"

namespace {

bool LooksLikeSound(const std::vector<unsigned char>& bytes) {
  return bytes.size() >= 4 && (std::memcmp(bytes.data(), "RIFF", 4) == 0 || std::memcmp(bytes.data(), "OggS", 4) == 0);
}

bool ChannelPlays(const ResourceRecord& r) {
  return r.channel >= 0 && Mix_Playing(r.channel) && Mix_GetChunk(r.channel) == r.chunk;
}

void Stop(ResourceRecord& r) {
  if (r.chunk && ChannelPlays(r)) Mix_HaltChannel(r.channel);
  r.channel = -1;
  r.playing = false;
}

}  // namespace

void FreeSoundResource(ResourceRecord& record) {
  Stop(record);
  if (record.chunk) Mix_FreeChunk(record.chunk);
  record.chunk = nullptr;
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
    r.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!r.chunk) return -1;
  }
  return AddResource(r);
}

int PlaySoundHandle(int handle, int playType, bool fromStart) {
  ResourceRecord* r = FindResource(handle, ResourceKind::SOUND);
  if (!r) return -1;
  if (r->chunk) {
    if (ChannelPlays(*r)) {
      if (!fromStart) return 0;
      Mix_HaltChannel(r->channel);
    }
    Mix_VolumeChunk(r->chunk, r->volume * MIX_MAX_VOLUME / 255);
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
  return (r->chunk ? ChannelPlays(*r) : r->playing) ? 1 : 0;
}

int SetSoundVolume(int volume, int handle) {
  ResourceRecord* r = FindResource(handle, ResourceKind::SOUND);
  if (!r) return -1;
  r->volume = SDL_clamp(volume, 0, 255);
  if (r->chunk) Mix_VolumeChunk(r->chunk, r->volume * MIX_MAX_VOLUME / 255);
  return 0;
}

int DeleteAllSounds() {
  for (size_t i = 1; i < resources.size(); i++) {
    if (resources[i].kind == ResourceKind::SOUND) DeleteHandle(static_cast<int>(i));
  }
  return 0;
}
