#include "engine/platform/FileUtils.h"

#include <SDL.h>
#ifdef __ANDROID__
#include <SDL_system.h>
#endif
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

FileUtils* g_fileUtils = nullptr;

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '/')
        out += '/';
    out += name;
    return out;
}

std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// mkdir -p; true when the folder exists afterwards.
bool makeFolders(const std::string& path) {
    if (path.empty())
        return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty())
            continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!g_fileUtils)
        g_fileUtils = new FileUtils();
    return g_fileUtils;
}

void FileUtils::destroyInstance() {
    delete g_fileUtils;
    g_fileUtils = nullptr;
}

bool FileUtils::isAbsolutePath(std::string_view path) {
    return !path.empty() && path[0] == '/';
}

bool FileUtils::escapesRoot(std::string_view name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

void FileUtils::setAssetRoot(std::string_view root) {
    // Full paths handed out are taken back as they are (a skeleton's atlas, a sheet's image);
    // a relative root would make them relative, and the root would then be put in front twice.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(root), ec);
    root_ = ec || root.empty() ? std::string(root) : absolute.lexically_normal().string();
}

void FileUtils::addSearchPath(std::string_view path) {
    if (!isAbsolutePath(path) && escapesRoot(path)) {
        ENGINE_LOGW("FileUtils: search path \"%.*s\" refused: it leaves the asset folder",
                    static_cast<int>(path.size()), path.data());
        return;
    }
    searchPaths_.emplace_back(path);
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_.clear();
    for (const std::string& p : paths)
        addSearchPath(p);
}

std::string FileUtils::resolve(std::string_view filename) const {
    if (filename.empty())
        return {};
    if (isAbsolutePath(filename)) {
        std::string path(filename);
        return isRegularFile(path) ? path : std::string();
    }
    if (escapesRoot(filename))
        return {};
    std::string candidate = joinPath(root_, filename);
    if (isReadableFile(candidate))
        return candidate;
    for (const std::string& sp : searchPaths_) {
        candidate =
            isAbsolutePath(sp) ? joinPath(sp, filename) : joinPath(joinPath(root_, sp), filename);
        if (isReadableFile(candidate))
            return candidate;
    }
    return {};
}

std::string FileUtils::fullPathForFilename(std::string_view filename) const {
    std::string path = resolve(filename);
    if (path.empty()) {
        if (!isAbsolutePath(filename) && escapesRoot(filename)) {
            ENGINE_LOGW("FileUtils: \"%.*s\" refused: it leaves the asset folder",
                        static_cast<int>(filename.size()), filename.data());
        } else {
            ENGINE_LOGW("FileUtils: \"%.*s\" not found under \"%s\"",
                        static_cast<int>(filename.size()), filename.data(), root_.c_str());
        }
    }
    return path;
}

bool FileUtils::isFileExist(std::string_view filename) const {
    return !resolve(filename).empty();
}

#ifdef __ANDROID__

bool FileUtils::isReadableFile(const std::string& path) {
    if (isAbsolutePath(path))
        return isRegularFile(path);
    // A relative path names an asset of the app package; SDL reads those, stat cannot.
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw)
        return false;
    SDL_RWclose(rw);
    return true;
}

bool FileUtils::readWhole(std::string_view filename, std::string& out) const {
    out.clear();
    const std::string path = fullPathForFilename(filename);
    if (path.empty())
        return false;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        ENGINE_LOGW("FileUtils: cannot open \"%s\": %s", path.c_str(), SDL_GetError());
        return false;
    }
    char buffer[1 << 16];
    size_t n;
    while ((n = SDL_RWread(rw, buffer, 1, sizeof buffer)) > 0)
        out.append(buffer, n);
    // A read error looks like the end of the file; the size tells them apart.
    const Sint64 size = SDL_RWsize(rw);
    SDL_RWclose(rw);
    if (size >= 0 && static_cast<Sint64>(out.size()) != size) {
        ENGINE_LOGW("FileUtils: error reading \"%s\": %s", path.c_str(), SDL_GetError());
        out.clear();
        return false;
    }
    return true;
}

std::string FileUtils::getProgramFolder() {
    return {};
}

#else

bool FileUtils::isReadableFile(const std::string& path) {
    return isRegularFile(path);
}

std::string FileUtils::getProgramFolder() {
    char* base = SDL_GetBasePath();
    if (!base)
        return {};
    std::string folder = withTrailingSlash(base);
    SDL_free(base);
    return folder;
}

bool FileUtils::readWhole(std::string_view filename, std::string& out) const {
    out.clear();
    const std::string path = fullPathForFilename(filename);
    if (path.empty())
        return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        ENGINE_LOGW("FileUtils: cannot open \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        ENGINE_LOGW("FileUtils: error reading \"%s\"", path.c_str());
        out.clear();
        return false;
    }
    return true;
}

#endif

std::string FileUtils::getStringFromFile(std::string_view filename) const {
    std::string text;
    readWhole(filename, text);
    return text;
}

std::vector<uint8_t> FileUtils::getDataFromFile(std::string_view filename) const {
    std::string bytes;
    if (!readWhole(filename, bytes))
        return {};
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void FileUtils::setWritablePath(std::string_view path) {
    writablePath_ = withTrailingSlash(std::string(path));
    ensureWritableFolder();
}

void FileUtils::ensureWritableFolder() const {
    if (makeFolders(writablePath_.substr(0, writablePath_.size() - 1)))
        return;
    ENGINE_LOGE("FileUtils: cannot create the data folder \"%s\": %s", writablePath_.c_str(),
                std::strerror(errno));
}

void FileUtils::setWritablePathVariable(std::string_view name) {
    writablePathVariable_ = std::string(name);
}

void FileUtils::setApplicationName(std::string_view organisation, std::string_view application) {
    organisation_ = std::string(organisation);
    application_ = std::string(application);
}

std::string FileUtils::getWritablePath() const {
    if (writablePath_.empty()) {
        const char* env =
            writablePathVariable_.empty() ? nullptr : std::getenv(writablePathVariable_.c_str());
        if (env && *env) {
            writablePath_ = withTrailingSlash(env);
#ifdef __ANDROID__
        } else if (const char* internal = SDL_AndroidGetInternalStoragePath()) {
            // The app's own internal storage: private to it, kept until it is uninstalled.
            writablePath_ = withTrailingSlash(internal);
#endif
        } else if (char* pref = SDL_GetPrefPath(organisation_.c_str(), application_.c_str())) {
            writablePath_ = withTrailingSlash(pref);
            SDL_free(pref);
        } else {
            ENGINE_LOGE("FileUtils: no per-user data folder (%s); using the current folder",
                        SDL_GetError());
            writablePath_ = "./";
        }
        ensureWritableFolder();
    }
    return writablePath_;
}

}  // namespace engine
