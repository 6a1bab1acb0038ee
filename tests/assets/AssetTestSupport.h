// Helpers for the asset tests: the asset folder, whole-file reads, the plist and .fnt readers.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace assettest {

std::string assetDir();
std::string assetPath(const std::string& relative);
bool exists(const std::string& relative);
std::string readText(const std::string& path);  // empty when missing
std::vector<std::uint8_t> readBytes(const std::string& path);
// Every regular file below dir, relative, sorted.
std::vector<std::string> listFiles(const std::string& dir);
// Width and height from a PNG's IHDR; {0, 0} when not a PNG.
std::pair<int, int> pngSize(const std::string& path);

// A plist value node (the element after a <key>) looked up in a <dict>.
pugi::xml_node dictValue(pugi::xml_node dict, const std::string& key);
// "{{x,y},{w,h}}" or "{w,h}" as numbers.
std::vector<int> plistNumbers(const std::string& s);

struct SheetFrame {
    std::string sheet;
    int x, y, w, h;
};
// The frames of the nine preloaded sheets, by frame name.
std::map<std::string, SheetFrame> loadSheetFrames();
const std::vector<std::string>& preloadedSheets();

struct FntFile {
    int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = 0, charsCount = 0,
        kerningsCount = 0;
    std::string pageFile;
    struct Char {
        int x, y, width, height, xoffset, yoffset, xadvance;
    };
    std::map<int, Char> chars;
    std::vector<std::tuple<int, int, int>> kernings;
};
FntFile parseFnt(const std::string& text);

}  // namespace assettest
