#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// What plays on each mixer channel, and the two rules that keep identical effects from piling
// up: requests for the same sound within one mix period (one buffer of the mixer, so they
// would start on the same sample and add up in phase) play once, a little louder; and no more
// than kMaxVoicesPerSound voices of one sound ring at a time, the oldest giving way.
//
// Sounds are named by opaque keys: `sound` for the effect whatever its pitch, `take` for the
// exact sample data one voice plays. Knows nothing of the mixer; the audio engine asks it
// before starting a voice and tells it what it did.
class EffectVoices {
  public:
    static constexpr int kMaxVoicesPerSound = 4;
    // Merged requests add up as if heard apart (their gains' root sum of squares), but never
    // beyond this factor over the loudest of them: +3 dB.
    static constexpr float kMergeCeiling = 1.4142135f;

    explicit EffectVoices(size_t channels = 0);

    size_t channels() const { return voices_.size(); }

    // The channel whose voice a request of `take` in mix period `period` joins, or −1 when it
    // needs a voice of its own.
    int mergeTarget(const void* take, uint64_t period, bool loop) const;
    // Joins a request of `gain` to the voice on `channel`; returns the gain it should now
    // play at.
    float merge(int channel, float gain);

    // The channels to let go (fade out) so that one more voice of `sound` stays within the
    // bound, oldest first.
    std::vector<int> voicesToRetire(const void* sound) const;
    // The channel's voice no longer counts as its sound's (it fades out); its id stays so that
    // stopping that id still stops it.
    void retire(int channel);

    void started(int channel, const void* sound, const void* take, int id, float gain,
                 uint64_t period, bool loop);
    // The channel has stopped or been halted.
    void clear(int channel);
    void clearAll();

    int idOn(int channel) const;
    const void* soundOn(int channel) const;
    int voicesOf(const void* sound) const;

  private:
    struct Voice {
        const void* sound = nullptr;  // null when free or retired
        const void* take = nullptr;
        int id = 0;
        uint64_t period = 0;
        uint64_t order = 0;  // start order, for "oldest"
        bool loop = false;
        float loudest = 0;  // the largest gain among its requests
        float power = 0;    // the sum of their squared gains
    };
    bool valid(int channel) const {
        return channel >= 0 && static_cast<size_t>(channel) < voices_.size();
    }

    std::vector<Voice> voices_;
    uint64_t nextOrder_ = 1;
};

}  // namespace engine
