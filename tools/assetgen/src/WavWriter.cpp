#include <algorithm>
#include <cmath>

#include "OggWriter.h"

namespace assetgen {

namespace {
void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
    }
}
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xff));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putTag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<std::uint8_t>(t[i]));
    }
}
}  // namespace

Bytes encodeWav(const std::vector<float>& samples, int channels, int rate) {
    Bytes b;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    putTag(b, "RIFF");
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, static_cast<std::uint16_t>(channels));
    put32(b, static_cast<std::uint32_t>(rate));
    put32(b, static_cast<std::uint32_t>(rate * channels * 2));
    put16(b, static_cast<std::uint16_t>(channels * 2));
    put16(b, 16);
    putTag(b, "data");
    put32(b, dataBytes);
    for (float s : samples) {
        const double c = std::clamp(static_cast<double>(s), -1.0, 1.0);
        const auto v = static_cast<std::int16_t>(std::lround(c * 32767.0));
        put16(b, static_cast<std::uint16_t>(v));
    }
    return b;
}

}  // namespace assetgen
