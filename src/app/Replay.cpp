#include "app/Replay.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/events/KeyCode.h"

using nlohmann::json;

namespace {

constexpr const char* kFormatName = "starpop-replay";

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

}  // namespace

bool Replay::Result::matches(const Result& recorded) const {
    if (level != recorded.level || won != recorded.won || score != recorded.score ||
        stars != recorded.stars)
        return false;
    return !recorded.boardHash || boardHash == recorded.boardHash;
}

std::string Replay::Result::describe() const {
    std::string text = "level " + std::to_string(level) + (won ? " won" : " lost") +
                       " with score " + std::to_string(score);
    if (boardHash) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(*boardHash));
        text += std::string(", board ") + hex;
    }
    return text;
}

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
        // Files written before the board was hashed have none; they compare without it.
        if (auto hash = res->find("boardHash"); hash != res->end()) {
            const std::string hex = hash->is_string() ? hash->get<std::string>() : "";
            uint64_t value = 0;
            const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
            if (hex.size() != 16 || ec != std::errc() || end != hex.data() + hex.size()) {
                error = "\"result\" \"boardHash\" is not 16 hexadecimal digits";
                return false;
            }
            out.boardHash = value;
        }
        r.result = out;
    }
    *this = std::move(r);
    return true;
}

bool Replay::readFromFile(const std::string& path, std::string& error) {
    // Opening a pipe would block for ever, and a folder has no size to read.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "the file cannot be opened";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "it is not a regular file";
        return false;
    }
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
        if (result->boardHash) {
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016llx",
                          static_cast<unsigned long long>(*result->boardHash));
            doc["result"]["boardHash"] = hex;
        }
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
