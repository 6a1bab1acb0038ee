#include "engine/audio/EffectVoices.h"

#include <algorithm>
#include <cmath>

namespace engine {

EffectVoices::EffectVoices(size_t channels) : voices_(channels) {}

int EffectVoices::mergeTarget(const void* take, uint64_t period, bool loop) const {
    if (!take)
        return -1;
    for (size_t c = 0; c < voices_.size(); ++c) {
        const Voice& v = voices_[c];
        if (v.take == take && v.period == period && v.loop == loop)
            return static_cast<int>(c);
    }
    return -1;
}

float EffectVoices::merge(int channel, float gain) {
    if (!valid(channel))
        return gain;
    Voice& v = voices_[static_cast<size_t>(channel)];
    v.loudest = std::max(v.loudest, gain);
    v.power += gain * gain;
    return std::min(std::sqrt(v.power), v.loudest * kMergeCeiling);
}

std::vector<int> EffectVoices::voicesToRetire(const void* sound) const {
    std::vector<int> mine;
    for (size_t c = 0; c < voices_.size(); ++c) {
        if (sound && voices_[c].sound == sound)
            mine.push_back(static_cast<int>(c));
    }
    const size_t keep = kMaxVoicesPerSound - 1;
    if (mine.size() <= keep)
        return {};
    std::sort(mine.begin(), mine.end(), [this](int a, int b) {
        return voices_[static_cast<size_t>(a)].order < voices_[static_cast<size_t>(b)].order;
    });
    mine.resize(mine.size() - keep);
    return mine;
}

void EffectVoices::retire(int channel) {
    if (!valid(channel))
        return;
    Voice& v = voices_[static_cast<size_t>(channel)];
    const int id = v.id;
    v = Voice{};
    v.id = id;
}

void EffectVoices::started(int channel, const void* sound, const void* take, int id, float gain,
                           uint64_t period, bool loop) {
    if (!valid(channel))
        return;
    Voice& v = voices_[static_cast<size_t>(channel)];
    v.sound = sound;
    v.take = take;
    v.id = id;
    v.period = period;
    v.order = nextOrder_++;
    v.loop = loop;
    v.loudest = gain;
    v.power = gain * gain;
}

void EffectVoices::clear(int channel) {
    if (valid(channel))
        voices_[static_cast<size_t>(channel)] = Voice{};
}

void EffectVoices::clearAll() {
    std::fill(voices_.begin(), voices_.end(), Voice{});
}

int EffectVoices::idOn(int channel) const {
    return valid(channel) ? voices_[static_cast<size_t>(channel)].id : 0;
}

const void* EffectVoices::soundOn(int channel) const {
    return valid(channel) ? voices_[static_cast<size_t>(channel)].sound : nullptr;
}

int EffectVoices::voicesOf(const void* sound) const {
    if (!sound)
        return 0;
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [sound](const Voice& v) { return v.sound == sound; }));
}

}  // namespace engine
