#include "tools/art.h"

// Stage 8's own pictures: none yet, the generic ones serve.
bool PaintStage8Art(const ImageAsset& /*asset*/, Canvas& /*canvas*/) { return false; }
