#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/RefPtr.h"
#include "engine/ui/BitmapFont.h"

namespace engine {

// Every bitmap font by file name, parsed once for the whole run. A file that failed is
// remembered too, so a damaged font logs once rather than once per label.
class BitmapFontCache {
  public:
    static BitmapFontCache* getInstance();
    static void destroyInstance();

    // Null when the font is missing or damaged.
    RefPtr<BitmapFont> getFont(const std::string& fntFile);
    void removeFont(const std::string& fntFile);
    void removeAllFonts();

  private:
    BitmapFontCache() = default;

    std::unordered_map<std::string, RefPtr<BitmapFont>> fonts_;
};

}  // namespace engine
