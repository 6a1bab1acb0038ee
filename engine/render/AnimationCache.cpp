#include "engine/render/AnimationCache.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/PendingLoads.h"
#include "engine/render/PlistReader.h"
#include "engine/render/SpriteFrameCache.h"

namespace engine {

namespace {

using Json = nlohmann::json;

AnimationCache* g_animationCache = nullptr;

// What a file says about one animation, before its frames are looked up.
struct Definition {
    std::string name;
    std::vector<std::pair<std::string, float>> frames;  // name, delay units
    float delayPerUnit = 0.f;
    unsigned int loops = 1;
    bool restore = false;
};

bool fail(std::string& error, std::string what) {
    error = std::move(what);
    return false;
}

bool finiteNumber(const Json& v, double& out) {
    if (!v.is_number())
        return false;
    out = v.get<double>();
    return std::isfinite(out);
}

bool readDefinition(const std::string& name, const Json& def, Definition& out, std::string& error) {
    out.name = name;
    if (!def.is_object())
        return fail(error, "\"" + name + "\" is not a dict");
    auto frames = def.find("frames");
    if (frames == def.end() || !frames->is_array())
        return fail(error, "\"" + name + "\" has no \"frames\" array");
    for (const Json& f : *frames) {
        if (f.is_string()) {  // format 1
            out.frames.emplace_back(f.get<std::string>(), 1.f);
            continue;
        }
        if (!f.is_object())
            return fail(error, "\"" + name + "\" has a frame that is not a dict");
        auto sf = f.find("spriteframe");
        if (sf == f.end() || !sf->is_string())
            return fail(error, "\"" + name + "\" has a frame without a \"spriteframe\"");
        float units = 1.f;
        if (auto du = f.find("delayUnits"); du != f.end()) {
            double v = 0;
            if (!finiteNumber(*du, v) || v < 0 || v > 1.0e6)
                return fail(error, "\"" + name + "\" has bad \"delayUnits\"");
            units = static_cast<float>(v);
        }
        out.frames.emplace_back(sf->get<std::string>(), units);
    }
    double delay = 0;
    if (auto d = def.find("delayPerUnit"); d != def.end()) {
        if (!finiteNumber(*d, delay) || delay < 0 || delay > 3600)
            return fail(error, "\"" + name + "\" has a bad \"delayPerUnit\"");
    } else if (auto d1 = def.find("delay"); d1 != def.end()) {
        if (!finiteNumber(*d1, delay) || delay < 0 || delay > 3600)
            return fail(error, "\"" + name + "\" has a bad \"delay\"");
    }
    out.delayPerUnit = static_cast<float>(delay);
    if (auto l = def.find("loops"); l != def.end()) {
        double loops = 0;
        if (!finiteNumber(*l, loops))
            return fail(error, "\"" + name + "\" has bad \"loops\"");
        out.loops = loops < 1                      ? 1u
                    : loops > Animation::kMaxLoops ? Animation::kMaxLoops
                                                   : static_cast<unsigned int>(loops);
    }
    if (auto r = def.find("restoreOriginalFrame"); r != def.end()) {
        if (!r->is_boolean() && !r->is_number_integer())
            return fail(error, "\"" + name + "\" has a bad \"restoreOriginalFrame\"");
        out.restore = r->is_boolean() ? r->get<bool>() : r->get<int64_t>() != 0;
    }
    return true;
}

}  // namespace

AnimationCache* AnimationCache::getInstance() {
    if (!g_animationCache)
        g_animationCache = new AnimationCache();
    return g_animationCache;
}

void AnimationCache::destroyInstance() {
    delete g_animationCache;
    g_animationCache = nullptr;
}

bool AnimationCache::addAnimationsWithFile(std::string_view plist) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string path = fu->fullPathForFilename(plist);  // logs when missing
    if (path.empty())
        return false;
    const std::string text = fu->getStringFromFile(path);
    if (text.empty()) {
        ENGINE_LOGE("AnimationCache: '%s' is empty; nothing added", path.c_str());
        return false;
    }
    return addAnimationsWithData(text, path);
}

bool AnimationCache::addAnimationsWithData(std::string_view plistText,
                                           std::string_view sourceName) {
    const std::string source(sourceName);
    std::string error;
    const Json root = PlistReader::parse(plistText, &error);
    std::vector<Definition> defs;
    std::vector<std::string> sheets;
    bool ok = !root.is_discarded();
    if (ok && !root.is_object())
        ok = fail(error, "the root is not a dict");
    if (ok) {
        auto anims = root.find("animations");
        if (anims == root.end() || !anims->is_object()) {
            ok = fail(error, "no \"animations\" dict");
        } else {
            for (auto it = anims->begin(); ok && it != anims->end(); ++it) {
                Definition d;
                ok = readDefinition(it.key(), it.value(), d, error);
                if (ok)
                    defs.push_back(std::move(d));
            }
        }
    }
    if (ok) {
        auto props = root.find("properties");
        if (props != root.end() && props->is_object()) {
            if (auto s = props->find("spritesheets"); s != props->end()) {
                if (!s->is_array())
                    ok = fail(error, "\"spritesheets\" is not an array");
                for (size_t i = 0; ok && i < s->size(); ++i) {
                    const Json& name = (*s)[i];
                    if (!name.is_string()) {
                        ok = fail(error, "a sprite sheet name is not a string");
                    } else if (FileUtils::isAbsolutePath(name.get_ref<const std::string&>()) ||
                               FileUtils::escapesRoot(name.get_ref<const std::string&>())) {
                        ok = fail(error, "sprite sheet \"" + name.get<std::string>() +
                                             "\" lies outside the asset folder");
                    } else {
                        sheets.push_back(name.get<std::string>());
                    }
                }
            }
        }
    }
    if (!ok) {
        ENGINE_LOGE("AnimationCache: '%s' is damaged (%s); nothing added", source.c_str(),
                    error.c_str());
        return false;
    }

    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const std::string& sheet : sheets)
        frames->addSpriteFramesWithFile(sheet);

    for (const Definition& d : defs) {
        RefPtr<Animation> anim = Animation::create();
        const std::string* missing = nullptr;
        for (const auto& [frameName, units] : d.frames) {
            SpriteFrame* f = frames->findSpriteFrame(frameName);
            if (!f) {
                missing = &frameName;
                break;
            }
            anim->addSpriteFrame(RefPtr<SpriteFrame>(f), units);
        }
        if (missing || anim->getFrames().empty()) {
            ENGINE_LOGE("AnimationCache: animation \"%s\" in '%s' left out: %s%s%s", d.name.c_str(),
                        source.c_str(), missing ? "no sprite frame named \"" : "it has no frames",
                        missing ? missing->c_str() : "", missing ? "\"" : "");
            continue;
        }
        anim->setDelayPerUnit(d.delayPerUnit);
        anim->setLoops(d.loops);
        anim->setRestoreOriginalFrame(d.restore);
        animations_[d.name] = std::move(anim);
    }
    return true;
}

void AnimationCache::addAnimation(RefPtr<Animation> animation, std::string_view name) {
    if (!animation || name.empty())
        return;
    animations_[std::string(name)] = std::move(animation);
}

Animation* AnimationCache::getAnimation(std::string_view name) const {
    auto it = animations_.find(std::string(name));
    if (it == animations_.end() && PendingLoads::finish())
        it = animations_.find(std::string(name));
    if (it == animations_.end()) {
        ENGINE_LOGW("AnimationCache: no animation named \"%.*s\"", static_cast<int>(name.size()),
                    name.data());
        return nullptr;
    }
    return it->second.get();
}

std::vector<std::string> AnimationCache::getAnimationNames() const {
    std::vector<std::string> names;
    names.reserve(animations_.size());
    for (const auto& kv : animations_)
        names.push_back(kv.first);
    std::sort(names.begin(), names.end());
    return names;
}

void AnimationCache::removeAnimation(std::string_view name) {
    animations_.erase(std::string(name));
}

}  // namespace engine
