#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class SpriteSheet;

// Sprite frames by name, loaded from sprite-sheet property lists (see SpriteSheet for the
// layouts read). Names are global: a later sheet's frame replaces an earlier one of the same
// name.
class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads every frame of a sheet. The texture is `textureFile` when given, else the one the
    // sheet's metadata names (relative to the plist's folder), else the plist's name with
    // ".png". A missing or damaged sheet, or a frame that does not fit its texture, logs one
    // line and adds nothing. Loading a sheet whose frames are all still here does nothing;
    // one that lost frames since loads again. True on success.
    bool addSpriteFramesWithFile(std::string_view plist, std::string_view textureFile = {});
    // The same from plist text already in memory; `sourceName` is used in log lines and to
    // recognise the sheet again.
    bool addSpriteFramesWithData(std::string_view plistText, RefPtr<Texture> texture,
                                 std::string_view sourceName);
    bool isSpriteFramesWithFileLoaded(std::string_view plist) const;

    void addSpriteFrame(RefPtr<SpriteFrame> frame, std::string_view name);
    // Null and one log line when there is no such frame.
    SpriteFrame* getSpriteFrameByName(std::string_view name) const;
    // Null without a log line.
    SpriteFrame* findSpriteFrame(std::string_view name) const;

    void removeSpriteFrameByName(std::string_view name);
    // Forgets the frames a sheet added (those not replaced since) and the sheet itself.
    void removeSpriteFramesFromFile(std::string_view plist);
    // Drops frames that nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }

  private:
    SpriteFrameCache() = default;
    std::string sheetKey(std::string_view plist) const;
    // Loaded and every frame it added still in place; forgets it otherwise.
    bool sheetIntact(const std::string& key);
    bool addParsedSheet(const SpriteSheet& sheet, RefPtr<Texture> texture, const std::string& key);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    // Sheet key → the names it added and what it put under them.
    std::unordered_map<std::string, std::vector<std::pair<std::string, const SpriteFrame*>>>
        sheets_;
};

}  // namespace engine
