#include "engine/ui/BitmapFontCache.h"

namespace engine {

namespace {
BitmapFontCache* g_cache = nullptr;
}

BitmapFontCache* BitmapFontCache::getInstance() {
    if (!g_cache)
        g_cache = new BitmapFontCache();
    return g_cache;
}

void BitmapFontCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

RefPtr<BitmapFont> BitmapFontCache::getFont(const std::string& fntFile) {
    auto it = fonts_.find(fntFile);
    if (it != fonts_.end())
        return it->second;
    RefPtr<BitmapFont> font = BitmapFont::createWithFile(fntFile);
    fonts_.emplace(fntFile, font);
    return font;
}

void BitmapFontCache::removeFont(const std::string& fntFile) {
    fonts_.erase(fntFile);
}

void BitmapFontCache::removeAllFonts() {
    fonts_.clear();
}

}  // namespace engine
