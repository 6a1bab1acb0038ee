#include "engine/ui/BitmapFont.h"

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
std::string folderOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}
}  // namespace

BitmapFont::~BitmapFont() = default;

RefPtr<BitmapFont> BitmapFont::createWithFile(const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(fntFile)) {
        ENGINE_LOGW("BitmapFont: font \"%s\" not found", fntFile.c_str());
        return nullptr;
    }
    return createWithText(files->getStringFromFile(fntFile), fntFile);
}

RefPtr<BitmapFont> BitmapFont::createWithText(std::string_view text, const std::string& fntFile,
                                              bool loadPages) {
    RefPtr<BitmapFont> font(new BitmapFont());
    std::string error;
    if (!BitmapFontData::parse(text, font->data_, error)) {
        ENGINE_LOGW("BitmapFont: font \"%s\" is damaged: %s", fntFile.c_str(), error.c_str());
        return nullptr;
    }
    if (!font->data_.shortfall.empty())
        ENGINE_LOGW("BitmapFont: font \"%s\" is damaged: %s; it draws what it holds",
                    fntFile.c_str(), font->data_.shortfall.c_str());
    font->file_ = fntFile;
    const float scale = Texture::getContentScaleFactor();
    font->unitsPerPixel_ = scale > 0.f ? 1.f / scale : 1.f;
    if (loadPages)
        font->loadPages();
    return font;
}

void BitmapFont::loadPages() {
    const std::string folder = folderOf(file_);
    FileUtils* files = FileUtils::getInstance();
    pages_.clear();
    for (const std::string& page : data_.pages) {
        const std::string name = FileUtils::isAbsolutePath(page) ? page : folder + page;
        RefPtr<Texture> texture;
        if (files->isFileExist(name)) {
            // A file that is there but does not decode is logged by the cache. Labels are
            // often drawn enlarged (fitted panels, bouncing counters): glyphs keep every pixel.
            texture = TextureCache::getInstance()->addImage(name, Texture::Store::FileSize);
        } else {
            ENGINE_LOGW("BitmapFont: page \"%s\" of \"%s\" not found; its glyphs stay blank",
                        name.c_str(), file_.c_str());
        }
        pages_.push_back(std::move(texture));
    }
}

Texture* BitmapFont::getPageTexture(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= pages_.size())
        return nullptr;
    return pages_[static_cast<size_t>(page)].get();
}

}  // namespace engine
