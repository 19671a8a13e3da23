// The one handle numbering of images, draw targets and sounds.
#include "platform/handles.h"

#include "platform/backend_state.h"
#include "platform/window.h"

// Index 0 is never a handle, so 0 stays "none".
std::vector<ResourceRecord> resources(1);
std::vector<TextureRecord> textures;

int AddResource(const ResourceRecord& record) {
  resources.push_back(record);
  return static_cast<int>(resources.size() - 1);
}

int AddTexture(SDL_Texture* texture) {
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  // Texture slots (unlike handles) are reused; nothing outside sees them.
  for (size_t i = 0; i < textures.size(); i++) {
    if (textures[i].users == 0) {
      textures[i] = TextureRecord{texture, w, h, 1, SDL_ScaleModeNearest};
      return static_cast<int>(i);
    }
  }
  textures.push_back(TextureRecord{texture, w, h, 1, SDL_ScaleModeNearest});
  return static_cast<int>(textures.size() - 1);
}

void ReleaseTexture(int index) {
  if (index < 0 || index >= static_cast<int>(textures.size()) || textures[index].users <= 0) return;
  if (--textures[index].users == 0) {
    SDL_DestroyTexture(textures[index].texture);
    textures[index].texture = nullptr;
  }
}

int DeleteHandle(int handle) {
  if (handle <= 0 || handle >= static_cast<int>(resources.size())) return -1;
  ResourceRecord& r = resources[handle];
  switch (r.kind) {
    case ResourceKind::FREE:
      return -1;
    case ResourceKind::SOUND:
      FreeSoundResource(r);
      break;
    case ResourceKind::DRAW_TARGET:
      if (backend.drawTarget == handle) SetDrawTarget(DRAW_TARGET_BACK_BUFFER);
      ReleaseTexture(r.texture);
      break;
    case ResourceKind::IMAGE:
      ReleaseTexture(r.texture);
      break;
  }
  r = ResourceRecord{};
  r.kind = ResourceKind::FREE;
  return 0;
}

int IsHandleValid(int handle) {
  return handle > 0 && handle < static_cast<int>(resources.size()) &&
         resources[handle].kind != ResourceKind::FREE;
}
