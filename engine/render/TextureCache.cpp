#include "engine/render/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <SDL.h>

#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
TextureCache* g_cache = nullptr;

size_t bytesPerPixel(Texture::PixelFormat f) {
    switch (f) {
        case Texture::PixelFormat::RGBA8888:
            return 4;
        case Texture::PixelFormat::RGB888:
            return 3;
        default:
            return 2;
    }
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    if (!g_cache)
        g_cache = new TextureCache();
    return g_cache;
}

void TextureCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

std::string TextureCache::keyFor(std::string_view file) const {
    if (textures_.count(std::string(file)))
        return std::string(file);
    return FileUtils::getInstance()->isFileExist(file)
               ? FileUtils::getInstance()->fullPathForFilename(file)
               : std::string();
}

RefPtr<Texture> TextureCache::addImage(std::string_view file) {
    if (auto it = textures_.find(std::string(file)); it != textures_.end())
        return it->second;
    // Logs the one line when the file is missing.
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty())
        return nullptr;
    if (auto it = textures_.find(path); it != textures_.end())
        return it->second;
    RefPtr<Texture> texture = Texture::createWithFile(path, defaultFormat_);
    if (texture)
        textures_[path] = texture;
    return texture;
}

size_t TextureCache::addImages(const std::vector<std::string>& files) {
    struct Job {
        std::string path;
        Texture::Decoded decoded;
    };
    std::vector<Job> jobs;
    std::vector<std::string> seen;
    size_t cached = 0;
    for (const std::string& file : files) {
        if (textures_.count(file)) {
            ++cached;
            continue;
        }
        const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
        if (path.empty())
            continue;
        if (textures_.count(path)) {
            ++cached;
            continue;
        }
        if (std::find(seen.begin(), seen.end(), path) != seen.end())
            continue;
        seen.push_back(path);
        jobs.push_back({path, {}});
    }
    const Texture::PixelFormat format = defaultFormat_;
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++)
            jobs[i].decoded = Texture::decodeFile(jobs[i].path, format);
    };
    const size_t workers =
        std::min<size_t>({jobs.size(), std::max(1u, std::thread::hardware_concurrency()), 4});
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i) {
        threads.emplace_back([&work] {
            work();
            // SDL keeps error text per thread and frees it only for threads it started itself.
            SDL_TLSCleanup();
        });
    }
    work();
    for (std::thread& t : threads)
        t.join();
    for (Job& job : jobs) {
        if (RefPtr<Texture> texture = Texture::createWithDecoded(std::move(job.decoded), format)) {
            textures_[job.path] = std::move(texture);
            ++cached;
        }
    }
    return cached;
}

void TextureCache::addTexture(std::string_view key, RefPtr<Texture> texture) {
    if (!texture)
        return;
    textures_[std::string(key)] = std::move(texture);
}

RefPtr<Texture> TextureCache::getTextureForKey(std::string_view file) const {
    const std::string key = keyFor(file);
    auto it = textures_.find(key);
    return it != textures_.end() ? it->second : nullptr;
}

void TextureCache::removeTexture(const Texture* texture) {
    std::erase_if(textures_, [&](const auto& kv) { return kv.second.get() == texture; });
}

void TextureCache::removeTextureForKey(std::string_view file) {
    const std::string key = keyFor(file);
    if (!key.empty())
        textures_.erase(key);
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& kv) { return kv.second->getReferenceCount() == 1; });
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

std::string TextureCache::getCachedTextureInfo() const {
    std::vector<const std::pair<const std::string, RefPtr<Texture>>*> entries;
    for (const auto& kv : textures_)
        entries.push_back(&kv);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    std::string out;
    size_t total = 0;
    for (const auto* e : entries) {
        const Texture& t = *e->second;
        const size_t bytes = static_cast<size_t>(t.getPixelsWide()) *
                             static_cast<size_t>(t.getPixelsHigh()) *
                             bytesPerPixel(t.getPixelFormat());
        total += bytes;
        out += "\"" + e->first + "\" " + std::to_string(t.getPixelsWide()) + "x" +
               std::to_string(t.getPixelsHigh()) + " " +
               Texture::pixelFormatName(t.getPixelFormat()) + " refs " +
               std::to_string(t.getReferenceCount() - 1) + " " + std::to_string(bytes / 1024) +
               " KiB\n";
    }
    out += std::to_string(entries.size()) + " textures, " + std::to_string(total / 1024) + " KiB\n";
    return out;
}

}  // namespace engine
