#include "engine/render/TextureCache.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <SDL.h>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"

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

RefPtr<Texture> TextureCache::addImage(std::string_view file, Texture::Store store) {
    if (auto it = textures_.find(std::string(file)); it != textures_.end())
        return it->second;
    // Logs the one line when the file is missing.
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty())
        return nullptr;
    if (auto it = textures_.find(path); it != textures_.end())
        return it->second;
    RefPtr<Texture> texture = Texture::createWithFile(path, defaultFormat_, store);
    if (texture)
        textures_[path] = texture;
    return texture;
}

size_t TextureCache::addImages(const std::vector<std::string>& files) {
    std::vector<std::string> paths;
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
        if (std::find(paths.begin(), paths.end(), path) != paths.end())
            continue;
        paths.push_back(path);
    }
    if (paths.empty())
        return cached;

    const Texture::PixelFormat format = defaultFormat_;
    Renderer* renderer = Director::hasInstance() ? Director::getInstance()->getRenderer() : nullptr;
    const float storeScale = Texture::storeScaleFor(renderer);
    const size_t workers =
        std::min<size_t>({paths.size(), std::max(1u, std::thread::hardware_concurrency()), 4});
    // Decoded pictures wait for the main thread to upload them; so that they never all exist
    // at once, a worker starts the next file only while few are waiting.
    const size_t window = 2 * workers;

    std::vector<Texture::Decoded> decoded(paths.size());
    std::vector<char> done(paths.size(), 0);
    std::mutex mutex;
    std::condition_variable changed;
    size_t next = 0;
    size_t taken = 0;  // decoded pictures the main thread has made into textures
    auto work = [&] {
        for (;;) {
            size_t i = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return next >= paths.size() || next < taken + window; });
                if (next >= paths.size())
                    return;
                i = next++;
            }
            Texture::Decoded d = Texture::decodeFile(paths[i], format, storeScale);
            {
                std::lock_guard lock(mutex);
                decoded[i] = std::move(d);
                done[i] = 1;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (size_t i = 0; i < workers; ++i) {
        threads.emplace_back([&work] {
            work();
            // SDL keeps error text per thread and frees it only for threads it started itself.
            SDL_TLSCleanup();
        });
    }
    // Textures are made and uploaded here, in order, as their pictures arrive.
    for (size_t i = 0; i < paths.size(); ++i) {
        Texture::Decoded d;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return done[i] != 0; });
            d = std::move(decoded[i]);
            taken = i + 1;
        }
        changed.notify_all();
        if (RefPtr<Texture> texture = Texture::createWithDecoded(std::move(d), format)) {
            if (renderer)
                texture->deviceTextureFor(*renderer);
            textures_[paths[i]] = std::move(texture);
            ++cached;
        }
    }
    for (std::thread& t : threads)
        t.join();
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
        const size_t bytes = static_cast<size_t>(t.getStoredPixelsWide()) *
                             static_cast<size_t>(t.getStoredPixelsHigh()) *
                             bytesPerPixel(t.getPixelFormat());
        total += bytes;
        const bool resized = t.getStoredPixelsWide() != t.getPixelsWide() ||
                             t.getStoredPixelsHigh() != t.getPixelsHigh();
        out += "\"" + e->first + "\" " + std::to_string(t.getPixelsWide()) + "x" +
               std::to_string(t.getPixelsHigh()) +
               (resized ? " stored " + std::to_string(t.getStoredPixelsWide()) + "x" +
                              std::to_string(t.getStoredPixelsHigh())
                        : std::string()) +
               " " + Texture::pixelFormatName(t.getPixelFormat()) + " refs " +
               std::to_string(t.getReferenceCount() - 1) + " " + std::to_string(bytes / 1024) +
               " KiB\n";
    }
    out += std::to_string(entries.size()) + " textures, " + std::to_string(total / 1024) + " KiB\n";
    return out;
}

}  // namespace engine
