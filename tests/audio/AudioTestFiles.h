#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace audio_test {

// Selects SDL's dummy audio driver while it lives: a device that opens and plays into nothing,
// so tests hear nothing and need no sound card.
class DummyAudioDriver {
  public:
    DummyAudioDriver() {
        if (const char* previous = std::getenv("SDL_AUDIODRIVER")) {
            had_ = true;
            previous_ = previous;
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    ~DummyAudioDriver() {
        if (had_)
            setenv("SDL_AUDIODRIVER", previous_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    DummyAudioDriver(const DummyAudioDriver&) = delete;
    DummyAudioDriver& operator=(const DummyAudioDriver&) = delete;

  private:
    bool had_ = false;
    std::string previous_;
};

// Selects SDL's disk audio driver while it lives: the mixer's output, exactly as a device would
// get it and paced in real time, is written to `file`.
class DiskAudioDriver {
  public:
    explicit DiskAudioDriver(const std::string& file) {
        save("SDL_AUDIODRIVER", driver_);
        save("SDL_DISKAUDIOFILE", file_);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    ~DiskAudioDriver() {
        restore("SDL_AUDIODRIVER", driver_);
        restore("SDL_DISKAUDIOFILE", file_);
    }
    DiskAudioDriver(const DiskAudioDriver&) = delete;
    DiskAudioDriver& operator=(const DiskAudioDriver&) = delete;

  private:
    struct Saved {
        bool had = false;
        std::string value;
    };
    static void save(const char* name, Saved& saved) {
        if (const char* v = std::getenv(name)) {
            saved.had = true;
            saved.value = v;
        }
    }
    static void restore(const char* name, const Saved& saved) {
        if (saved.had)
            setenv(name, saved.value.c_str(), 1);
        else
            unsetenv(name);
    }
    Saved driver_;
    Saved file_;
};

// A fresh folder for sound files, removed with the object.
class SoundFolder {
  public:
    SoundFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "starpop-audio-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~SoundFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

    const std::string& path() const { return path_; }

    // A real 16-bit mono PCM WAV file: a quiet tone of `seconds`.
    void writeTone(const std::string& name, double seconds) const {
        constexpr uint32_t kRate = 22050;
        const auto frames = static_cast<uint32_t>(seconds * kRate);
        std::vector<int16_t> samples(frames);
        for (uint32_t i = 0; i < frames; ++i)
            samples[i] = static_cast<int16_t>(3000 * std::sin(2 * 3.14159265 * 440 * i / kRate));
        const uint32_t dataBytes = frames * 2;
        std::ofstream out(file(name), std::ios::binary);
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        u32(36 + dataBytes);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(kRate);
        u32(kRate * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(dataBytes);
        out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
    }

    // Bytes that no decoder takes for sound.
    void writeGarbage(const std::string& name) const {
        std::ofstream out(file(name), std::ios::binary);
        out << "OggS this is not a sound file at all";
    }

    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

}  // namespace audio_test
