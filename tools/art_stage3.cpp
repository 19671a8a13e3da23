#include "tools/art.h"

// Stage 3's own pictures: none yet, the generic ones serve.
bool PaintStage3Art(const ImageAsset& /*asset*/, Canvas& /*canvas*/) { return false; }
