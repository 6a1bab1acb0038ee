#include "engine/platform/UserDefault.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

UserDefault* g_userDefault = nullptr;

constexpr const char* kTempMarker = ".tmp-";
constexpr const char* kDamagedSuffix = ".damaged";
// Settings are flat; values of other kinds are kept, but none is nested this deep.
constexpr int kMaxNesting = 64;

bool readFile(const std::string& path, std::string& out, bool& missing) {
    out.clear();
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        return false;
    }
    char buffer[1 << 14];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
    ::close(fd);
    return ok;
}

bool fileExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::optional<int> parseInteger(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    if (!g_userDefault)
        g_userDefault = new UserDefault(FileUtils::getInstance()->getWritablePath());
    return g_userDefault;
}

void UserDefault::destroyInstance() {
    delete g_userDefault;
    g_userDefault = nullptr;
}

UserDefault::UserDefault(std::string folder) : folder_(std::move(folder)) {
    if (folder_.empty())
        folder_ = "./";
    if (folder_.back() != '/')
        folder_ += '/';
    path_ = folder_ + kFileName;
    removeStaleTemporaries();
    load();
}

void UserDefault::load() {
    values_ = nlohmann::json::object();
    std::string text;
    bool missing = false;
    if (!readFile(path_, text, missing)) {
        // Keep an unreadable file out of the way too: the next write would replace it.
        if (!missing)
            setAside(std::strerror(errno));
        return;
    }
    // The document reader takes a NUL after a value as the end of the text.
    if (text.find('\0') != std::string::npos) {
        setAside("it holds a NUL byte");
        return;
    }
    // Reading is iterative at any depth, but writing back recurses: a file nested 100,000
    // deep would overflow the stack on every later write.
    int deepest = 0;
    nlohmann::json parsed = nlohmann::json::parse(
        text,
        [&deepest](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            deepest = std::max(deepest, depth);
            return true;
        },
        false);
    if (parsed.is_discarded()) {
        setAside("it is not valid JSON");
        return;
    }
    if (deepest > kMaxNesting) {
        setAside("it is nested more than 64 deep");
        return;
    }
    if (!parsed.is_object()) {
        setAside("it does not hold an object of settings");
        return;
    }
    values_ = std::move(parsed);
}

void UserDefault::setAside(const char* why) {
    std::string target = path_ + kDamagedSuffix;
    for (int n = 1; fileExists(target) && n < 1000; ++n) {
        target = path_ + kDamagedSuffix + "." + std::to_string(n);
    }
    if (::rename(path_.c_str(), target.c_str()) == 0) {
        syncFolder(folder_);
        ENGINE_LOGE("UserDefault: \"%s\" is damaged (%s); kept as \"%s\", using defaults",
                    path_.c_str(), why, target.c_str());
    } else {
        ENGINE_LOGE(
            "UserDefault: \"%s\" is damaged (%s) and cannot be moved aside: %s; using "
            "defaults",
            path_.c_str(), why, std::strerror(errno));
    }
}

// A writer killed between creating its temporary file and renaming it leaves the file behind.
// Temporaries carry the writer's process id; those of dead processes are removed.
void UserDefault::removeStaleTemporaries() {
    DIR* dir = ::opendir(folder_.c_str());
    if (!dir)
        return;
    const std::string prefix = std::string(kFileName) + kTempMarker;
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name.substr(0, prefix.size()) != prefix)
            continue;
        int pid = 0;
        std::string_view idText = name.substr(prefix.size());
        auto [ptr, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), pid);
        if (ec != std::errc() || pid <= 0)
            continue;
        if (pid == ::getpid() || ::kill(pid, 0) != 0)
            stale.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : stale)
        ::unlink((folder_ + name).c_str());
}

bool UserDefault::write() {
    // Invalid UTF-8 in a value must not stop the write; such bytes are replaced.
    const std::string text =
        values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string temp = path_ + kTempMarker + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        ENGINE_LOGE("UserDefault: cannot create \"%s\": %s", temp.c_str(), std::strerror(errno));
        return lastWriteOk_ = false;
    }
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!written) {
        ENGINE_LOGE("UserDefault: cannot write \"%s\": %s", temp.c_str(),
                    std::strerror(savedErrno));
        ::unlink(temp.c_str());
        return lastWriteOk_ = false;
    }
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        ENGINE_LOGE("UserDefault: cannot replace \"%s\": %s", path_.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return lastWriteOk_ = false;
    }
    if (!syncFolder(folder_)) {
        ENGINE_LOGE("UserDefault: cannot flush the folder \"%s\": %s", folder_.c_str(),
                    std::strerror(errno));
        return lastWriteOk_ = false;
    }
    return lastWriteOk_ = true;
}

int UserDefault::getIntegerForKey(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return defaultValue;
    if (it->is_number_integer()) {
        if (it->is_number_unsigned()) {
            const auto v = it->get<uint64_t>();
            return v <= static_cast<uint64_t>(INT_MAX) ? static_cast<int>(v) : defaultValue;
        }
        const auto v = it->get<int64_t>();
        return v >= INT_MIN && v <= INT_MAX ? static_cast<int>(v) : defaultValue;
    }
    if (it->is_string())
        return parseInteger(it->get_ref<const std::string&>()).value_or(defaultValue);
    return defaultValue;
}

void UserDefault::setIntegerForKey(std::string_view key, int value) {
    values_[std::string(key)] = value;
    write();
}

std::string UserDefault::getStringForKey(std::string_view key,
                                         std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return std::string(defaultValue);
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_number_integer())
        return it->dump();
    return std::string(defaultValue);
}

void UserDefault::setStringForKey(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    write();
}

UserDefault::Batch& UserDefault::Batch::setInteger(std::string_view key, int value) {
    changes_[std::string(key)] = value;
    return *this;
}

UserDefault::Batch& UserDefault::Batch::setString(std::string_view key, std::string_view value) {
    changes_[std::string(key)] = std::string(value);
    return *this;
}

void UserDefault::commit(const Batch& batch) {
    if (batch.empty())
        return;
    for (const auto& [key, value] : batch.changes_.items())
        values_[key] = value;
    write();
}

void UserDefault::deleteValueForKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end())
        return;
    values_.erase(it);
    write();
}

bool UserDefault::hasKey(std::string_view key) const {
    return values_.contains(key);
}

}  // namespace engine
