#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Finds and reads asset files. Assets live under one root folder; a bare name is looked up as
// root/name, then root/searchPath/name for each search path in the order they were added.
// Absolute names are used as they are. Relative names and search paths may not climb out of
// the root: any ".." component is refused.
//
// A file that cannot be found or read gives an empty result and exactly one log line.
//
// On Android the game's assets are inside the app package: with an empty root, relative names
// are read from the package's assets (through SDL), absolute ones from the file system.
class FileUtils {
  public:
    static FileUtils* getInstance();
    // Forgets the root, search paths and writable path; tests start from a clean state.
    static void destroyInstance();

    void setAssetRoot(std::string_view root);
    const std::string& getAssetRoot() const { return root_; }

    // Appended after the paths already there (relative to the root, or absolute).
    void addSearchPath(std::string_view path);
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Empty when the file is not found (logged).
    std::string fullPathForFilename(std::string_view filename) const;
    // A quiet check: never logs.
    bool isFileExist(std::string_view filename) const;
    std::string getStringFromFile(std::string_view filename) const;
    std::vector<uint8_t> getDataFromFile(std::string_view filename) const;

    // The per-user folder for settings and other files the game writes; ends with '/'.
    // Chosen in this order: setWritablePath, the environment variable named by
    // setWritablePathVariable (when set and not empty), the platform's per-user data folder
    // for the application name. Created when missing.
    std::string getWritablePath() const;
    void setWritablePath(std::string_view path);
    // The game's own environment variable for its data folder; none by default.
    void setWritablePathVariable(std::string_view name);
    // Names the per-user data folder (organisation and application) when no path is set.
    void setApplicationName(std::string_view organisation, std::string_view application);

    // The folder holding the running executable, ending with '/'; empty where the program has
    // no folder of its own (Android, whose files are inside the app package) or it cannot be
    // told.
    static std::string getProgramFolder();

    // True when `name` has a ".." component (it would climb out of its folder).
    static bool escapesRoot(std::string_view name);
    static bool isAbsolutePath(std::string_view path);

  private:
    FileUtils() = default;
    // Empty when not found; never logs.
    std::string resolve(std::string_view filename) const;
    bool readWhole(std::string_view filename, std::string& out) const;
    // Whether a resolved path names a readable file (a package asset on Android).
    static bool isReadableFile(const std::string& path);
    void ensureWritableFolder() const;

    std::string root_;
    std::vector<std::string> searchPaths_;
    mutable std::string writablePath_;
    std::string writablePathVariable_;
    std::string organisation_ = "Starpop";
    std::string application_ = "Starpop";
};

}  // namespace engine
