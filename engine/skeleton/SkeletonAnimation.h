#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

// A node that plays a skeletal rig (docs/SKELETON_FORMAT.md). The rig's origin is the node's
// position; node scale, rotation, colour and opacity apply to the whole rig.
//
// Animations play on numbered tracks, applied in increasing order, a higher track overriding
// what it keys. Each track plays one entry and may have more queued behind it. Time advances
// in update() while the node is in the running scene; the pose is recomputed whenever time
// advances or what plays changes, so it is always the one that will be drawn.
class SkeletonAnimation : public Node {
  public:
    static constexpr int kMaxTracks = 16;

    enum class TrackEvent {
        Start,     // an entry began playing
        Complete,  // an entry reached its end (each loop, for a looping one)
        End,       // an entry was replaced or cleared
    };
    using TrackListener =
        std::function<void(TrackEvent event, int track, const std::string& animation)>;

    // Reads the atlas, its page images and the skeleton through FileUtils; lengths in the
    // skeleton file are multiplied by `scale`. Null, with one log line, when a file is
    // missing or damaged.
    static RefPtr<SkeletonAnimation> createWithFile(std::string_view skeletonFile,
                                                    std::string_view atlasFile, float scale = 1.f);
    static RefPtr<SkeletonAnimation> createWithData(RefPtr<SkeletonData> data);

    // Starts `name` on `track` now, replacing what the track played and dropping its queue.
    // An unknown name logs one line and changes nothing; false then.
    bool setAnimation(int track, std::string_view name, bool loop);
    // Queues `name` on `track`: it starts when the entry before it ends (a looping entry ends
    // at the end of the loop it is in when the queued one comes next), plus `delay` seconds.
    // On an empty track it starts after `delay`. Unknown names as for setAnimation.
    bool addAnimation(int track, std::string_view name, bool loop, float delay = 0.f);
    void clearTrack(int track);
    void clearTracks();

    // The animation the track plays now (an entry waiting out its delay on an empty track
    // counts), or empty.
    std::string getCurrentAnimationName(int track) const;
    // Seconds into the track's current entry (negative while it waits out a delay).
    float getTrackTime(int track) const;
    size_t getQueuedCount(int track) const;

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Called after the frame's pose is set, so a listener may change what plays.
    void setTrackListener(TrackListener listener) { listener_ = std::move(listener); }

    const SkeletonData& getData() const { return *data_; }
    // The skeleton file it was made from (empty when made from data).
    const std::string& getFile() const { return file_; }
    const Skeleton& getSkeleton() const { return skeleton_; }
    // A bone's transform in the rig's space (the node's own space), or nullopt.
    std::optional<AffineTransform> getBoneWorldTransform(std::string_view bone) const;

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
              Color3B color) override;

  protected:
    explicit SkeletonAnimation(RefPtr<SkeletonData> data);

  private:
    struct Entry {
        const SkeletonData::Animation* animation = nullptr;
        bool loop = false;
        float delay = 0.f;
        // Seconds played; double so that hours of looping keep frame precision.
        double time = 0;
    };
    struct Track {
        std::optional<Entry> current;
        std::deque<Entry> queue;
        // When, in the current entry's time, the head of the queue takes over.
        double nextStart = 0;
    };
    struct PendingEvent {
        TrackEvent event;
        int track;
        std::string animation;
    };

    Track* trackFor(int track, const char* operation);
    const Track* findTrack(int track) const;
    const SkeletonData::Animation* animationFor(std::string_view name, int track,
                                                const char* operation) const;
    void scheduleNext(Track& t);
    void advance(int index, Track& t, float dt);
    void applyPose();
    void fireEvents();

    RefPtr<SkeletonData> data_;
    Skeleton skeleton_;
    std::vector<Track> tracks_;
    float timeScale_ = 1.f;
    TrackListener listener_;
    std::vector<PendingEvent> pending_;
    bool firingEvents_ = false;
    std::string file_;  // for log lines
};

}  // namespace engine
