#include "app/ReplaySession.h"

#include <vector>

#include "board/BoardRules.h"
#include "board/Level.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "gameplay/HelloWorld.h"

namespace {

constexpr const char* kTickEndKey = "replayTickEnd";

// The running session. Its listeners and the scheduler entries live on one director.
struct Session {
    enum class Mode { None, Recording, Playing };

    Mode mode = Mode::None;
    Replay data;
    std::string path;
    engine::Director* director = nullptr;
    // The scheduler target of the session's per-tick work.
    engine::RefPtr<engine::Node> ticker;
    uint64_t baseTick = 0;
    size_t nextEvent = 0;
    std::vector<Replay::Event> pending;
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
        director->getEventDispatcher()->setInputFilter(
            [this](const engine::EventDispatcher::InputEvent& e) { return onLiveInput(e); });
        HelloWorld::setDecidedCallback([this](const HelloWorld& layer) { onDecided(layer); });
        ticker = engine::Node::create();
        engine::Scheduler* scheduler = director->getScheduler();
        // Scheduled before any scene exists, so it runs ahead of every per-frame update.
        scheduler->scheduleUpdate(
            ticker.get(), [this](float) { onTickStart(); }, false);
        scheduler->schedule([this](float) { onTickEnd(); }, ticker.get(), 0.f,
                            engine::Scheduler::kRepeatForever, 0.f, false, kTickEndKey);
    }

    void detach() {
        if (attachedHere()) {
            releaseInput();
            if (ticker)
                director->getScheduler()->unscheduleAllForTarget(ticker.get());
        }
        HelloWorld::setDecidedCallback(nullptr);
        director = nullptr;
    }

    void releaseInput() {
        if (director)
            director->getEventDispatcher()->setInputFilter(nullptr);
    }

    // Every live event: held back to the next tick while recording, dropped while playing.
    bool onLiveInput(const engine::EventDispatcher::InputEvent& e) {
        if (mode == Mode::Recording)
            pending.push_back(toEvent(e));
        return false;
    }

    static Replay::Event toEvent(const engine::EventDispatcher::InputEvent& e) {
        using In = engine::EventDispatcher::InputEvent::Kind;
        Replay::Event out;
        out.id = e.id;
        out.point = e.location;
        switch (e.kind) {
            case In::TouchBegan:
                out.kind = Replay::EventKind::TouchBegan;
                break;
            case In::TouchMoved:
                out.kind = Replay::EventKind::TouchMoved;
                break;
            case In::TouchEnded:
                out.kind = Replay::EventKind::TouchEnded;
                break;
            case In::TouchCancelled:
                out.kind = Replay::EventKind::TouchCancelled;
                break;
            case In::KeyPressed:
            case In::KeyReleased:
                out.kind = e.kind == In::KeyPressed ? Replay::EventKind::KeyPressed
                                                    : Replay::EventKind::KeyReleased;
                out.id = static_cast<int>(e.key);
                out.point = {};
                break;
        }
        return out;
    }

    void deliver(const Replay::Event& e) {
        using In = engine::EventDispatcher::InputEvent::Kind;
        engine::EventDispatcher::InputEvent in;
        in.id = e.id;
        in.location = e.point;
        switch (e.kind) {
            case Replay::EventKind::TouchBegan:
                in.kind = In::TouchBegan;
                break;
            case Replay::EventKind::TouchMoved:
                in.kind = In::TouchMoved;
                break;
            case Replay::EventKind::TouchEnded:
                in.kind = In::TouchEnded;
                break;
            case Replay::EventKind::TouchCancelled:
                in.kind = In::TouchCancelled;
                break;
            case Replay::EventKind::KeyPressed:
            case Replay::EventKind::KeyReleased:
                in.kind =
                    e.kind == Replay::EventKind::KeyPressed ? In::KeyPressed : In::KeyReleased;
                in.key = static_cast<engine::KeyCode>(e.id);
                in.id = 0;
                break;
        }
        director->getEventDispatcher()->deliver(in);
    }

    void onTickStart() {
        if (!attachedHere())
            return;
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
        if (mode == Mode::Recording) {
            data.frames = frameNow() + 1;
        } else if (mode == Mode::Playing && !finished && frameNow() + 1 >= data.frames) {
            finish();
        }
    }

    void onDecided(const HelloWorld& layer) {
        const Level* lv = layer.level();
        if (!lv)
            return;
        Replay::Result r;
        r.level = layer.levelNumber;
        r.won = layer.isTargetReached();
        r.score = layer.score;
        r.stars = layer.earnedStars;
        r.boardHash = r.won && layer.boardHashAtTarget ? *layer.boardHashAtTarget
                                                       : BoardRules::boardHash(lv->bubbleMatrix);
        observed = r;
        if (mode == Mode::Recording) {
            data.result = r;
            save();
        }
    }

    void finish() {
        finished = true;
        releaseInput();
        const auto frames = static_cast<unsigned long long>(data.frames);
        if (!data.result) {
            ENGINE_LOGI("Replay: played to its end at frame %llu", frames);
        } else if (observed && observed->matches(*data.result)) {
            ENGINE_LOGI("Replay: played to its end at frame %llu: %s, as recorded", frames,
                        observed->describe().c_str());
        } else if (observed) {
            ENGINE_LOGE("Replay: ended differently from the recording: %s, recorded %s",
                        observed->describe().c_str(), data.result->describe().c_str());
        } else {
            ENGINE_LOGE("Replay: ended with no level decided; the recording had %s",
                        data.result->describe().c_str());
        }
    }
};

Session g_session;

}  // namespace

bool ReplaySession::startRecording(const std::string& path, uint64_t seed, int level,
                                   engine::Size frameSize) {
    stop();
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

void ReplaySession::startPlayback(const Replay& replay) {
    stop();
    g_session.data = replay;
    g_session.mode = Session::Mode::Playing;
    g_session.attach();
    ENGINE_LOGI("Replay: playing %zu events over %llu frames", replay.events.size(),
                static_cast<unsigned long long>(replay.frames));
}

void ReplaySession::stop() {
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
    g_session.ticker = nullptr;
}

bool ReplaySession::isRecording() {
    return g_session.mode == Session::Mode::Recording;
}

bool ReplaySession::isPlaying() {
    return g_session.mode == Session::Mode::Playing;
}

bool ReplaySession::isPlaybackFinished() {
    return g_session.mode == Session::Mode::Playing && g_session.finished;
}

bool ReplaySession::playbackDiffered() {
    if (!isPlaybackFinished() || !g_session.data.result)
        return false;
    return !g_session.observed || !g_session.observed->matches(*g_session.data.result);
}

const Replay* ReplaySession::current() {
    return g_session.mode == Session::Mode::None ? nullptr : &g_session.data;
}

std::optional<Replay::Result> ReplaySession::result() {
    return g_session.observed;
}
