/*
 * Turns skeleton JSON into an immutable rig and samples its keyframes. SkeletonData::parse reads
 * bones, slots, attachments and animations in that order, since each section refers by name to
 * what came before, and stores those names as indices. The small readers check one JSON member
 * each and put the element's place in the error text; the first failure ends the parse with a null
 * result. Lengths are scaled while being read, so the two sample methods work on final values. Key
 * times are checked to be in order here, which their binary searches rely on.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

// Puts quotes round a name for an error message. The text goes in as it is, with no escaping, so
// the result is for people to read and not for parsing.
std::string inQuotes(std::string_view s) {
    // Built by appending: GCC 12 at -O3 misreads the operator+ chain as overlapping copies.
    std::string out;
    out.reserve(s.size() + 2);
    out.push_back('"');
    out.append(s);
    out.push_back('"');
    return out;
}

// Reads `key` of `obj` into `out` (left at its default when absent). False, with `err`
// saying where, when it is there but not a number of sensible size.
bool number(const json& obj, const char* key, float& out, const std::string& where,
            std::string& err) {
    // A JSON null counts as absent, so the caller's default stays. Callers set `out` to the
    // default before the call, and a failed read leaves it alone too.
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return true;
    if (!it->is_number()) {
        err = where + ": " + inQuotes(key) + " is not a number";
        return false;
    }
    // Read as a double so that the range is tested before narrowing: 1e300 is finite here but
    // would not fit a float. The limit itself is allowed, so 1000000 and -1000000 both pass.
    const double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > SkeletonData::kMaxMagnitude) {
        err = where + ": " + inQuotes(key) + " is out of range";
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

// A string member; `present` is false when it is absent or null.
bool text(const json& obj, const char* key, std::string& out, bool& present,
          const std::string& where, std::string& err) {
    // Cleared first because callers reuse one flag for several members. After each call it speaks
    // only of the member just read, so it must be tested before the next call.
    present = false;
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return true;
    if (!it->is_string()) {
        err = where + ": " + inQuotes(key) + " is not a string";
        return false;
    }
    out = it->get<std::string>();
    present = true;
    return true;
}

// The value 0 to 15 of one hex digit in either case, or -1 for any other character. The -1 lets
// color() tell a bad digit from a real zero.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// RRGGBBAA, or RRGGBB for an opaque colour.
bool color(const json& obj, const char* key, Color4F& out, const std::string& where,
           std::string& err) {
    // An absent colour leaves `out` as the caller set it. `out` is written only once all digits
    // have been read, so a bad string never leaves it half changed.
    std::string s;
    bool present = false;
    if (!text(obj, key, s, present, where, err))
        return false;
    if (!present)
        return true;
    if (s.size() != 8 && s.size() != 6) {
        err = where + ": colour " + inQuotes(s) + " is not RRGGBBAA";
        return false;
    }
    // Alpha starts at 1, and a six-digit string never reaches it because the loop then runs three
    // times. "FF8000" gives 255/255 = 1, 128/255 = about 0.502, 0, and the untouched alpha of 1.
    float channels[4] = {1, 1, 1, 1};
    for (size_t k = 0; k < s.size() / 2; ++k) {
        const int hi = hexDigit(s[2 * k]);
        const int lo = hexDigit(s[2 * k + 1]);
        if (hi < 0 || lo < 0) {
            err = where + ": colour " + inQuotes(s) + " is not RRGGBBAA";
            return false;
        }
        channels[k] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// Null passes as well as absent, so a true result does not mean there is an object to walk.
// Callers still test is_object() before iterating.
bool isObjectOrAbsent(const json& obj, const char* key, const std::string& where,
                      std::string& err) {
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null() || it->is_object())
        return true;
    err = where + ": " + inQuotes(key) + " is not an object";
    return false;
}

// The key's time and curve, checked against the key before it.
bool keyTiming(const json& key, float previousTime, float& time, bool& stepped,
               const std::string& where, std::string& err) {
    if (!key.is_object()) {
        err = where + " is not an object";
        return false;
    }
    // A key without a time is at 0. That suits a first key; after a key at 0.5 it fails the order
    // check below.
    time = 0.f;
    if (!number(key, "time", time, where, err))
        return false;
    // The callers start the previous time at 0, so the order check would also stop a negative
    // first key. Testing here gives the message that fits.
    if (time < 0.f) {
        err = where + ": the time is negative";
        return false;
    }
    // Equal times are allowed: two keys at 0.5 make the value jump at that moment. Later keys may
    // never go back, because sampling does a binary search over the times.
    if (time < previousTime) {
        err = where + ": the time " + std::to_string(time) + " comes before the previous key's " +
              std::to_string(previousTime);
        return false;
    }
    std::string curve;
    bool present = false;
    if (!text(key, "curve", curve, present, where, err))
        return false;
    if (present && curve != "linear" && curve != "stepped") {
        err = where + ": unknown curve " + inQuotes(curve);
        return false;
    }
    // With no curve given the string is still empty, so the key is linear.
    stepped = curve == "stepped";
    return true;
}

}  // namespace

// Linear search over the slot's own attachments. The index it returns is what setupAttachment and
// the attachment keys store, so the order of the list must not change once they are resolved.
int SkeletonData::Slot::findAttachment(std::string_view attachmentName) const {
    for (size_t i = 0; i < attachments.size(); ++i) {
        if (attachments[i].name == attachmentName)
            return static_cast<int>(i);
    }
    return -1;
}

// Clamps outside the keys, otherwise finds the pair of keys round `time` and blends all four
// components. Components a timeline type does not use are zero in each key parse makes, and stay
// zero. An empty timeline gives four zeros, though parse stores none.
std::array<float, 4> SkeletonData::Timeline::sample(float time) const {
    if (keys.empty())
        return {};
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // The last key at or before `time`; the next one is strictly later.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    // For a finite time the two returns above leave it strictly between the first and last key. So
    // `next` is neither the beginning nor the end, and both it and the key before it exist.
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    if (a.stepped)
        return a.value;
    // The divisor is above zero even when keys share a time, because b is later than `time` and a
    // is not. With a at 1 holding 10 and b at 3 holding 30, time 1.5 gives f = 0.25 and the value
    // 15.
    const float f = (time - a.time) / (b.time - a.time);
    std::array<float, 4> v;
    // A plain blend per component, with no wrapping of angles: from 350 to 10 degrees the bone
    // turns back through 340 degrees, not forward through 20.
    for (size_t k = 0; k < 4; ++k)
        v[k] = a.value[k] + (b.value[k] - a.value[k]) * f;
    return v;
}

// Attachments switch and never blend, so this returns the index held by the last key at or before
// `time`. Before the first key it gives that key's attachment, as Timeline::sample does with
// values. Of keys sharing a time the last wins. An empty timeline gives -1, the same as hidden.
int SkeletonData::AttachmentTimeline::sample(float time) const {
    if (keys.empty())
        return -1;
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const AttachmentKey& k) { return t < k.time; });
    return next == keys.begin() ? keys.front().attachment : (next - 1)->attachment;
}

// The map is keyed by std::string, so the view is copied for the lookup. parse also calls this
// while bones are still being added, and then it sees only the earlier ones.
int SkeletonData::findBone(std::string_view name) const {
    const auto it = boneIndex_.find(std::string(name));
    return it == boneIndex_.end() ? -1 : static_cast<int>(it->second);
}

int SkeletonData::findSlot(std::string_view name) const {
    const auto it = slotIndex_.find(std::string(name));
    return it == slotIndex_.end() ? -1 : static_cast<int>(it->second);
}

// Points into the rig's own list, so the pointer is good only as long as the SkeletonData lives.
const SkeletonData::Animation* SkeletonData::findAnimation(std::string_view name) const {
    const auto it = animationIndex_.find(std::string(name));
    return it == animationIndex_.end() ? nullptr : &animations_[it->second];
}

RefPtr<SkeletonData> SkeletonData::parse(std::string_view jsonText, SkeletonAtlas atlas,
                                         float scale, std::string* error) {
    std::string err;
    // Captures `err` by reference, so each caller fills it in before calling. `error` may be null,
    // and it is left untouched when parsing succeeds.
    auto failed = [&]() -> RefPtr<SkeletonData> {
        if (error)
            *error = err;
        return nullptr;
    };

    // Zero would shrink every length to nothing, and a NaN or infinite scale would spread into all
    // positions.
    if (!std::isfinite(scale) || scale == 0.f || std::fabs(scale) > kMaxMagnitude) {
        err = "scale " + std::to_string(scale) + " is not usable";
        return failed();
    }
    // The last argument turns exceptions off: damaged text comes back as a discarded value, tested
    // next.
    const json root = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (root.is_discarded()) {
        err = "not valid JSON";
        return failed();
    }
    if (!root.is_object()) {
        err = "the top level is not an object";
        return failed();
    }

    // The rig is filled in place so that findBone and findSlot can resolve names against what has
    // been read so far. On failure the half-filled rig is never handed out.
    RefPtr<SkeletonData> data(new SkeletonData());
    data->scale_ = scale;

    {
        std::string format;
        bool present = false;
        if (!text(root, "format", format, present, "the file", err))
            return failed();
        // A file that names no format is accepted; one that names a different format is refused.
        if (present && format != kFormat) {
            err = "format " + inQuotes(format) + " is not " + inQuotes(kFormat);
            return failed();
        }
    }

    // ---- bones ----
    const auto bonesIt = root.find("bones");
    if (bonesIt == root.end() || !bonesIt->is_array() || bonesIt->empty()) {
        err = "no \"bones\" array with at least the root bone";
        return failed();
    }
    // Parents are looked up among the bones already stored, so a parent's index is always lower
    // than its child's. This rules out cycles and lets one forward pass over the bones meet each
    // parent before its children.
    for (size_t i = 0; i < bonesIt->size(); ++i) {
        const json& b = (*bonesIt)[i];
        std::string where = "bones[" + std::to_string(i) + "]";
        if (!b.is_object()) {
            err = where + " is not an object";
            return failed();
        }
        Bone bone;
        bool present = false;
        if (!text(b, "name", bone.name, present, where, err))
            return failed();
        if (!present || bone.name.empty()) {
            err = where + " has no name";
            return failed();
        }
        where += " " + inQuotes(bone.name);
        if (data->findBone(bone.name) >= 0) {
            err = where + ": the name is used by an earlier bone";
            return failed();
        }
        std::string parent;
        if (!text(b, "parent", parent, present, where, err))
            return failed();
        if (i == 0 && present) {
            err = where + ": the first bone is the root and has no parent";
            return failed();
        }
        if (i > 0) {
            if (!present) {
                err = where + " has no parent";
                return failed();
            }
            // The bone itself is not stored yet, so naming itself as parent fails like any unknown
            // name.
            bone.parent = data->findBone(parent);
            if (bone.parent < 0) {
                err = where + ": parent " + inQuotes(parent) + " is not an earlier bone";
                return failed();
            }
        }
        if (!number(b, "x", bone.x, where, err) || !number(b, "y", bone.y, where, err) ||
            !number(b, "rotation", bone.rotation, where, err) ||
            !number(b, "scaleX", bone.scaleX, where, err) ||
            !number(b, "scaleY", bone.scaleY, where, err)) {
            return failed();
        }
        // Only the position is a length. Rotation and the bone's own scale factors do not depend
        // on the load scale.
        bone.x *= scale;
        bone.y *= scale;
        // The size before the push is the index the bone will get. The name is copied into the map
        // first, because the next line moves the bone away.
        data->boneIndex_.emplace(bone.name, data->bones_.size());
        data->bones_.push_back(std::move(bone));
    }

    // ---- slots ----
    const auto slotsIt = root.find("slots");
    if (slotsIt != root.end() && !slotsIt->is_null() && !slotsIt->is_array()) {
        err = "\"slots\" is not an array";
        return failed();
    }
    // Setup attachment names, resolved once the attachments are read.
    std::vector<std::string> setupNames;
    if (slotsIt != root.end() && slotsIt->is_array()) {
        for (size_t i = 0; i < slotsIt->size(); ++i) {
            const json& s = (*slotsIt)[i];
            std::string where = "slots[" + std::to_string(i) + "]";
            if (!s.is_object()) {
                err = where + " is not an object";
                return failed();
            }
            Slot slot;
            bool present = false;
            if (!text(s, "name", slot.name, present, where, err))
                return failed();
            if (!present || slot.name.empty()) {
                err = where + " has no name";
                return failed();
            }
            where += " " + inQuotes(slot.name);
            if (data->findSlot(slot.name) >= 0) {
                err = where + ": the name is used by an earlier slot";
                return failed();
            }
            std::string bone;
            if (!text(s, "bone", bone, present, where, err))
                return failed();
            // `present` now tells about "bone". A missing bone and an unknown one both end as -1
            // and share the error below.
            slot.bone = present ? data->findBone(bone) : -1;
            if (slot.bone < 0) {
                err = where + ": bone " + inQuotes(bone) + " does not exist";
                return failed();
            }
            std::string setup;
            if (!text(s, "attachment", setup, present, where, err) ||
                !color(s, "color", slot.color, where, err)) {
                return failed();
            }
            // color() keeps a flag of its own, so `present` still tells whether the attachment was
            // named.
            setupNames.push_back(present ? setup : std::string());
            data->slotIndex_.emplace(slot.name, data->slots_.size());
            data->slots_.push_back(std::move(slot));
        }
    }

    // ---- attachments ----
    if (!isObjectOrAbsent(root, "attachments", "the file", err))
        return failed();
    if (const auto it = root.find("attachments"); it != root.end() && it->is_object()) {
        for (const auto& [slotName, entries] : it->items()) {
            std::string where = "attachments of slot " + inQuotes(slotName);
            const int slotIndex = data->findSlot(slotName);
            if (slotIndex < 0) {
                err = where + ": no such slot";
                return failed();
            }
            if (!entries.is_object()) {
                err = where + " is not an object";
                return failed();
            }
            // No slots are added from here on, so this reference stays good while attachments are
            // pushed into it.
            Slot& slot = data->slots_[static_cast<size_t>(slotIndex)];
            // The JSON library keeps object members sorted by name, so attachment indices follow
            // the names and not the order in the file.
            for (const auto& [name, a] : entries.items()) {
                const std::string at = where + ", " + inQuotes(name);
                if (!a.is_object()) {
                    err = at + " is not an object";
                    return failed();
                }
                // Without a "region" member the attachment's own name is the region name.
                std::string regionName = name;
                bool present = false;
                if (!text(a, "region", regionName, present, at, err))
                    return failed();
                if (!present)
                    regionName = name;
                const int region = atlas.findRegionIndex(regionName);
                if (region < 0) {
                    err = at + ": region " + inQuotes(regionName) + " is not in the atlas";
                    return failed();
                }
                const SkeletonAtlas::Region& r = atlas.getRegions()[static_cast<size_t>(region)];
                // The pages are drawn at 2x density.
                float width = static_cast<float>(r.width) / 2.f;
                // The region's size is only a default, which "width" and "height" replace below. A
                // 200 by 100 pixel region becomes 100 by 50 units before the load scale.
                float height = static_cast<float>(r.height) / 2.f;
                float x = 0.f, y = 0.f, rotation = 0.f;
                if (!number(a, "x", x, at, err) || !number(a, "y", y, at, err) ||
                    !number(a, "rotation", rotation, at, err) ||
                    !number(a, "width", width, at, err) || !number(a, "height", height, at, err)) {
                    return failed();
                }
                const AffineTransform place = AffineTransform::translation(x * scale, y * scale) *
                                              AffineTransform::rotation(degreesToRadians(rotation));
                // Half extents, so the rectangle is centred on its origin before being placed.
                // Width 100 and height 50 at scale 0.5 give 25 and 12.5.
                const float hw = width * scale / 2.f;
                const float hh = height * scale / 2.f;
                Attachment attachment;
                attachment.name = name;
                attachment.region = region;
                // Same corner order as SkeletonAtlas::getTexCoords, so corner k goes with texture
                // coordinate k. Changing one order without the other would scramble the image.
                attachment.corners = {place.apply({-hw, -hh}), place.apply({hw, -hh}),
                                      place.apply({-hw, hh}), place.apply({hw, hh})};
                slot.attachments.push_back(std::move(attachment));
            }
        }
    }
    // Has to wait until here, since the slots were read before any attachment existed.
    for (size_t i = 0; i < data->slots_.size(); ++i) {
        Slot& slot = data->slots_[i];
        if (setupNames[i].empty())
            continue;
        slot.setupAttachment = slot.findAttachment(setupNames[i]);
        if (slot.setupAttachment < 0) {
            err = "slots[" + std::to_string(i) + "] " + inQuotes(slot.name) + ": attachment " +
                  inQuotes(setupNames[i]) + " is not among the slot's attachments";
            return failed();
        }
    }

    // ---- animations ----
    if (!isObjectOrAbsent(root, "animations", "the file", err))
        return failed();
    // Bones, slots and attachments are all final by now, so the animations can store indices to
    // them.
    if (const auto it = root.find("animations"); it != root.end() && it->is_object()) {
        for (const auto& [animationName, a] : it->items()) {
            const std::string where = "animation " + inQuotes(animationName);
            if (!a.is_object()) {
                err = where + " is not an object";
                return failed();
            }
            Animation animation;
            animation.name = animationName;
            if (!isObjectOrAbsent(a, "bones", where, err) ||
                !isObjectOrAbsent(a, "slots", where, err)) {
                return failed();
            }

            if (const auto bones = a.find("bones"); bones != a.end() && bones->is_object()) {
                for (const auto& [boneName, timelines] : bones->items()) {
                    const std::string at = where + ", bone " + inQuotes(boneName);
                    const int bone = data->findBone(boneName);
                    if (bone < 0) {
                        err = at + ": no such bone";
                        return failed();
                    }
                    if (!timelines.is_object()) {
                        err = at + " is not an object";
                        return failed();
                    }
                    for (const auto& [type, keysJson] : timelines.items()) {
                        Timeline timeline;
                        timeline.target = bone;
                        if (type == "rotate")
                            timeline.type = TimelineType::Rotate;
                        else if (type == "translate")
                            timeline.type = TimelineType::Translate;
                        else if (type == "scale")
                            timeline.type = TimelineType::Scale;
                        else {
                            err = at + ": unknown timeline " + inQuotes(type);
                            return failed();
                        }
                        const std::string tl = at + " " + type;
                        if (!keysJson.is_array()) {
                            err = tl + " is not an array of keys";
                            return failed();
                        }
                        const json* keys = &keysJson;
                        // Starts again at 0 for each timeline: order matters only among the keys
                        // of one timeline.
                        float previous = 0.f;
                        for (size_t k = 0; k < keys->size(); ++k) {
                            const json& key = (*keys)[k];
                            const std::string kw = tl + " key " + std::to_string(k);
                            Keyframe frame;
                            if (!keyTiming(key, previous, frame.time, frame.stepped, kw, err))
                                return failed();
                            previous = frame.time;
                            // A rotate key without an angle keeps the 0 that Keyframe starts with.
                            if (timeline.type == TimelineType::Rotate) {
                                if (!number(key, "angle", frame.value[0], kw, err))
                                    return failed();
                            } else {
                                // The value that changes nothing is 1 for a scale and 0 for a
                                // translation. A scale key with only "x" at 2 becomes (2, 1), and
                                // not a bone flattened by a zero.
                                const float unit = timeline.type == TimelineType::Scale ? 1.f : 0.f;
                                frame.value[0] = frame.value[1] = unit;
                                if (!number(key, "x", frame.value[0], kw, err) ||
                                    !number(key, "y", frame.value[1], kw, err)) {
                                    return failed();
                                }
                                // Translations are lengths and take the load scale, which keeps
                                // them in the units of the bone positions. Scale factors do not.
                                if (timeline.type == TimelineType::Translate) {
                                    frame.value[0] *= scale;
                                    frame.value[1] *= scale;
                                }
                            }
                            timeline.keys.push_back(frame);
                        }
                        // Timelines without keys are dropped, which keeps back() valid here. The
                        // duration grows to the latest last key: timelines ending at 1.2 and 0.8
                        // give 1.2.
                        if (!timeline.keys.empty()) {
                            animation.duration =
                                std::max(animation.duration, timeline.keys.back().time);
                            animation.timelines.push_back(std::move(timeline));
                        }
                    }
                }
            }

            if (const auto slots = a.find("slots"); slots != a.end() && slots->is_object()) {
                for (const auto& [slotName, timelines] : slots->items()) {
                    const std::string at = where + ", slot " + inQuotes(slotName);
                    const int slotIndex = data->findSlot(slotName);
                    if (slotIndex < 0) {
                        err = at + ": no such slot";
                        return failed();
                    }
                    if (!timelines.is_object()) {
                        err = at + " is not an object";
                        return failed();
                    }
                    const Slot& slot = data->slots_[static_cast<size_t>(slotIndex)];
                    for (const auto& [type, keysJson] : timelines.items()) {
                        const std::string tl = at + " " + type;
                        if (type != "color" && type != "attachment") {
                            err = at + ": unknown timeline " + inQuotes(type);
                            return failed();
                        }
                        if (!keysJson.is_array()) {
                            err = tl + " is not an array of keys";
                            return failed();
                        }
                        const json* keys = &keysJson;
                        // Both kinds are set up, but `type` decides which one gets keys. The other
                        // stays empty and is dropped after the loop.
                        Timeline colors{TimelineType::Color, slotIndex, {}};
                        AttachmentTimeline shown{slotIndex, {}};
                        float previous = 0.f;
                        for (size_t k = 0; k < keys->size(); ++k) {
                            const json& key = (*keys)[k];
                            const std::string kw = tl + " key " + std::to_string(k);
                            float time = 0.f;
                            bool stepped = false;
                            if (!keyTiming(key, previous, time, stepped, kw, err))
                                return failed();
                            previous = time;
                            if (type == "color") {
                                // A key without a colour takes the slot's setup colour, not that
                                // of the key before.
                                Color4F c = slot.color;
                                if (!color(key, "color", c, kw, err))
                                    return failed();
                                colors.keys.push_back({time, {c.r, c.g, c.b, c.a}, stepped});
                                continue;
                            }
                            std::string name;
                            bool present = false;
                            if (!text(key, "name", name, present, kw, err))
                                return failed();
                            // A key without a name, or with a null one, keeps -1 and hides the
                            // slot from that time on. A name the slot does not have is an error
                            // instead.
                            int index = -1;
                            if (present) {
                                index = slot.findAttachment(name);
                                if (index < 0) {
                                    err = kw + ": attachment " + inQuotes(name) +
                                          " is not among the slot's attachments";
                                    return failed();
                                }
                            }
                            // The curve was checked but is not stored, because attachment keys
                            // always hold until the next one.
                            shown.keys.push_back({time, index});
                        }
                        if (!colors.keys.empty()) {
                            animation.duration =
                                std::max(animation.duration, colors.keys.back().time);
                            animation.timelines.push_back(std::move(colors));
                        }
                        if (!shown.keys.empty()) {
                            animation.duration =
                                std::max(animation.duration, shown.keys.back().time);
                            animation.attachmentTimelines.push_back(std::move(shown));
                        }
                    }
                }
            }
            // No check for repeated names is needed: the parsed JSON object holds each member name
            // once.
            data->animationIndex_.emplace(animation.name, data->animations_.size());
            data->animations_.push_back(std::move(animation));
        }
    }

    // Moved last, because the attachments above were resolved against the local atlas. Moving
    // keeps the order of its regions, so the stored region indices still fit.
    data->atlas_ = std::move(atlas);
    return data;
}

}  // namespace engine
