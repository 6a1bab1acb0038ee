// soundcheck: measures the game's sound files and records its loudest moments through SDL's
// disk audio driver, so a change to the sounds or the mixer can be judged by figures.
//
//   soundcheck files DIR...        loudness, peak, DC, tail, speaker loss and centroid of every
//                                  sound file in each asset folder, side by side
//   soundcheck record DIR [--plain] the loud moments over the music, recorded; --plain plays them
//                                  as a bare mixer does (every request a full-volume channel,
//                                  the music at full volume) instead of through the engine
//   soundcheck compare OLD NEW     both, in one run: OLD's files played bare, NEW's through the
//                                  engine, and the two crossed the other way
#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LoudMoments.h"
#include "SoundMeter.h"
#include "app/SoundManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

using soundcheck::Sound;

constexpr int kRate = 44100;

std::vector<std::string> soundFiles() {
    std::vector<std::string> files;
    for (int id = SoundManager::kFirstSoundId; id <= SoundManager::kLastSoundId; ++id)
        files.emplace_back(SoundManager::fileForSound(id));
    files.emplace_back(SoundManager::kMusicFile);
    return files;
}

void quietEngineLog() {
    engine::setLogSink(
        [](engine::LogLevel level, const char* line, void*) {
            if (level >= engine::LogLevel::Warning)
                std::fprintf(stderr, "%s\n", line);
        },
        nullptr);
}

// Decodes every file as the game's mixer does (44.1 kHz 16-bit stereo: a mono effect is heard
// on both speakers), through SDL's dummy audio device.
class Decoder {
  public:
    Decoder() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ok_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        Mix_Init(MIX_INIT_OGG);
        ok_ = ok_ && Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) == 0;
    }
    ~Decoder() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    bool decode(const std::string& path, Sound& out) const {
        if (!ok_)
            return false;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk)
            return false;
        const auto* s = reinterpret_cast<const Sint16*>(chunk->abuf);
        out.rate = kRate;
        out.channels = 2;
        out.samples.resize(chunk->alen / 2);
        for (std::size_t i = 0; i < out.samples.size(); ++i)
            out.samples[i] = static_cast<float>(s[i] / 32768.0);
        Mix_FreeChunk(chunk);
        return true;
    }

  private:
    bool ok_ = false;
};

struct FileFigures {
    bool ok = false;
    double lufs = 0, peak = 0, dc = 0, tail = 0, speakerLoss = 0, centroid = 0;
};

FileFigures measureFile(const Decoder& decoder, const std::string& path) {
    FileFigures f;
    Sound s;
    if (!decoder.decode(path, s))
        return f;
    f.ok = true;
    f.lufs = soundcheck::integratedLoudness(s);
    f.peak = soundcheck::peakDb(s);
    f.dc = soundcheck::dcOffset(s);
    f.tail = soundcheck::tailDb(s);
    f.speakerLoss = soundcheck::phoneSpeakerLossDb(s);
    f.centroid = soundcheck::spectralCentroidHz(s);
    return f;
}

void printFiles(const std::vector<std::string>& dirs) {
    std::map<std::string, std::vector<FileFigures>> figures;
    {
        Decoder decoder;
        for (const std::string& file : soundFiles()) {
            for (const std::string& dir : dirs)
                figures[file].push_back(measureFile(decoder, dir + "/" + file));
        }
    }
    std::printf("Sound files (decoded as played: 44.1 kHz stereo). Columns per folder:");
    for (std::size_t i = 0; i < dirs.size(); ++i)
        std::printf(" [%zu] %s", i + 1, dirs[i].c_str());
    std::printf("\n\n");
    struct Column {
        const char* name;
        int decimals;
        bool sign;
        double FileFigures::*field;
    };
    const Column columns[] = {
        {"LUFS", 1, false, &FileFigures::lufs},
        {"peak dBFS", 1, false, &FileFigures::peak},
        {"DC", 4, true, &FileFigures::dc},
        {"tail dB", 1, false, &FileFigures::tail},
        {"400 Hz HP loss dB", 1, false, &FileFigures::speakerLoss},
        {"centroid Hz", 0, false, &FileFigures::centroid},
    };
    std::printf("| file |");
    for (const Column& c : columns) {
        for (std::size_t i = 0; i < dirs.size(); ++i)
            std::printf(" %s [%zu] |", c.name, i + 1);
    }
    std::printf("\n|---|");
    for (std::size_t k = 0; k < std::size(columns) * dirs.size(); ++k)
        std::printf("---:|");
    std::printf("\n");
    for (const std::string& file : soundFiles()) {
        const auto& f = figures[file];
        std::printf("| %s |", std::filesystem::path(file).filename().c_str());
        for (const Column& c : columns) {
            for (const FileFigures& one : f) {
                if (!one.ok) {
                    std::printf(" missing |");
                    continue;
                }
                if (c.sign)
                    std::printf(" %+.*f |", c.decimals, one.*c.field);
                else
                    std::printf(" %.*f |", c.decimals, one.*c.field);
            }
        }
        std::printf("\n");
    }
    std::printf("\n");
}

// Something that plays the game's sounds: the engine as the game uses it, or a bare mixer.
class Player {
  public:
    virtual ~Player() = default;
    virtual bool open(const std::string& assets) = 0;
    virtual void play(int soundId) = 0;
    virtual void startMusic() = 0;
    virtual void stopMusic() = 0;
    virtual void close() = 0;
    virtual double musicVolume() const = 0;
};

class EnginePlayer : public Player {
  public:
    bool open(const std::string& assets) override {
        engine::FileUtils::getInstance()->setAssetRoot(assets);
        engine::AudioEngine* audio = engine::AudioEngine::getInstance();
        if (!audio->isDeviceOpen())
            return false;
        SoundManager::PreloadAllSoundEffets();
        return true;
    }
    void play(int soundId) override { sounds_.PlaySound(soundId); }
    void startMusic() override { sounds_.playBgmusic(true); }
    void stopMusic() override { sounds_.playBgmusic(false); }
    void close() override {
        engine::AudioEngine::destroyInstance();
        engine::FileUtils::destroyInstance();
    }
    double musicVolume() const override { return SoundManager::kMusicVolume; }

  private:
    SoundManager sounds_;
};

// What a mixer does with no care for level: each request a new channel at full volume, the
// music at full volume, halted when it stops.
class PlainPlayer : public Player {
  public:
    bool open(const std::string& assets) override {
        assets_ = assets;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0)
            return false;
        Mix_AllocateChannels(32);
        for (int id = SoundManager::kFirstSoundId; id <= SoundManager::kLastSoundId; ++id)
            chunks_[id] = Mix_LoadWAV((assets + "/" + SoundManager::fileForSound(id)).c_str());
        music_ = Mix_LoadMUS((assets + "/" + SoundManager::kMusicFile).c_str());
        return true;
    }
    void play(int soundId) override {
        Mix_Chunk* chunk = chunks_[soundId];
        if (!chunk)
            return;
        const int channel = Mix_PlayChannel(-1, chunk, 0);
        if (channel >= 0)
            Mix_Volume(channel, MIX_MAX_VOLUME);
    }
    void startMusic() override {
        if (!music_)
            return;
        Mix_VolumeMusic(MIX_MAX_VOLUME);
        Mix_PlayMusic(music_, -1);
    }
    void stopMusic() override { Mix_HaltMusic(); }
    void close() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [id, chunk] : chunks_) {
            if (chunk)
                Mix_FreeChunk(chunk);
        }
        chunks_.clear();
        if (music_)
            Mix_FreeMusic(music_);
        music_ = nullptr;
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    double musicVolume() const override { return 1.0; }

  private:
    std::string assets_;
    std::map<int, Mix_Chunk*> chunks_;
    Mix_Music* music_ = nullptr;
};

struct Recording {
    bool ok = false;
    std::vector<Sint16> samples;  // interleaved stereo
};

void sleepSeconds(double s) {
    std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

// Opens the player on SDL's disk driver, runs `script` and returns what the device played.
template <typename Script>
Recording record(Player& player, const std::string& assets, Script script) {
    Recording r;
    const std::string raw = (std::filesystem::temp_directory_path() /
                             ("soundcheck-" + std::to_string(getpid()) + ".raw"))
                                .string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    if (!player.open(assets)) {
        player.close();
        return r;
    }
    script(player);
    player.close();
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(raw);
    r.samples.resize(bytes.size() / 2);
    std::memcpy(r.samples.data(), bytes.data(), r.samples.size() * 2);
    r.ok = true;
    return r;
}

void playMoment(Player& player, const soundcheck::Moment& m) {
    player.startMusic();
    sleepSeconds(soundcheck::kMusicLeadSeconds);
    const auto start = std::chrono::steady_clock::now();
    for (const soundcheck::Cue& cue : m.cues) {
        std::this_thread::sleep_until(start + std::chrono::duration<double>(cue.frame / 60.0));
        for (int i = 0; i < cue.count; ++i)
            player.play(static_cast<int>(cue.sound));
    }
    std::this_thread::sleep_until(start + std::chrono::duration<double>(m.seconds));
}

struct MomentFigures {
    bool ok = false;
    double peakDb = 0;
    double msAtLimit = 0;
};

MomentFigures measure(const Recording& r) {
    MomentFigures f;
    if (!r.ok || r.samples.empty())
        return f;
    f.ok = true;
    int peak = 0;
    std::size_t framesAtLimit = 0;
    for (std::size_t i = 0; i + 1 < r.samples.size(); i += 2) {
        const int a = std::max(std::abs(static_cast<int>(r.samples[i])),
                               std::abs(static_cast<int>(r.samples[i + 1])));
        peak = std::max(peak, a);
        if (a >= 32767)
            ++framesAtLimit;
    }
    f.peakDb = peak > 0 ? 20.0 * std::log10(peak / 32768.0) : soundcheck::kSilentDb;
    f.msAtLimit = 1000.0 * static_cast<double>(framesAtLimit) / kRate;
    return f;
}

// The music stopping: how far under the music the last 10 ms before silence are (a halt
// leaves them at the music's level, a fade far below).
double stopDrop(const Recording& r) {
    const std::size_t window = kRate / 100;
    const std::size_t frames = r.samples.size() / 2;
    auto power = [&](std::size_t from) {
        double sum = 0;
        for (std::size_t i = from; i < from + window && i < frames; ++i) {
            const double a = r.samples[2 * i] / 32768.0;
            const double b = r.samples[2 * i + 1] / 32768.0;
            sum += a * a + b * b;
        }
        return sum / static_cast<double>(window);
    };
    std::size_t end = frames;
    while (end > 0 && std::abs(r.samples[2 * (end - 1)]) < 8 &&
           std::abs(r.samples[2 * end - 1]) < 8)
        --end;
    if (end < 60 * window)
        return 0;
    double loudest = 0;
    for (std::size_t from = end - 60 * window; from + window <= end - 10 * window; from += window)
        loudest = std::max(loudest, power(from));
    const double last = power(end - window);
    if (loudest <= 0 || last <= 0)
        return 0;
    return 10.0 * std::log10(loudest / last);
}

struct Run {
    std::string label;
    std::string assets;
    bool plain;
};

void printRecordings(const std::vector<Run>& runs) {
    const std::vector<soundcheck::Moment> moments = soundcheck::loudMoments();
    std::vector<std::vector<MomentFigures>> figures(moments.size());
    std::vector<double> drops;
    std::vector<double> musicUnderPop;
    for (const Run& run : runs) {
        std::unique_ptr<Player> player;
        if (run.plain)
            player = std::make_unique<PlainPlayer>();
        else
            player = std::make_unique<EnginePlayer>();
        for (std::size_t m = 0; m < moments.size(); ++m) {
            const Recording r =
                record(*player, run.assets, [&](Player& p) { playMoment(p, moments[m]); });
            figures[m].push_back(measure(r));
        }
        const Recording stop = record(*player, run.assets, [](Player& p) {
            p.startMusic();
            sleepSeconds(1.2);
            p.stopMusic();
            sleepSeconds(0.8);
        });
        drops.push_back(stop.ok ? stopDrop(stop) : 0);
        Decoder decoder;
        Sound music, pop;
        const bool ok =
            decoder.decode(run.assets + "/" + SoundManager::kMusicFile, music) &&
            decoder.decode(
                run.assets + "/" + SoundManager::fileForSound(static_cast<int>(SoundId::Pop)), pop);
        musicUnderPop.push_back(ok ? soundcheck::integratedLoudness(pop) -
                                         (soundcheck::integratedLoudness(music) +
                                          20.0 * std::log10(player->musicVolume()))
                                   : 0);
    }
    std::printf("Loud moments over the music, recorded through SDL's disk driver:\n\n");
    std::printf("| moment |");
    for (const Run& run : runs)
        std::printf(" peak dBFS (%s) |", run.label.c_str());
    for (const Run& run : runs)
        std::printf(" ms at full scale (%s) |", run.label.c_str());
    std::printf("\n|---|");
    for (std::size_t k = 0; k < 2 * runs.size(); ++k)
        std::printf("---:|");
    std::printf("\n");
    for (std::size_t m = 0; m < moments.size(); ++m) {
        std::printf("| %s |", moments[m].name);
        for (const MomentFigures& f : figures[m])
            f.ok ? std::printf(" %6.2f |", f.peakDb) : std::printf(" no device |");
        for (const MomentFigures& f : figures[m])
            f.ok ? std::printf(" %5.1f |", f.msAtLimit) : std::printf(" no device |");
        std::printf("\n");
    }
    std::printf("| music stop: last 10 ms before silence, dB under the music |");
    for (double d : drops)
        std::printf(" %5.1f |", d);
    for (std::size_t k = 0; k < runs.size(); ++k)
        std::printf(" |");
    std::printf("\n| music in play, dB under the pop |");
    for (double d : musicUnderPop)
        std::printf(" %5.1f |", d);
    for (std::size_t k = 0; k < runs.size(); ++k)
        std::printf(" |");
    std::printf("\n\n");
}

int usage() {
    std::fprintf(stderr,
                 "usage: soundcheck files DIR...\n"
                 "       soundcheck record DIR [--plain]\n"
                 "       soundcheck compare OLD NEW\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    quietEngineLog();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "files") {
        printFiles({args.begin() + 1, args.end()});
        return 0;
    }
    if ((args.size() == 2 || args.size() == 3) && args[0] == "record") {
        const bool plain = args.size() == 3 && args[2] == "--plain";
        if (args.size() == 3 && !plain)
            return usage();
        printRecordings({{plain ? "bare mixer" : "engine", args[1], plain}});
        return 0;
    }
    if (args.size() == 3 && args[0] == "compare") {
        printFiles({args[1], args[2]});
        printRecordings({{"old files, bare mixer", args[1], true},
                         {"new files, engine", args[2], false},
                         {"old files, engine", args[1], false},
                         {"new files, bare mixer", args[2], true}});
        return 0;
    }
    return usage();
}
