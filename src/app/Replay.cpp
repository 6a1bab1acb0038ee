#include "app/Replay.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "gameplay/HelloWorld.h"

using nlohmann::json;

namespace {

constexpr const char* kFormatName = "starpop-replay";
// Touches handed on to the game carry ids of their own, so that the gate keeps owning the
// player's touch while the game owns its copy.
constexpr int kForwardedTouchIdBase = 10000;
// In front of every other listener.
constexpr int kGatePriority = std::numeric_limits<int>::min() + 1;
constexpr const char* kTickEndKey = "replayTickEnd";

const char* kindName(Replay::EventKind kind) {
    switch (kind) {
        case Replay::EventKind::TouchBegan:
            return "began";
        case Replay::EventKind::TouchMoved:
            return "moved";
        case Replay::EventKind::TouchEnded:
            return "ended";
        case Replay::EventKind::TouchCancelled:
            return "cancelled";
        case Replay::EventKind::KeyPressed:
            return "keyPressed";
        case Replay::EventKind::KeyReleased:
            return "keyReleased";
    }
    return "";
}

std::optional<Replay::EventKind> kindFromName(const std::string& name) {
    for (Replay::EventKind kind : {Replay::EventKind::TouchBegan, Replay::EventKind::TouchMoved,
                                   Replay::EventKind::TouchEnded, Replay::EventKind::TouchCancelled,
                                   Replay::EventKind::KeyPressed, Replay::EventKind::KeyReleased}) {
        if (name == kindName(kind))
            return kind;
    }
    return std::nullopt;
}

bool isKey(Replay::EventKind kind) {
    return kind == Replay::EventKind::KeyPressed || kind == Replay::EventKind::KeyReleased;
}

template <typename T>
bool readInteger(const json& value, T min, T max, T& out) {
    if (!value.is_number_integer())
        return false;
    if constexpr (std::is_unsigned_v<T>) {
        if (!value.is_number_unsigned())
            return false;
        const uint64_t v = value.get<uint64_t>();
        if (v < static_cast<uint64_t>(min) || v > static_cast<uint64_t>(max))
            return false;
        out = static_cast<T>(v);
    } else {
        const int64_t v = value.get<int64_t>();
        if (v < static_cast<int64_t>(min) || v > static_cast<int64_t>(max))
            return false;
        out = static_cast<T>(v);
    }
    return true;
}

bool readCoordinate(const json& value, float& out) {
    if (!value.is_number())
        return false;
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > Replay::kMaxCoordinate)
        return false;
    out = static_cast<float>(v);
    return true;
}

// The running session. Its listeners and the scheduler entries live on one director.
struct Session {
    enum class Mode { None, Recording, Playing };

    Mode mode = Mode::None;
    Replay data;
    std::string path;
    engine::Director* director = nullptr;
    // The scheduler target of the session's per-tick work, and the listener that holds the
    // player's touches back.
    engine::RefPtr<engine::EventListenerTouchOneByOne> gate;
    engine::RefPtr<engine::EventListenerKeyboard> keys;
    uint64_t baseTick = 0;
    size_t nextEvent = 0;
    std::vector<Replay::Event> pending;
    bool forwarding = false;
    bool finished = false;
    bool writeFailed = false;
    std::optional<Replay::Result> observed;

    ~Session() {
        // Process exit: the director is gone by now; only the file is written.
        if (mode == Mode::Recording)
            save();
    }

    uint64_t frameNow() const {
        const uint64_t ticks = director->getTotalTicks();
        return ticks >= baseTick ? ticks - baseTick : 0;
    }

    void save() {
        if (path.empty())
            return;
        std::string error;
        if (data.writeToFile(path, error)) {
            writeFailed = false;
        } else if (!writeFailed) {
            // Once: a full disk would otherwise log at every touch.
            ENGINE_LOGE("Replay: cannot write \"%s\": %s", path.c_str(), error.c_str());
            writeFailed = true;
        }
    }

    bool attachedHere() const {
        return director && engine::Director::hasInstance() &&
               engine::Director::getInstance() == director;
    }

    void attach() {
        if (!engine::Clock::instance().isVirtual()) {
            ENGINE_LOGW(
                "Replay: the clock is real time here, and the cannon deals its colours by "
                "the clock: this session may play out differently when replayed (headless "
                "runs replay exactly)");
        }
        director = engine::Director::getInstance();
        baseTick = director->getTotalTicks();
        gate = engine::EventListenerTouchOneByOne::create();
        gate->setSwallowTouches(true);
        gate->onTouchBegan = [this](engine::Touch* t) { return onLiveTouch(t, true); };
        gate->onTouchMoved = [this](engine::Touch* t) { onLiveTouch(t, false); };
        gate->onTouchEnded = [this](engine::Touch* t) {
            onLiveTouchEnded(t, Replay::EventKind::TouchEnded);
        };
        gate->onTouchCancelled = [this](engine::Touch* t) {
            onLiveTouchEnded(t, Replay::EventKind::TouchCancelled);
        };
        keys = engine::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](engine::KeyCode k) { onLiveKey(k, true); };
        keys->onKeyReleased = [this](engine::KeyCode k) { onLiveKey(k, false); };
        ensureListeners();
        engine::Scheduler* scheduler = director->getScheduler();
        // Scheduled before any scene exists, so it runs ahead of every per-frame update.
        scheduler->scheduleUpdate(
            gate.get(), [this](float) { onTickStart(); }, false);
        scheduler->schedule([this](float) { onTickEnd(); }, gate.get(), 0.f,
                            engine::Scheduler::kRepeatForever, 0.f, false, kTickEndKey);
    }

    void detach() {
        if (attachedHere()) {
            engine::EventDispatcher* input = director->getEventDispatcher();
            if (gate) {
                director->getScheduler()->unscheduleAllForTarget(gate.get());
                input->removeEventListener(gate.get());
            }
            if (keys)
                input->removeEventListener(keys.get());
        }
        director = nullptr;
    }

    // The game takes every touch listener away when a level ends; the gate comes back at once.
    void ensureListeners() {
        engine::EventDispatcher* input = director->getEventDispatcher();
        if (gate && !finished && !input->isListening(*gate))
            input->addEventListenerWithFixedPriority(gate, kGatePriority);
        if (keys && mode == Mode::Recording && !input->isListening(*keys))
            input->addEventListenerWithFixedPriority(keys, kGatePriority);
    }

    bool onLiveTouch(engine::Touch* touch, bool began) {
        if (forwarding)
            return false;
        if (mode == Mode::Recording) {
            pending.push_back(
                {0, began ? Replay::EventKind::TouchBegan : Replay::EventKind::TouchMoved,
                 touch->getId(), touch->getLocation()});
        }
        // While playing, the player's touches go nowhere.
        return true;
    }

    void onLiveTouchEnded(engine::Touch* touch, Replay::EventKind kind) {
        if (mode == Mode::Recording)
            pending.push_back({0, kind, touch->getId(), touch->getLocation()});
    }

    void onLiveKey(engine::KeyCode key, bool pressed) {
        if (mode != Mode::Recording)
            return;
        Replay::Event e;
        e.frame = frameNow();
        e.kind = pressed ? Replay::EventKind::KeyPressed : Replay::EventKind::KeyReleased;
        e.id = static_cast<int>(key);
        data.events.push_back(e);
    }

    void deliver(const Replay::Event& e) {
        engine::EventDispatcher* input = director->getEventDispatcher();
        const int id = e.id + kForwardedTouchIdBase;
        forwarding = true;
        switch (e.kind) {
            case Replay::EventKind::TouchBegan:
                input->dispatchTouchBegan(id, e.point);
                break;
            case Replay::EventKind::TouchMoved:
                input->dispatchTouchMoved(id, e.point);
                break;
            case Replay::EventKind::TouchEnded:
                input->dispatchTouchEnded(id, e.point);
                break;
            case Replay::EventKind::TouchCancelled:
                input->dispatchTouchCancelled(id, e.point);
                break;
            case Replay::EventKind::KeyPressed:
                input->dispatchKeyPressed(static_cast<engine::KeyCode>(e.id));
                break;
            case Replay::EventKind::KeyReleased:
                input->dispatchKeyReleased(static_cast<engine::KeyCode>(e.id));
                break;
        }
        forwarding = false;
    }

    void onTickStart() {
        if (!attachedHere())
            return;
        ensureListeners();
        const uint64_t frame = frameNow();
        if (mode == Mode::Recording) {
            // Delivering can bring more input (a listener that ends the run): take the list first.
            std::vector<Replay::Event> now;
            now.swap(pending);
            bool ended = false;
            for (Replay::Event& e : now) {
                e.frame = frame;
                if (data.events.size() >= Replay::kMaxEvents) {
                    ENGINE_LOGW("Replay: the recording is full; it stops at frame %llu",
                                static_cast<unsigned long long>(frame));
                    mode = Mode::None;
                    save();
                    return;
                }
                data.events.push_back(e);
                ended = ended || e.kind == Replay::EventKind::TouchEnded ||
                        e.kind == Replay::EventKind::TouchCancelled;
                deliver(e);
            }
            data.frames = frame + 1;
            if (ended)
                save();
        } else if (mode == Mode::Playing) {
            while (nextEvent < data.events.size() && data.events[nextEvent].frame <= frame)
                deliver(data.events[nextEvent++]);
        }
    }

    void onTickEnd() {
        if (!attachedHere())
            return;
        observe();
        if (mode == Mode::Recording) {
            data.frames = frameNow() + 1;
        } else if (mode == Mode::Playing && !finished && frameNow() + 1 >= data.frames) {
            finish();
        }
        ensureListeners();
    }

    // The gameplay layer of the running scene, if a level is on screen.
    static HelloWorld* levelOnScreen(engine::Director* d) {
        engine::Scene* scene = d->getRunningScene();
        if (!scene)
            return nullptr;
        for (const auto& child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<HelloWorld*>(child.get()))
                return layer;
        }
        return nullptr;
    }

    void observe() {
        HelloWorld* layer = levelOnScreen(director);
        if (!layer || !layer->levelOver || !layer->level())
            return;
        Replay::Result r;
        r.level = layer->levelNumber;
        r.won = layer->isTargetReached();
        r.score = layer->score;
        r.stars = layer->earnedStars;
        if (observed && *observed == r)
            return;
        observed = r;
        if (mode == Mode::Recording) {
            data.result = r;
            save();
        }
    }

    void finish() {
        finished = true;
        engine::EventDispatcher* input = director->getEventDispatcher();
        input->removeEventListener(gate.get());
        const auto frames = static_cast<unsigned long long>(data.frames);
        if (!data.result) {
            ENGINE_LOGI("Replay: played to its end at frame %llu", frames);
        } else if (observed && *observed == *data.result) {
            ENGINE_LOGI(
                "Replay: played to its end at frame %llu: level %d %s with score %d, "
                "as recorded",
                frames, observed->level, observed->won ? "won" : "lost", observed->score);
        } else {
            const Replay::Result& want = *data.result;
            if (observed) {
                ENGINE_LOGE(
                    "Replay: ended differently from the recording: level %d %s with "
                    "score %d, recorded level %d %s with score %d",
                    observed->level, observed->won ? "won" : "lost", observed->score, want.level,
                    want.won ? "won" : "lost", want.score);
            } else {
                ENGINE_LOGE(
                    "Replay: ended with no level decided; the recording had level %d %s "
                    "with score %d",
                    want.level, want.won ? "won" : "lost", want.score);
            }
        }
    }
};

Session g_session;

}  // namespace

bool Replay::readFromText(std::string_view text, std::string& error) {
    if (text.size() > kMaxFileBytes) {
        error = "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return false;
    }
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    auto field = [&](const char* key) -> const json* {
        auto it = doc.find(key);
        return it == doc.end() ? nullptr : &*it;
    };
    const json* format = field("format");
    if (!format || !format->is_string() || format->get<std::string>() != kFormatName) {
        error = std::string("\"format\" is not \"") + kFormatName + "\"";
        return false;
    }
    int version = 0;
    if (const json* v = field("version"); !v || !readInteger(*v, 1, 1000, version)) {
        error = "\"version\" is missing or not a whole number";
        return false;
    }
    if (version != kFormatVersion) {
        error = "version " + std::to_string(version) + " is not known here (this game reads " +
                std::to_string(kFormatVersion) + ")";
        return false;
    }

    Replay r;
    if (const json* v = field("seed");
        !v || !readInteger<uint64_t>(*v, 0, std::numeric_limits<uint64_t>::max(), r.seed)) {
        error = "\"seed\" is missing or not a whole number from 0 up";
        return false;
    }
    if (const json* v = field("level"); !v || !readInteger(*v, 0, 360, r.level)) {
        error = "\"level\" is missing or not from 0 to 360";
        return false;
    }
    const json* size = field("frameSize");
    int w = 0, h = 0;
    if (!size || !size->is_array() || size->size() != 2 || !readInteger((*size)[0], 64, 16384, w) ||
        !readInteger((*size)[1], 64, 16384, h)) {
        error = "\"frameSize\" is not [width, height] in pixels, each from 64 to 16384";
        return false;
    }
    r.frameSize = {static_cast<float>(w), static_cast<float>(h)};
    if (const json* v = field("frames");
        !v || !readInteger<uint64_t>(*v, 0, kMaxFrames, r.frames)) {
        error = "\"frames\" is missing or not from 0 to " + std::to_string(kMaxFrames);
        return false;
    }

    const json* list = field("events");
    if (!list || !list->is_array()) {
        error = "\"events\" is missing or not a list";
        return false;
    }
    if (list->size() > kMaxEvents) {
        error = "more than " + std::to_string(kMaxEvents) + " events";
        return false;
    }
    r.events.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const json& e = (*list)[i];
        const std::string where = "event " + std::to_string(i) + ": ";
        if (!e.is_array() || e.size() < 3) {
            error = where + "not [frame, kind, id, ...]";
            return false;
        }
        Event ev;
        if (!readInteger<uint64_t>(e[0], 0, kMaxFrames, ev.frame) || ev.frame >= r.frames) {
            error = where + "the frame is not a whole number below \"frames\"";
            return false;
        }
        if (!r.events.empty() && ev.frame < r.events.back().frame) {
            error = where + "frames go backwards";
            return false;
        }
        const std::optional<EventKind> kind =
            e[1].is_string() ? kindFromName(e[1].get<std::string>()) : std::nullopt;
        if (!kind) {
            error =
                where +
                "the kind is not one of began, moved, ended, cancelled, keyPressed, keyReleased";
            return false;
        }
        ev.kind = *kind;
        if (isKey(ev.kind)) {
            if (e.size() != 3 ||
                !readInteger(e[2], 0, static_cast<int>(engine::KeyCode::Other), ev.id)) {
                error = where + "a key is [frame, kind, key code] with a code from 0 to 1000";
                return false;
            }
        } else if (e.size() != 5 || !readInteger(e[2], 0, kMaxTouchId, ev.id) ||
                   !readCoordinate(e[3], ev.point.x) || !readCoordinate(e[4], ev.point.y)) {
            error = where + "a touch is [frame, kind, id, x, y] with an id from 0 to " +
                    std::to_string(kMaxTouchId) + " and finite coordinates";
            return false;
        }
        r.events.push_back(ev);
    }

    if (const json* res = field("result"); res && !res->is_null()) {
        Result out;
        const bool fine =
            res->is_object() && res->contains("level") && res->contains("outcome") &&
            res->contains("score") && res->contains("stars") &&
            readInteger((*res)["level"], 1, 360, out.level) && (*res)["outcome"].is_string() &&
            readInteger((*res)["score"], 0, std::numeric_limits<int>::max(), out.score) &&
            readInteger((*res)["stars"], 0, 3, out.stars);
        const std::string outcome = fine ? (*res)["outcome"].get<std::string>() : "";
        if (!fine || (outcome != "won" && outcome != "lost")) {
            error = "\"result\" is not {level, outcome (won or lost), score, stars}";
            return false;
        }
        out.won = outcome == "won";
        r.result = out;
    }
    *this = std::move(r);
    return true;
}

bool Replay::readFromFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "the file cannot be opened";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) {
        error = "the file cannot be read";
        return false;
    }
    if (static_cast<uint64_t>(size) > kMaxFileBytes) {
        error = "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return false;
    }
    std::string text(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size)) {
        error = "the file cannot be read";
        return false;
    }
    return readFromText(text, error);
}

std::string Replay::toText() const {
    json doc = json::object();
    doc["format"] = kFormatName;
    doc["version"] = kFormatVersion;
    doc["seed"] = seed;
    doc["level"] = level;
    doc["frameSize"] = {static_cast<int>(frameSize.width), static_cast<int>(frameSize.height)};
    doc["frames"] = frames;
    if (result) {
        doc["result"] = {{"level", result->level},
                         {"outcome", result->won ? "won" : "lost"},
                         {"score", result->score},
                         {"stars", result->stars}};
    }
    // One event a line: diffs of golden replays stay readable.
    std::string text = doc.dump(1);
    text.pop_back();  // the closing brace
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    text += ",\n \"events\": [";
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        json entry = json::array({e.frame, kindName(e.kind), e.id});
        if (!isKey(e.kind)) {
            entry.push_back(static_cast<double>(e.point.x));
            entry.push_back(static_cast<double>(e.point.y));
        }
        text += i ? ",\n  " : "\n  ";
        text += entry.dump();
    }
    text += events.empty() ? "]\n}\n" : "\n ]\n}\n";
    return text;
}

bool Replay::writeToFile(const std::string& path, std::string& error) const {
    const std::string text = toText();
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create \"" + temporary + "\"";
        return false;
    }
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
            error = "cannot write \"" + temporary + "\"";
            return false;
        }
        written += static_cast<size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !synced || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        error = "cannot replace \"" + path + "\"";
        return false;
    }
    return true;
}

bool Replay::startRecording(const std::string& path, uint64_t seed, int level,
                            engine::Size frameSize) {
    stopSession();
    Replay data;
    data.seed = seed;
    data.level = level;
    data.frameSize = frameSize;
    std::string error;
    if (!data.writeToFile(path, error)) {
        ENGINE_LOGE("Replay: not recording: %s", error.c_str());
        return false;
    }
    g_session.data = std::move(data);
    g_session.path = path;
    g_session.mode = Session::Mode::Recording;
    g_session.attach();
    ENGINE_LOGI("Replay: recording into \"%s\"", path.c_str());
    return true;
}

void Replay::startPlayback(const Replay& replay) {
    stopSession();
    g_session.data = replay;
    g_session.mode = Session::Mode::Playing;
    g_session.attach();
    ENGINE_LOGI("Replay: playing %zu events over %llu frames", replay.events.size(),
                static_cast<unsigned long long>(replay.frames));
}

void Replay::stopSession() {
    if (g_session.mode == Session::Mode::Recording)
        g_session.save();
    g_session.detach();
    g_session.mode = Session::Mode::None;
    g_session.path.clear();
    g_session.data = Replay();
    g_session.pending.clear();
    g_session.nextEvent = 0;
    g_session.finished = false;
    g_session.writeFailed = false;
    g_session.observed.reset();
    g_session.gate = nullptr;
    g_session.keys = nullptr;
}

bool Replay::isRecording() {
    return g_session.mode == Session::Mode::Recording;
}

bool Replay::isPlaying() {
    return g_session.mode == Session::Mode::Playing;
}

bool Replay::isPlaybackFinished() {
    return g_session.mode == Session::Mode::Playing && g_session.finished;
}

const Replay* Replay::session() {
    return g_session.mode == Session::Mode::None ? nullptr : &g_session.data;
}

std::optional<Replay::Result> Replay::sessionResult() {
    return g_session.observed;
}
