// Ogg Vorbis encoding with libvorbisenc. The stream serial number is fixed by the caller and
// the vendor string is the library's, so the same samples always give the same bytes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "AssetSink.h"

namespace assetgen {

struct OggOptions {
    int channels = 1;
    int rate = 44100;
    float quality = 0.3f;  // libvorbis VBR quality, -0.1 .. 1.0
    std::uint32_t serial = 1;
    std::vector<std::pair<std::string, std::string>> comments;  // e.g. LOOPSTART / LOOPLENGTH
};

// `samples` are interleaved floats in [-1, 1].
Bytes encodeOgg(const std::vector<float>& samples, const OggOptions& options);

// 16-bit PCM WAV (RIFF), interleaved.
Bytes encodeWav(const std::vector<float>& samples, int channels, int rate);

// A stable serial number for a file name (FNV-1a).
std::uint32_t serialFor(const std::string& name);

}  // namespace assetgen
