// Encodes an opaque canvas as baseline JPEG with libjpeg (fixed settings: deterministic bytes).
#pragma once

#include "AssetSink.h"
#include "Canvas.h"

namespace assetgen {

Bytes encodeJpeg(const Canvas& canvas, int quality);

}  // namespace assetgen
