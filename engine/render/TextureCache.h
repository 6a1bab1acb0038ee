#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/Texture.h"

namespace engine {

// Textures by full path, so every sprite of one image shares one texture (and one batch).
// Names are resolved through FileUtils (asset root and search paths).
class TextureCache {
  public:
    static TextureCache* getInstance();
    // Drops every cached texture and the settings; the next getInstance() starts afresh.
    static void destroyInstance();

    // The cached texture of `file`, loading it on first use, stored as `store` says (a file
    // already cached keeps its store). Null, with one log line, when the file is missing or
    // not an image.
    RefPtr<Texture> addImage(std::string_view file,
                             Texture::Store store = Texture::Store::ScreenSize);
    // addImage for each of `files`, with the decoding spread over worker threads; textures
    // are made, and uploaded to the director's renderer if there is one, on the calling, main
    // thread, in order, as their pictures arrive. Only a few decoded pictures wait at any
    // time, so memory stays bounded however many files are given. Missing and damaged files
    // are logged as addImage logs them. Returns how many of `files` are cached afterwards.
    size_t addImages(const std::vector<std::string>& files);
    // The same, returning at once: the files are decoded on worker threads while the caller
    // goes on, and become textures on the main thread in uploadBackgroundImages() (one per
    // call, so a frame stays short), in finishBackgroundImages(), or as soon as addImage()
    // asks for one of them (which waits for it and for those given before it).
    void addImagesInBackground(const std::vector<std::string>& files);
    // Main thread. Makes the next decoded picture a texture, if one is ready; true when no
    // file given to addImagesInBackground is left.
    bool uploadBackgroundImages();
    // Main thread. Waits for every file given to addImagesInBackground and makes its texture.
    void finishBackgroundImages();
    // Drops what addImagesInBackground has not made into textures yet, once the decodes under
    // way have ended (a program quitting early). Main thread.
    void stopBackgroundImages();
    // Puts a texture made elsewhere (from pixels, say) under `key`, replacing any other.
    void addTexture(std::string_view key, RefPtr<Texture> texture);
    // Already loaded under that name or full path; never loads and never logs.
    RefPtr<Texture> getTextureForKey(std::string_view file) const;

    void removeTexture(const Texture* texture);
    void removeTextureForKey(std::string_view file);
    // Drops textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

    // The storage format of textures loaded from now on (RGBA8888 until changed).
    void setDefaultPixelFormat(Texture::PixelFormat format) { defaultFormat_ = format; }
    Texture::PixelFormat getDefaultPixelFormat() const { return defaultFormat_; }

    // One line per texture (key, pixel size and stored size, format, references) and a total
    // of what the stores take, for debugging.
    std::string getCachedTextureInfo() const;

  private:
    struct Batch;
    TextureCache();
    ~TextureCache();
    std::string keyFor(std::string_view file) const;
    // Resolves `files` and starts decoding those neither cached nor pending.
    void startBatch(const std::vector<std::string>& files);
    bool isPending(const std::string& path) const;
    // Textures of decoded pictures, in order: all of them (of the first batch only, if asked)
    // if `wait`, else at most one that is ready.
    size_t makeTextures(bool wait, bool firstBatchOnly = false);
    void makeTexturesUpTo(const std::string& path);

    std::vector<std::unique_ptr<Batch>> batches_;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    Texture::PixelFormat defaultFormat_ = Texture::PixelFormat::RGBA8888;
};

}  // namespace engine
