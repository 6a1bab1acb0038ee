#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/BitmapFontData.h"

namespace engine {

class Texture;

// A parsed bitmap font with its page images. Metrics are kept in the file's pixels; multiply
// by getUnitsPerPixel() for design units (the pages are drawn at the content scale factor's
// density, so at 2x a 40-pixel line is 20 units).
class BitmapFont : public Ref {
  public:
    // Reads `fntFile` through FileUtils and loads its pages from the same folder. Null, with
    // one log line, when the file is missing or damaged. A page image that cannot be loaded
    // is logged and left out: its glyphs still take their room but draw nothing.
    static RefPtr<BitmapFont> createWithFile(const std::string& fntFile);
    // The same from text already in memory; `fntFile` names it in log lines and places pages.
    static RefPtr<BitmapFont> createWithText(std::string_view text, const std::string& fntFile,
                                             bool loadPages = true);

    const BitmapFontData& getData() const { return data_; }
    const std::string& getFile() const { return file_; }
    float getUnitsPerPixel() const { return unitsPerPixel_; }
    float getLineHeight() const { return static_cast<float>(data_.lineHeight) * unitsPerPixel_; }
    // Null for a page whose image is missing.
    Texture* getPageTexture(int page) const;

  private:
    BitmapFont() = default;
    ~BitmapFont() override;

    void loadPages();

    BitmapFontData data_;
    std::string file_;
    float unitsPerPixel_ = 0.5f;
    std::vector<RefPtr<Texture>> pages_;
};

}  // namespace engine
