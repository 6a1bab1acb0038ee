#include "AssetTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "app/Loading.h"

namespace assettest {

std::string assetDir() {
    return STARPOP_TEST_ASSET_DIR;
}
std::string assetPath(const std::string& relative) {
    return assetDir() + "/" + relative;
}
bool exists(const std::string& relative) {
    return std::filesystem::is_regular_file(assetPath(relative));
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    const std::string s = readText(path);
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

std::vector<std::string> listFiles(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file()) {
            out.push_back(std::filesystem::relative(it->path(), dir).generic_string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::pair<int, int> pngSize(const std::string& path) {
    const std::vector<std::uint8_t> b = readBytes(path);
    if (b.size() < 24 || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') {
        return {0, 0};
    }
    auto be32 = [&](std::size_t o) {
        return static_cast<int>((b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3]);
    };
    return {be32(16), be32(20)};
}

pugi::xml_node dictValue(pugi::xml_node dict, const std::string& key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (key == k.text().get()) {
            return k.next_sibling();
        }
    }
    return pugi::xml_node();
}

std::vector<int> plistNumbers(const std::string& s) {
    std::vector<int> out;
    std::string cur;
    for (char c : s + ",") {
        if ((c >= '0' && c <= '9') || c == '-') {
            cur += c;
        } else if (!cur.empty()) {
            out.push_back(std::stoi(cur));
            cur.clear();
        }
    }
    return out;
}

const std::vector<std::string>& preloadedSheets() {
    static const std::vector<std::string> sheets = [] {
        std::vector<std::string> names;
        for (const Loading::SpriteSheet& sheet : Loading::kSpriteSheets) {
            const std::string plist = sheet.frames;
            names.push_back(plist.substr(0, plist.size() - std::string_view(".plist").size()));
        }
        return names;
    }();
    return sheets;
}

std::map<std::string, SheetFrame> loadSheetFrames() {
    std::map<std::string, SheetFrame> frames;
    for (const std::string& sheet : preloadedSheets()) {
        pugi::xml_document doc;
        if (!doc.load_file(assetPath(sheet + ".plist").c_str())) {
            continue;
        }
        pugi::xml_node root = doc.child("plist").child("dict");
        pugi::xml_node list = dictValue(root, "frames");
        for (pugi::xml_node k = list.child("key"); k; k = k.next_sibling("key")) {
            const std::vector<int> r =
                plistNumbers(dictValue(k.next_sibling(), "frame").text().get());
            if (r.size() == 4) {
                frames[k.text().get()] = SheetFrame{sheet, r[0], r[1], r[2], r[3]};
            }
        }
    }
    return frames;
}

static int field(const std::string& line, const std::string& key) {
    const std::size_t p = line.find(" " + key + "=");
    return p == std::string::npos ? -99999 : std::atoi(line.c_str() + p + key.size() + 2);
}

FntFile parseFnt(const std::string& text) {
    FntFile f;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("common ", 0) == 0) {
            f.lineHeight = field(line, "lineHeight");
            f.base = field(line, "base");
            f.scaleW = field(line, "scaleW");
            f.scaleH = field(line, "scaleH");
            f.pages = field(line, "pages");
        } else if (line.rfind("page ", 0) == 0) {
            const std::size_t a = line.find("file=\"");
            if (a != std::string::npos) {
                f.pageFile = line.substr(a + 6, line.find('"', a + 6) - a - 6);
            }
        } else if (line.rfind("chars ", 0) == 0) {
            f.charsCount = field(line, "count");
        } else if (line.rfind("char ", 0) == 0) {
            f.chars[field(line, "id")] = {field(line, "x"),       field(line, "y"),
                                          field(line, "width"),   field(line, "height"),
                                          field(line, "xoffset"), field(line, "yoffset"),
                                          field(line, "xadvance")};
        } else if (line.rfind("kernings ", 0) == 0) {
            f.kerningsCount = field(line, "count");
        } else if (line.rfind("kerning ", 0) == 0) {
            f.kernings.emplace_back(field(line, "first"), field(line, "second"),
                                    field(line, "amount"));
        }
    }
    return f;
}

}  // namespace assettest
