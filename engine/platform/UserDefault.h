#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Persistent settings: integers and strings by key, in one human-readable JSON file
// ("UserDefault.json") in FileUtils' writable path.
//
// Every set is on disk when it returns: the whole store goes to a temporary file, which is
// flushed to the device and renamed over the old file, and then the folder is flushed; a
// crash at any moment leaves either the old or the new file. A file that cannot be read as
// settings is moved aside (renamed with a ".damaged" suffix) for inspection, the defaults are
// used, and the next set writes a valid file again. Values of other kinds already in the file
// are kept as they are.
class UserDefault {
  public:
    static constexpr const char* kFileName = "UserDefault.json";

    static UserDefault* getInstance();
    // Drops the loaded store; the next getInstance() reads the file again.
    static void destroyInstance();

    // `defaultValue` when the key is missing or holds something that is not an integer of
    // this range (a string of digits counts as an integer).
    int getIntegerForKey(std::string_view key, int defaultValue = 0) const;
    void setIntegerForKey(std::string_view key, int value);
    // `defaultValue` when the key is missing; an integer value reads as its decimal text.
    std::string getStringForKey(std::string_view key, std::string_view defaultValue = {}) const;
    void setStringForKey(std::string_view key, std::string_view value);

    // Several values to be stored as one change. Collect them, then hand the batch to commit().
    class Batch {
      public:
        Batch& setInteger(std::string_view key, int value);
        Batch& setString(std::string_view key, std::string_view value);
        bool empty() const { return changes_.empty(); }

      private:
        friend class UserDefault;
        nlohmann::json changes_ = nlohmann::json::object();
    };
    // Stores every value of `batch` in one write: when it returns all of them are on disk, and
    // a crash at any moment leaves either all old values or all new ones, never a mix.
    void commit(const Batch& batch);

    void deleteValueForKey(std::string_view key);
    bool hasKey(std::string_view key) const;

    const std::string& getFilePath() const { return path_; }
    // False when the last write could not be made durable (logged); the value is still held
    // in memory for this run.
    bool lastWriteSucceeded() const { return lastWriteOk_; }

  private:
    explicit UserDefault(std::string folder);
    void load();
    void setAside(const char* why);
    void removeStaleTemporaries();
    bool write();

    std::string folder_;
    std::string path_;
    nlohmann::json values_ = nlohmann::json::object();
    bool lastWriteOk_ = true;
};

}  // namespace engine
