#include "tools/art.h"

// Stage 5's own pictures: none yet, the generic ones serve.
bool PaintStage5Art(const ImageAsset& /*asset*/, Canvas& /*canvas*/) { return false; }
