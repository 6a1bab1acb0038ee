/*
 * Keeps loaded images under a key, normally the file's full path, so that asking again returns the
 * same texture. A single image is decoded where it is asked for; lists go into batches, whose
 * worker threads decode while the main thread takes the pictures in order, makes textures, uploads
 * them and enters them in textures_. Only a batch's progress is guarded by a mutex: textures_ and
 * batches_ have no lock, so the cache's methods belong on one thread.
 */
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

// Destroying the cache also ends its batches, so this can block until decodes in progress finish.
// The next getInstance() starts with an empty cache.
void TextureCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

// A key used as it stands wins over a file of that name. Existence is tested first because
// fullPathForFilename logs a missing file, and a mere lookup should stay quiet.
std::string TextureCache::keyFor(std::string_view file) const {
    if (textures_.count(std::string(file)))
        return std::string(file);
    return FileUtils::getInstance()->isFileExist(file)
               ? FileUtils::getInstance()->fullPathForFilename(file)
               : std::string();
}

// `store` counts only when the file is decoded here; a cached or pending picture comes back as it
// was stored.
RefPtr<Texture> TextureCache::addImage(std::string_view file, Texture::Store store) {
    if (auto it = textures_.find(std::string(file)); it != textures_.end())
        return it->second;
    // Logs the one line when the file is missing.
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty())
        return nullptr;
    // A worker already has this file or soon will, so waiting for it avoids decoding it twice.
    if (isPending(path)) {
        makeTexturesUpTo(path);
        if (auto it = textures_.find(path); it != textures_.end())
            return it->second;
        return nullptr;  // its decoder logged why
    }
    // The first lookup used the name as given, but loaded files are entered under their full path,
    // so a repeated short name is found here.
    if (auto it = textures_.find(path); it != textures_.end())
        return it->second;
    RefPtr<Texture> texture = Texture::createWithFile(path, defaultFormat_, store);
    if (texture)
        textures_[path] = texture;
    return texture;
}

// Files decoded on worker threads, made into textures on the main thread in order.
struct TextureCache::Batch {
    // paths, decoded and done share one index. They get their size before the threads start and
    // keep it, so workers may read paths without the lock.
    std::vector<std::string> paths;
    std::vector<Texture::Decoded> decoded;
    std::vector<char> done;
    Texture::PixelFormat format = Texture::PixelFormat::RGBA8888;
    float storeScale = 1.f;
    // How far `next` may run ahead of `taken`: with 8, file 8 starts only once picture 0 has been
    // taken.
    size_t window = 1;
    std::mutex mutex;
    std::condition_variable changed;
    size_t next = 0;
    size_t taken = 0;  // pictures the main thread has made into textures
    std::vector<std::thread> threads;

    void work() {
        for (;;) {
            size_t i = 0;
            {
                std::unique_lock lock(mutex);
                // Decoded pictures wait for the main thread; so that they never all exist at
                // once, the next file starts only while few are waiting.
                changed.wait(lock, [&] { return next >= paths.size() || next < taken + window; });
                if (next >= paths.size())
                    return;
                // Claimed under the lock, so no two workers get the same file.
                i = next++;
            }
            // Decoding runs unlocked; otherwise the workers would take turns and the main thread
            // would wait for them.
            Texture::Decoded d = Texture::decodeFile(paths[i], format, storeScale);
            {
                std::lock_guard lock(mutex);
                decoded[i] = std::move(d);
                done[i] = 1;
            }
            // Workers and take() wait on the same condition, so waking just one thread could miss
            // the one that can go on.
            changed.notify_all();
        }
    }
    // The next picture in order, waiting for it if `wait`; false when it is not there yet.
    bool take(Texture::Decoded& out, bool wait) {
        {
            std::unique_lock lock(mutex);
            // Needs an unfinished batch, or done[taken] would be past the end.
            if (!wait && !done[taken])
                return false;
            changed.wait(lock, [&] { return done[taken] != 0; });
            out = std::move(decoded[taken]);
            ++taken;
        }
        // Taking a picture moves the window on by one, which may let a waiting worker start.
        changed.notify_all();
        return true;
    }
    // Reads `taken` without the lock, which is fine on the thread that calls take(), the only
    // place that changes it.
    bool finished() const { return taken == paths.size(); }
    // Threads must be joined before the members they use go away, and destroying an unjoined
    // std::thread ends the program.
    ~Batch() {
        {
            std::lock_guard lock(mutex);
            next = paths.size();  // no new work; what runs ends
        }
        changed.notify_all();
        for (std::thread& t : threads)
            t.join();
    }
};

TextureCache::TextureCache() = default;
// Defined after Batch because destroying batches_ needs its full definition.
TextureCache::~TextureCache() = default;

void TextureCache::startBatch(const std::vector<std::string>& files) {
    std::vector<std::string> paths;
    for (const std::string& file : files) {
        if (textures_.count(file))
            continue;
        // Logs the one line when the file is missing.
        const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
        // Compared by full path, so two names for one file are decoded once.
        if (path.empty() || textures_.count(path) || isPending(path) ||
            std::find(paths.begin(), paths.end(), path) != paths.end())
            continue;
        paths.push_back(path);
    }
    if (paths.empty())
        return;
    auto batch = std::make_unique<Batch>();
    Renderer* renderer = Director::hasInstance() ? Director::getInstance()->getRenderer() : nullptr;
    batch->format = defaultFormat_;
    batch->storeScale = Texture::storeScaleFor(renderer);
    // hardware_concurrency() may return 0, hence the lower bound. Ten files on 8 cores get 4
    // workers and a window of 8; one file gets 1 and 2.
    const size_t workers =
        std::min<size_t>({paths.size(), std::max(1u, std::thread::hardware_concurrency()), 4});
    batch->window = 2 * workers;
    batch->decoded.resize(paths.size());
    batch->done.assign(paths.size(), 0);
    batch->paths = std::move(paths);
    // The Batch stays at its address when its unique_ptr moves into batches_, so the workers'
    // pointer remains good.
    Batch* b = batch.get();
    for (size_t i = 0; i < workers; ++i) {
        b->threads.emplace_back([b] {
            b->work();
            // SDL keeps error text per thread and frees it only for threads it started itself.
            SDL_TLSCleanup();
        });
    }
    batches_.push_back(std::move(batch));
}

bool TextureCache::isPending(const std::string& path) const {
    for (const auto& batch : batches_)
        for (size_t i = batch->taken; i < batch->paths.size(); ++i)
            if (batch->paths[i] == path)
                return true;
    return false;
}

// Without `wait` it takes at most one picture; with it, it empties all batches, or just the front
// one.
size_t TextureCache::makeTextures(bool wait, bool firstBatchOnly) {
    size_t made = 0;
    Renderer* renderer = Director::hasInstance() ? Director::getInstance()->getRenderer() : nullptr;
    while (!batches_.empty()) {
        Batch& batch = *batches_.front();
        while (!batch.finished()) {
            // Bound before take(), which advances `taken` to the next file.
            const std::string& path = batch.paths[batch.taken];
            Texture::Decoded d;
            if (!batch.take(d, wait))
                return made;
            // A failed picture is skipped, yet it has been taken, so the batch still moves on.
            if (RefPtr<Texture> texture = Texture::createWithDecoded(std::move(d), batch.format)) {
                if (renderer)
                    texture->uploadFor(*renderer);
                textures_[path] = std::move(texture);
                ++made;
            }
            if (!wait)
                return made;  // one upload a call keeps a frame short
        }
        batches_.erase(batches_.begin());
        if (firstBatchOnly)
            break;
    }
    return made;
}

void TextureCache::makeTexturesUpTo(const std::string& path) {
    // Batches finish in the order they were started; later ones go on decoding meanwhile.
    while (isPending(path))
        makeTextures(true, true);
}

// Counts distinct textures now available, including ones cached earlier, and also waits for
// background batches started before.
size_t TextureCache::addImages(const std::vector<std::string>& files) {
    startBatch(files);
    finishBackgroundImages();
    std::vector<const Texture*> found;
    for (const std::string& file : files) {
        const RefPtr<Texture> texture = getTextureForKey(file);
        if (texture && std::find(found.begin(), found.end(), texture.get()) == found.end())
            found.push_back(texture.get());
    }
    return found.size();
}

void TextureCache::addImagesInBackground(const std::vector<std::string>& files) {
    startBatch(files);
}

// Meant to be called repeatedly. A finished batch is removed by the call after its last picture:
// three ready pictures give false three times, then true.
bool TextureCache::uploadBackgroundImages() {
    makeTextures(false);
    return batches_.empty();
}

void TextureCache::finishBackgroundImages() {
    makeTextures(true);
}

// Waits for decodes in progress and discards pictures not yet taken; textures already made stay.
void TextureCache::stopBackgroundImages() {
    batches_.clear();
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
    // One reference is the cache's own. A texture entered under two keys has two, so it stays.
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
    // Summed in bytes before rounding down: two textures of 1800 bytes show 1 KiB each but 3 KiB
    // in total.
    out += std::to_string(entries.size()) + " textures, " + std::to_string(total / 1024) + " KiB\n";
    return out;
}

}  // namespace engine
