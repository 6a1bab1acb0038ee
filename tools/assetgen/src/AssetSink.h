// Collects the files that the generator groups produce, in memory, from several threads.
// Nothing is written to disk until writeAll(); paths are relative to the asset folder and use '/'.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace assetgen {

using Bytes = std::vector<std::uint8_t>;

class AssetSink {
  public:
    // Adds one file. Adding the same path twice is a generator bug and aborts the run.
    void add(const std::string& path, Bytes bytes);
    void addText(const std::string& path, const std::string& text);

    bool has(const std::string& path) const;
    const Bytes* find(const std::string& path) const;
    std::vector<std::string> paths() const;  // sorted
    std::size_t totalBytes() const;

    // Writes every file under dir (creating folders). Returns false and prints on failure.
    bool writeAll(const std::string& dir) const;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, Bytes> files_;
};

bool writeFile(const std::string& path, const Bytes& bytes);

}  // namespace assetgen
