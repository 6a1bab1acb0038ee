#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/BitmapFont.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };

// Text drawn from a bitmap font (AngelCode text .fnt). UTF-8; "\n" starts a new line. Each
// line is as wide as its glyphs' advances plus the kerning between neighbours; lines are
// aligned within the widest one. The content size is the widest line by the line height times
// the number of lines (zero for an empty string). The anchor is the middle.
//
// A label whose font is missing or damaged is still made: it keeps its string, draws nothing
// and has no size, so a screen built around it goes on working (the font logs one line).
class Label : public Node {
  public:
    struct Letter {
        uint32_t codePoint = 0;
        Rect rect;     // where the glyph is drawn, node space, design units
        Rect texRect;  // the glyph in its page image, pixels, top-left origin
        int page = 0;
        int line = 0;
    };

    // maxLineWidth > 0 wraps lines at spaces (or inside a word longer than the width) so that
    // no line is wider; design units.
    static RefPtr<Label> createWithBitmapFont(const std::string& fntFile, std::string_view text,
                                              TextHAlignment alignment = TextHAlignment::Left,
                                              float maxLineWidth = 0.f);

    void setString(std::string_view text);
    const std::string& getString() const { return text_; }

    // A font already loaded (null gives an empty label, as a missing file does).
    static RefPtr<Label> createWithFont(RefPtr<BitmapFont> font, std::string_view text,
                                        TextHAlignment alignment = TextHAlignment::Left,
                                        float maxLineWidth = 0.f);

    // False (and the label keeps no font) when the font is missing or damaged.
    bool setBitmapFontFile(const std::string& fntFile);
    const std::string& getBitmapFontFile() const { return fontFile_; }
    bool hasFont() const { return font_ != nullptr; }

    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return alignment_; }
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }

    // Design units; 0 without a font.
    float getLineHeight() const;
    int getStringNumLines() const { return lineCount_; }
    // The glyphs that are drawn, in text order; characters the font lacks are left out.
    const std::vector<Letter>& getLetters() const { return letters_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
              Color3B color) override;

  protected:
    Label();

  private:
    void updateLayout();

    RefPtr<BitmapFont> font_;
    std::string fontFile_;
    std::string text_;
    TextHAlignment alignment_ = TextHAlignment::Left;
    float maxLineWidth_ = 0.f;
    int lineCount_ = 0;
    std::vector<Letter> letters_;
};

}  // namespace engine
