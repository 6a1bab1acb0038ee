#include "AssetSink.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace assetgen {

void AssetSink::add(const std::string& path, Bytes bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (files_.count(path) != 0) {
        std::fprintf(stderr, "assetgen: %s generated twice\n", path.c_str());
        std::abort();
    }
    files_.emplace(path, std::move(bytes));
}

void AssetSink::addText(const std::string& path, const std::string& text) {
    add(path, Bytes(text.begin(), text.end()));
}

bool AssetSink::has(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return files_.count(path) != 0;
}

const Bytes* AssetSink::find(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = files_.find(path);
    return it == files_.end() ? nullptr : &it->second;
}

std::vector<std::string> AssetSink::paths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    out.reserve(files_.size());
    for (const auto& [path, bytes] : files_) {
        out.push_back(path);
    }
    return out;
}

std::size_t AssetSink::totalBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t total = 0;
    for (const auto& [path, bytes] : files_) {
        total += bytes.size();
    }
    return total;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) {
        std::filesystem::create_directories(p.parent_path(), ec);
    }
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool AssetSink::writeAll(const std::string& dir) const {
    std::lock_guard<std::mutex> lock(mutex_);
    bool ok = true;
    for (const auto& [path, bytes] : files_) {
        ok = writeFile(dir + "/" + path, bytes) && ok;
    }
    return ok;
}

}  // namespace assetgen
