#include "core/logo.h"

#include "core/asset_table.h"
#include "core/game_flow.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/present.h"
#include "core/sound.h"
#include "platform/platform.h"

namespace {

constexpr int FADE_IN_FRAMES = 32;
// Of each 17 ms logo frame, the time from its start the set-up may take; the
// drawing, the present and some slack fit in the rest.
constexpr int SET_UP_SLICE_MS = 9;

const ImageAsset FLOW_IMAGES[] = {
    {"data/demo/logo.bmp", 384, 128, 1, 1, "screen"},
    {"data/result.bmp", WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, 1, 1, "screen"},
};

bool IsSkipPressed() {
  return IsKeyPressed(KEY_ESCAPE) || IsButtonPressed(buttonShot) || IsButtonPressed(buttonFlit) ||
         IsKeyPressed(KEY_RETURN);
}

}  // namespace

std::span<const ImageAsset> FlowImageAssets() { return FLOW_IMAGES; }

int LogoCoverAlpha(int t) {
  if (t < FADE_IN_FRAMES) {
    const int alpha = (FADE_IN_FRAMES - t) * 8;
    return alpha > 255 ? 255 : alpha;
  }
  if (t <= LOGO_CUT_FRAME) return 0;
  return t * 8 - 1024;
}

int RunLogoSplash() {
  stageFrame = 0;
  fadeAlpha = 0;
  const int logo = LoadImageFile("data/demo/logo.bmp", false);
  int ok = 1;
  while (true) {
    PollInput(false, true);
    if (stageFrame < LOGO_CUT_FRAME && IsSkipPressed()) stageFrame = LOGO_CUT_FRAME;
    const int alpha = LogoCoverAlpha(stageFrame);
    if (stageFrame > LOGO_CUT_FRAME && alpha >= 255) break;
    DrawImageRotated(WORK_SCREEN_WIDTH / 2, WORK_SCREEN_HEIGHT / 2, 1.0, 0.0, logo, true, false);
    SetBlendMode(BLEND_ALPHA, alpha);
    DrawRect(0, 0, WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, COLOR_BLACK, true);
    SetBlendMode(BLEND_NONE, 0);
    PlayRequestedSounds();
    ok = EndFrame();
    if (ok == 0) break;
    // The rest of the set-up, in the part of the next frame its drawing leaves.
    ContinueSetUpBlock(lastFrameTime + SET_UP_SLICE_MS);
    stageFrame = (stageFrame + 1) % STAGE_COUNTER_WRAP;
  }
  DeleteHandle(logo);
  fadeAlpha = 255;
  return ok;
}
