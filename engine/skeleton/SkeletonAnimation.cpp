/*
 * Plays animations on a rig's tracks and draws the resulting pose as textured quads. A change of
 * time or of what plays goes through the same steps: the tracks are altered and their events
 * collected in pending_, applyPose rebuilds the whole pose, and fireEvents then tells the
 * listener. That order lets a listener read the finished pose and change the tracks itself. Nodes
 * made from the same files can share one parsed SkeletonData, kept in a short list, while each has
 * its own Skeleton and tracks.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/SkeletonAtlas.h"

namespace engine {

namespace {

// Keeps the trailing slash, so a page name can be appended directly: "rigs/cat.atlas" gives
// "rigs/". A path without a slash gives an empty folder.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Scales a 0..1 colour value by a byte, rounding to nearest: 0.5 of 255 is 127.5 and becomes 128.
// The clamp keeps a keyed value outside 0..1 from wrapping around in the cast.
uint8_t channel(float v01, uint8_t scale) {
    return static_cast<uint8_t>(std::lround(std::clamp(v01, 0.f, 1.f) * static_cast<float>(scale)));
}

// The rigs read last. A cage that breaks or a character that flies in reads the same rig again
// and again in play, and parsing the skeleton is nearly all of that. A parsed rig serves again
// only for the same atlas and skeleton texts at the same scale, on the same page textures.
struct ReadRig {
    std::string atlasPath;
    std::string atlasText;
    std::string skeletonPath;
    std::string skeletonText;
    float scale = 1.f;
    RefPtr<SkeletonData> data;
};
// Counts parsed rigs, not nodes; each entry also keeps both source texts in memory.
constexpr size_t kReadRigsKept = 4;

std::vector<ReadRig>& readRigs() {
    static std::vector<ReadRig> rigs;
    return rigs;
}

// Compares textures by identity. A parsed rig carries its own atlas, so if a page has since been
// loaded again as a new Texture, the kept rig would go on drawing with the old one.
bool samePageTextures(const SkeletonAtlas& a, const SkeletonAtlas& b) {
    if (a.getPages().size() != b.getPages().size())
        return false;
    for (size_t i = 0; i < a.getPages().size(); ++i)
        if (a.getPageTexture(i) != b.getPageTexture(i))
            return false;
    return true;
}

// Where in the animation an entry that has played `time` seconds is.
float animationTime(const SkeletonData::Animation& a, bool loop, double time) {
    const double duration = a.duration;
    // With a duration of 2, a time of 5 gives 1 when looping and holds at 2 otherwise. A looping
    // animation of zero duration must not reach fmod, which would return NaN; it takes the min
    // below and stays at 0.
    if (loop && duration > 0)
        return static_cast<float>(std::fmod(time, duration));
    return static_cast<float>(std::min(time, duration));
}

}  // namespace

RefPtr<SkeletonAnimation> SkeletonAnimation::createWithFile(std::string_view skeletonFile,
                                                            std::string_view atlasFile,
                                                            float scale) {
    FileUtils* files = FileUtils::getInstance();
    const std::string atlasPath = files->fullPathForFilename(atlasFile);
    if (atlasPath.empty())
        return nullptr;  // FileUtils has named the missing file
    const std::string skeletonPath = files->fullPathForFilename(skeletonFile);
    if (skeletonPath.empty())
        return nullptr;

    SkeletonAtlas atlas;
    std::string error;
    std::string atlasText = files->getStringFromFile(atlasPath);
    if (!SkeletonAtlas::parse(atlasText, atlas, &error)) {
        ENGINE_LOGE("SkeletonAnimation: atlas %s is damaged: %s", atlasPath.c_str(), error.c_str());
        return nullptr;
    }
    // The pages are loaded even when a kept rig may serve, because the match below compares their
    // textures.
    if (!atlas.loadPages(folderOf(atlasPath), atlasPath))
        return nullptr;
    std::string skeletonText = files->getStringFromFile(skeletonPath);
    std::vector<ReadRig>& rigs = readRigs();
    RefPtr<SkeletonData> data;
    for (const ReadRig& rig : rigs) {
        // The short comparisons come first, so the long texts are compared only for a rig with the
        // same paths and scale. Comparing the texts means a file changed on disk under the same
        // path is parsed again.
        if (rig.scale == scale && rig.skeletonPath == skeletonPath && rig.atlasPath == atlasPath &&
            rig.skeletonText == skeletonText && rig.atlasText == atlasText &&
            samePageTextures(rig.data->getAtlas(), atlas)) {
            data = rig.data;
            break;
        }
    }
    if (!data) {
        // The atlas is moved into the parser, so it can't be used after this point, even when
        // parsing fails.
        data = SkeletonData::parse(skeletonText, std::move(atlas), scale, &error);
        if (!data) {
            ENGINE_LOGE("SkeletonAnimation: skeleton %s is damaged: %s", skeletonPath.c_str(),
                        error.c_str());
            return nullptr;
        }
        // An entry for the same paths and scale that failed the match above is out of date.
        // Dropping it keeps one rig from filling several places.
        std::erase_if(rigs, [&](const ReadRig& rig) {
            return rig.skeletonPath == skeletonPath && rig.atlasPath == atlasPath &&
                   rig.scale == scale;
        });
        // The front entry is the one parsed longest ago, since a reuse doesn't move an entry.
        // Nodes that still play the dropped rig hold their own reference to its data.
        if (rigs.size() >= kReadRigsKept)
            rigs.erase(rigs.begin());
        rigs.push_back(
            {atlasPath, std::move(atlasText), skeletonPath, std::move(skeletonText), scale, data});
    }
    RefPtr<SkeletonAnimation> node = createWithData(std::move(data));
    node->file_ = skeletonPath;
    return node;
}

RefPtr<SkeletonAnimation> SkeletonAnimation::createWithData(RefPtr<SkeletonData> data) {
    if (!data) {
        ENGINE_LOGE("SkeletonAnimation: no skeleton data");
        return nullptr;
    }
    return RefPtr<SkeletonAnimation>(new SkeletonAnimation(std::move(data)));
}

// data_ is declared before skeleton_ and so is initialised first: it copies the reference before
// skeleton_ takes the parameter by move. Swapping the two members would leave data_ null.
SkeletonAnimation::SkeletonAnimation(RefPtr<SkeletonData> data)
    : data_(data), skeleton_(std::move(data)) {
    scheduleUpdate();
}

// ---- tracks ----------------------------------------------------------------------------------

SkeletonAnimation::Track* SkeletonAnimation::trackFor(int track, const char* operation) {
    // Makes the tracks up to the one asked for, so track 3 on a new node creates tracks 0 to 3.
    // The resize may move the tracks, so a Track pointer or reference must not be kept across this
    // call.
    if (track < 0 || track >= kMaxTracks) {
        ENGINE_LOGW("SkeletonAnimation: %s on track %d: tracks go from 0 to %d", operation, track,
                    kMaxTracks - 1);
        return nullptr;
    }
    if (static_cast<size_t>(track) >= tracks_.size())
        tracks_.resize(static_cast<size_t>(track) + 1);
    return &tracks_[static_cast<size_t>(track)];
}

// Unlike trackFor, neither creates a track nor logs, so the getters can be asked about a track
// number that was never used.
const SkeletonAnimation::Track* SkeletonAnimation::findTrack(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size())
        return nullptr;
    return &tracks_[static_cast<size_t>(track)];
}

const SkeletonData::Animation* SkeletonAnimation::animationFor(std::string_view name, int track,
                                                               const char* operation) const {
    const SkeletonData::Animation* a = data_->findAnimation(name);
    // Both callers look the name up before they touch the track, which is why the log line can say
    // that the track keeps what it plays.
    if (!a) {
        const std::string playing = getCurrentAnimationName(track);
        ENGINE_LOGW("SkeletonAnimation %s: %s: no animation \"%.*s\"; track %d keeps %s%s%s",
                    file_.c_str(), operation, static_cast<int>(name.size()), name.data(), track,
                    playing.empty() ? "" : "\"", playing.empty() ? "nothing" : playing.c_str(),
                    playing.empty() ? "" : "\"");
    }
    return a;
}

bool SkeletonAnimation::setAnimation(int track, std::string_view name, bool loop) {
    const SkeletonData::Animation* a = animationFor(name, track, "setAnimation");
    if (!a)
        return false;
    Track* t = trackFor(track, "setAnimation");
    if (!t)
        return false;
    // The End of the old entry is recorded before the Start of the new one, and the listener gets
    // them in that order. Queued entries are dropped without an event, as they never started.
    if (t->current)
        pending_.push_back({TrackEvent::End, track, t->current->animation->name});
    t->queue.clear();
    t->current = Entry{a, loop, 0.f, 0.0};
    pending_.push_back({TrackEvent::Start, track, a->name});
    applyPose();
    fireEvents();
    return true;
}

bool SkeletonAnimation::addAnimation(int track, std::string_view name, bool loop, float delay) {
    const SkeletonData::Animation* a = animationFor(name, track, "addAnimation");
    if (!a)
        return false;
    Track* t = trackFor(track, "addAnimation");
    if (!t)
        return false;
    // A NaN or infinite delay would give a start time that can't be reached or compared.
    if (!std::isfinite(delay))
        delay = 0.f;
    Entry e{a, loop, delay, 0.0};
    if (!t->current) {
        // A delay on an empty track is a negative clock: a delay of 1.5 starts at -1.5, and
        // advance() reports Start when the clock reaches 0. With no delay, Start is recorded here,
        // because advance() would not see the clock cross 0. A negative delay counts as none,
        // there being no earlier entry to overlap.
        e.time = -static_cast<double>(std::max(0.f, delay));
        t->current = e;
        if (e.time >= 0)
            pending_.push_back({TrackEvent::Start, track, a->name});
    } else {
        t->queue.push_back(e);
        // nextStart concerns only the head of the queue. Entries further back are scheduled in
        // advance() once they become the head.
        if (t->queue.size() == 1)
            scheduleNext(*t);
    }
    applyPose();
    fireEvents();
    return true;
}

void SkeletonAnimation::clearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size())
        return;
    Track& t = tracks_[static_cast<size_t>(track)];
    if (t.current)
        pending_.push_back({TrackEvent::End, track, t.current->animation->name});
    // The Track itself stays in tracks_, so the numbers of the other tracks don't shift.
    t.current.reset();
    t.queue.clear();
    applyPose();
    fireEvents();
}

void SkeletonAnimation::clearTracks() {
    for (size_t i = 0; i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        if (t.current)
            pending_.push_back({TrackEvent::End, static_cast<int>(i), t.current->animation->name});
        t.current.reset();
        t.queue.clear();
    }
    applyPose();
    fireEvents();
}

std::string SkeletonAnimation::getCurrentAnimationName(int track) const {
    const Track* t = findTrack(track);
    return t && t->current ? t->current->animation->name : std::string();
}

float SkeletonAnimation::getTrackTime(int track) const {
    const Track* t = findTrack(track);
    return t && t->current ? static_cast<float>(t->current->time) : 0.f;
}

size_t SkeletonAnimation::getQueuedCount(int track) const {
    const Track* t = findTrack(track);
    return t ? t->queue.size() : 0;
}

// Needs a current entry and a non-empty queue. For a loop of duration 2 at time 5, the loop under
// way ends at (floor(2.5) + 1) * 2 = 6, so a delay of 0.5 gives 6.5. A negative delay cuts in
// before the end, but the max keeps the start from falling before the current time.
void SkeletonAnimation::scheduleNext(Track& t) {
    const Entry& c = *t.current;
    const double duration = c.animation->duration;
    double end = duration;
    if (c.loop && duration > 0)
        end = (std::floor(std::max(c.time, 0.0) / duration) + 1) * duration;
    t.nextStart = std::max(end + static_cast<double>(t.queue.front().delay), c.time);
}

// Moves one track on by dt, collecting events and handing over to queued entries as their start
// times pass.
void SkeletonAnimation::advance(int index, Track& t, float dt) {
    auto played = [&](const Entry& e, double before, double after) {
        if (before < 0 && after >= 0)
            pending_.push_back({TrackEvent::Start, index, e.animation->name});
        const double d = e.animation->duration;
        // A loop completes when the step enters a later round: with duration 2, going from 3.5 to
        // 4.2 takes the floor from 1 to 2. A one-shot completes in the step that reaches its
        // duration and not again while it holds its last pose.
        const bool completed =
            d <= 0 ? (before < 0 && after >= 0)
                   : (e.loop ? after >= 0 &&
                                   std::floor(after / d) > std::floor(std::max(before, 0.0) / d)
                             : before < d && after >= d);
        if (completed)
            pending_.push_back({TrackEvent::Complete, index, e.animation->name});
    };

    if (!t.current)
        return;
    const double before = t.current->time;
    t.current->time += dt;
    played(*t.current, before, t.current->time);
    // One long step may pass several starts, hence the loop. The time beyond nextStart carries
    // over: at 2.2 with a start at 2, the next entry begins at 0.2, so queued animations don't
    // drift with the frame rate.
    while (!t.queue.empty() && t.current->time >= t.nextStart) {
        const double overflow = t.current->time - t.nextStart;
        pending_.push_back({TrackEvent::End, index, t.current->animation->name});
        t.current = t.queue.front();
        t.queue.pop_front();
        t.current->time = 0;
        // Start is recorded by hand because played() below is given 0 as the earlier time and
        // reports a Start only when coming from below 0.
        pending_.push_back({TrackEvent::Start, index, t.current->animation->name});
        t.current->time = overflow;
        played(*t.current, 0, overflow);
        // Must follow the setting of the entry's time, which scheduleNext reads to find the
        // current loop.
        if (!t.queue.empty())
            scheduleNext(t);
    }
}

// Starts again from the setup pose, so nothing keyed by a replaced or cleared animation lingers.
// An entry still waiting out its delay has a negative time and doesn't affect the pose.
void SkeletonAnimation::applyPose() {
    skeleton_.setToSetupPose();
    for (const Track& t : tracks_) {
        if (t.current && t.current->time >= 0) {
            const Entry& e = *t.current;
            skeleton_.apply(*e.animation, animationTime(*e.animation, e.loop, e.time));
        }
    }
    skeleton_.updateWorldTransforms();
}

void SkeletonAnimation::fireEvents() {
    // Without a listener the events are dropped, otherwise pending_ would grow for as long as the
    // node plays.
    if (!listener_) {
        pending_.clear();
        return;
    }
    // A listener may start or queue animations; their events join the end of this run.
    if (firingEvents_)
        return;
    firingEvents_ = true;
    // The listener may release the last outside reference to this node; this one keeps the members
    // valid until the loop is done.
    RefPtr<SkeletonAnimation> keepAlive(this);
    for (size_t i = 0; i < pending_.size(); ++i) {
        // Copied, because a listener that changes tracks appends to pending_ and may move its
        // storage. The size is read again on each turn for the same reason. The listener is tested
        // each time too, as it may have been cleared by an earlier event.
        const PendingEvent e = pending_[i];
        if (listener_)
            listener_(e.event, e.track, e.animation);
    }
    pending_.clear();
    firingEvents_ = false;
}

void SkeletonAnimation::update(float dt) {
    const float step = dt * timeScale_;
    // Written as a negated test so that NaN is caught as well. A time scale of zero or below
    // therefore pauses the tracks; they don't run backwards.
    if (!(step > 0.f) || !std::isfinite(step))
        return;
    for (size_t i = 0; i < tracks_.size(); ++i)
        advance(static_cast<int>(i), tracks_[i], step);
    applyPose();
    fireEvents();
}

std::optional<AffineTransform> SkeletonAnimation::getBoneWorldTransform(
    std::string_view bone) const {
    const Skeleton::Bone* b = skeleton_.findBone(bone);
    if (!b)
        return std::nullopt;
    return b->world;
}

// ---- drawing ---------------------------------------------------------------------------------

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& nodeToWorld,
                             uint8_t opacity, Color3B color) {
    const auto& slotData = data_->getSlots();
    const auto& slots = skeleton_.getSlots();
    const auto& bones = skeleton_.getBones();
    const SkeletonAtlas& atlas = data_->getAtlas();

    // One quad per slot: the renderer batches neighbours of one page all the same, a software
    // target copies the upright ones instead of filling triangles, and a slot whose bone keeps
    // still leaves its pixels alone while the others move.
    for (size_t i = 0; i < slots.size(); ++i) {
        const Skeleton::Slot& slot = slots[i];
        if (slot.attachment < 0)
            continue;
        const SkeletonData::Slot& sd = slotData[i];
        const SkeletonData::Attachment& a = sd.attachments[static_cast<size_t>(slot.attachment)];
        const SkeletonAtlas::Region& region = atlas.getRegions()[static_cast<size_t>(a.region)];
        // A page has no texture until SkeletonAtlas::loadPages has run, and its slots are skipped.
        Texture* texture = atlas.getPageTexture(region.page);
        if (!texture)
            continue;
        const Color4B c{channel(slot.color.r, color.r), channel(slot.color.g, color.g),
                        channel(slot.color.b, color.b), channel(slot.color.a, opacity)};
        if (c.a == 0)
            continue;
        // Corners are given in the bone's space: the bone's world transform takes them to the
        // rig's space, and nodeToWorld takes them on into the scene.
        const AffineTransform world = nodeToWorld * bones[static_cast<size_t>(sd.bone)].world;
        Vec2 uv[4];
        atlas.getTexCoords(region, uv);
        Vertex quad[4];
        // Corners and texture coordinates are paired by index, so the attachment's corners must
        // follow the order that getTexCoords writes.
        for (size_t k = 0; k < 4; ++k)
            quad[k] = {world.apply(a.corners[k]), c, uv[k]};
        renderer.drawQuad(texture, BlendMode::Normal, quad, getGlobalZOrder());
    }
}

}  // namespace engine
