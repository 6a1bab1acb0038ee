/*
 * Loads sprite sheets into one table of frames by name and remembers, per sheet, which frame it
 * put under which name. Both loaders first ask whether the sheet is still intact, then parse it,
 * and share the step that builds all frames before the tables change. The sheet table keeps plain
 * pointers that own nothing and are only compared with the frame table, never followed. Removing
 * or replacing a single frame by name leaves that record alone, and the next load notices the
 * difference.
 */
#include "engine/render/SpriteFrameCache.h"

#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/PendingLoads.h"
#include "engine/render/SpriteSheet.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
SpriteFrameCache* g_frameCache = nullptr;

// Keeps the trailing slash so a file name can be appended: "ui/a.plist" gives "ui/". Without a
// slash the folder is empty.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Only a dot after the last slash starts an extension: "v1.2/hero" becomes "v1.2/hero.png", and
// "ui/hero.plist" becomes "ui/hero.png".
std::string withPngExtension(std::string path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    return path + ".png";
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_frameCache)
        g_frameCache = new SpriteFrameCache();
    return g_frameCache;
}

void SpriteFrameCache::destroyInstance() {
    delete g_frameCache;
    g_frameCache = nullptr;
}

// Sheets are recorded under a full path or, for text from memory, under the given source name, so
// the name is tried as it stands first. Existence is checked before resolving, because resolving a
// missing file logs a line.
std::string SpriteFrameCache::sheetKey(std::string_view plist) const {
    if (sheets_.count(std::string(plist)))
        return std::string(plist);
    FileUtils* fu = FileUtils::getInstance();
    return fu->isFileExist(plist) ? fu->fullPathForFilename(plist) : std::string(plist);
}

bool SpriteFrameCache::sheetIntact(const std::string& key) {
    auto it = sheets_.find(key);
    if (it == sheets_.end())
        return false;
    for (const auto& [name, frame] : it->second) {
        auto f = frames_.find(name);
        if (f == frames_.end() || f->second.get() != frame) {
            // Some of its frames were removed or replaced since: it loads again.
            sheets_.erase(it);
            return false;
        }
    }
    return true;
}

// Tells whether the sheet is on record, without comparing its frames as sheetIntact does.
bool SpriteFrameCache::isSpriteFramesWithFileLoaded(std::string_view plist) const {
    return sheets_.count(sheetKey(plist)) != 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(std::string_view plist,
                                               std::string_view textureFile) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string fullPath = fu->fullPathForFilename(plist);  // logs when missing
    if (fullPath.empty())
        return false;
    // Asked first, so loading an intact sheet again neither reads nor parses the file.
    if (sheetIntact(fullPath))
        return true;
    const std::string text = fu->getStringFromFile(fullPath);
    if (text.empty())
        return false;

    SpriteSheet sheet;
    std::string error;
    // Parsing comes before the texture load, so a damaged sheet does not bring an image into the
    // texture cache.
    if (!SpriteSheet::parse(text, sheet, error)) {
        ENGINE_LOGE("SpriteFrameCache: sprite sheet '%s' is damaged (%s); nothing added",
                    fullPath.c_str(), error.c_str());
        return false;
    }
    std::string texturePath;
    // The caller's name is used as given; a metadata name is joined to the sheet's folder, so
    // "ui/a.plist" naming "b.png" loads "ui/b.png".
    if (!textureFile.empty()) {
        texturePath = std::string(textureFile);
    } else if (!sheet.textureFileName.empty()) {
        if (FileUtils::isAbsolutePath(sheet.textureFileName) ||
            FileUtils::escapesRoot(sheet.textureFileName)) {
            ENGINE_LOGE(
                "SpriteFrameCache: sprite sheet '%s' names texture '%s' outside its folder; "
                "nothing added",
                fullPath.c_str(), sheet.textureFileName.c_str());
            return false;
        }
        texturePath = folderOf(fullPath) + sheet.textureFileName;
    } else {
        texturePath = withPngExtension(fullPath);
    }
    RefPtr<Texture> texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture)
        return false;  // the texture cache said why
    return addParsedSheet(sheet, std::move(texture), fullPath);
}

bool SpriteFrameCache::addSpriteFramesWithData(std::string_view plistText, RefPtr<Texture> texture,
                                               std::string_view sourceName) {
    const std::string key(sourceName);
    if (!texture) {
        ENGINE_LOGE("SpriteFrameCache: sprite sheet '%s' has no texture; nothing added",
                    key.c_str());
        return false;
    }
    // An intact sheet already recorded under this name wins: the new text and texture are then
    // left unused, even if they differ.
    if (sheetIntact(key))
        return true;
    SpriteSheet sheet;
    std::string error;
    if (!SpriteSheet::parse(plistText, sheet, error)) {
        ENGINE_LOGE("SpriteFrameCache: sprite sheet '%s' is damaged (%s); nothing added",
                    key.c_str(), error.c_str());
        return false;
    }
    return addParsedSheet(sheet, std::move(texture), key);
}

bool SpriteFrameCache::addParsedSheet(const SpriteSheet& sheet, RefPtr<Texture> texture,
                                      const std::string& key) {
    // Check every frame against the texture first, so a damaged sheet adds nothing at all.
    std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> made;
    for (const SpriteSheet::Frame& f : sheet.frames) {
        const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
        const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
        // Tested here as well as in SpriteFrame::create so the log line can name the sheet and the
        // frame. Parsed rectangles already have a non-negative origin and a positive size.
        if (f.rect.origin.x + w > static_cast<float>(texture->getPixelsWide()) ||
            f.rect.origin.y + h > static_cast<float>(texture->getPixelsHigh())) {
            ENGINE_LOGE(
                "SpriteFrameCache: sprite sheet '%s' is damaged (frame \"%s\" lies outside "
                "its %dx%d texture); nothing added",
                key.c_str(), f.name.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
            return false;
        }
        RefPtr<SpriteFrame> frame =
            SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.sourceSize);
        if (!frame)
            return false;
        made.emplace_back(f.name, frame);
        for (const std::string& alias : f.aliases)
            made.emplace_back(alias, frame);
    }
    // Both tables change only after the last frame has been built.
    std::vector<std::pair<std::string, const SpriteFrame*>>& added = sheets_[key];
    for (auto& [name, frame] : made) {
        // The plain pointer has to be taken before the move on the next line empties `frame`.
        added.emplace_back(name, frame.get());
        frames_[name] = std::move(frame);
    }
    ENGINE_LOGD("SpriteFrameCache: %zu frames from '%s'", added.size(), key.c_str());
    return true;
}

void SpriteFrameCache::addSpriteFrame(RefPtr<SpriteFrame> frame, std::string_view name) {
    if (!frame || name.empty())
        return;
    frames_[std::string(name)] = std::move(frame);
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(std::string_view name) const {
    auto it = frames_.find(std::string(name));
    // On a miss, PendingLoads::finish may add frames; the lookup is then repeated, as the old
    // iterator cannot show them.
    if (it == frames_.end() && PendingLoads::finish())
        it = frames_.find(std::string(name));
    return it != frames_.end() ? it->second.get() : nullptr;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(std::string_view name) const {
    SpriteFrame* f = findSpriteFrame(name);
    if (!f) {
        ENGINE_LOGW("SpriteFrameCache: no sprite frame named \"%.*s\"",
                    static_cast<int>(name.size()), name.data());
    }
    return f;
}

void SpriteFrameCache::removeSpriteFrameByName(std::string_view name) {
    frames_.erase(std::string(name));
}

void SpriteFrameCache::removeSpriteFramesFromFile(std::string_view plist) {
    auto it = sheets_.find(sheetKey(plist));
    if (it == sheets_.end())
        return;
    for (const auto& [name, frame] : it->second) {
        auto f = frames_.find(name);
        if (f != frames_.end() && f->second.get() == frame)
            frames_.erase(f);
    }
    sheets_.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A frame under several names (aliases) is held once per name; decide before erasing,
    // since every erase lowers the count the next name sees.
    std::unordered_map<const SpriteFrame*, int> held;
    for (const auto& kv : frames_)
        ++held[kv.second.get()];
    std::unordered_set<const SpriteFrame*> unused;
    for (const auto& [frame, names] : held) {
        // With three names and a reference count of 3 the map holds every reference, so the frame
        // goes; with a count of 4 something else uses it and it stays.
        if (frame->getReferenceCount() == names)
            unused.insert(frame);
    }
    // All names of an unused frame go together. The sheet records stay, so loading such a sheet
    // again finds it incomplete and reads it anew.
    std::erase_if(frames_, [&](const auto& kv) { return unused.count(kv.second.get()) != 0; });
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

}  // namespace engine
