#include "board/MyBodyParser.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/FileUtils.h"

namespace {

using Json = nlohmann::json;

// Points are fractions of the sprite's width; an outline this far outside its sprite is a
// damaged file, and its area would overflow the body's mass.
constexpr double kMaxFraction = 16;

bool readPoint(const Json& point, double& x, double& y) {
    if (!point.is_object())
        return false;
    const auto xi = point.find("x");
    const auto yi = point.find("y");
    if (xi == point.end() || yi == point.end() || !xi->is_number() || !yi->is_number())
        return false;
    x = xi->get<double>();
    y = yi->get<double>();
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= kMaxFraction &&
           std::fabs(y) <= kMaxFraction;
}

// Twice the signed area; zero for a polygon that a physics shape cannot be made from.
double doubledArea(const std::vector<engine::Vec2>& points) {
    double sum = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const engine::Vec2 a = points[i];
        const engine::Vec2 b = points[(i + 1) % points.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum;
}

// Empty when the entry gives a body; otherwise what is wrong with it.
std::string buildPolygons(const Json& document, engine::Size size, engine::Vec2 anchor,
                          std::string_view bodyName,
                          std::vector<std::vector<engine::Vec2>>& polygons) {
    polygons.clear();
    if (!document.is_object())
        return "no body file loaded";
    const auto bodies = document.find("rigidBodies");
    if (bodies == document.end() || !bodies->is_array())
        return "no \"rigidBodies\" in the body file";

    const Json* entry = nullptr;
    for (const Json& candidate : *bodies) {
        if (!candidate.is_object())
            continue;
        const auto name = candidate.find("name");
        if (name != candidate.end() && name->is_string() &&
            name->get_ref<const std::string&>() == bodyName) {
            entry = &candidate;
            break;
        }
    }
    if (!entry)
        return "not found";

    const auto origin = entry->find("origin");
    double ox = 0, oy = 0;
    if (origin == entry->end() || !readPoint(*origin, ox, oy))
        return "no \"origin\" of two numbers in range";
    const auto shapes = entry->find("polygons");
    if (shapes == entry->end() || !shapes->is_array())
        return "no \"polygons\"";

    const double w = size.width;
    const double h = size.height;
    const double offx = -static_cast<double>(anchor.x) * w;
    const double offy = -static_cast<double>(anchor.y) * h;
    for (size_t p = 0; p < shapes->size(); ++p) {
        const Json& polygon = (*shapes)[p];
        if (!polygon.is_array() || polygon.size() < 3)
            return "polygon " + std::to_string(p) + " has fewer than three points";
        const size_t n = polygon.size();
        std::vector<engine::Vec2> points(n);
        // The file winds its outlines the other way round from the physics world.
        for (size_t k = 0; k < n; ++k) {
            double x = 0, y = 0;
            if (!readPoint(polygon[n - 1 - k], x, y))
                return "polygon " + std::to_string(p) +
                       " has a point that is not a number pair within " +
                       std::to_string(static_cast<int>(kMaxFraction)) + " widths";
            // Both fractions are of the width: the outline keeps its shape whatever the height.
            const float px = static_cast<float>(offx + w * x);
            const float py = static_cast<float>(offy + w * y);
            if (!std::isfinite(px) || !std::isfinite(py))
                return "polygon " + std::to_string(p) + " has a point out of range";
            points[k] = {px, py};
        }
        if (!(std::fabs(doubledArea(points)) > 1e-6))
            return "polygon " + std::to_string(p) + " has no area";
        polygons.push_back(std::move(points));
    }
    return {};
}

}  // namespace

MyBodyParser* MyBodyParser::getInstance() {
    // Lives for the whole run, like the body file it holds.
    static MyBodyParser* instance = new MyBodyParser();
    return instance;
}

bool MyBodyParser::parseJsonFile(std::string_view fileName) {
    const std::vector<uint8_t> bytes = engine::FileUtils::getInstance()->getDataFromFile(fileName);
    const bool ok = parse(bytes.data(), bytes.size());
    source_ = "\"" + std::string(fileName) + "\"";
    // A missing file is reported by the file reader; an unreadable one is ours to report.
    if (!ok && !bytes.empty())
        ENGINE_LOGW("body file %s is not valid JSON; it holds no bodies", source_.c_str());
    return ok;
}

bool MyBodyParser::parse(const uint8_t* bytes, size_t length) {
    source_ = "(bodies from memory)";
    if (!bytes || length == 0) {
        document_ = Json();
        return false;
    }
    document_ = Json::parse(bytes, bytes + length, nullptr, false);
    if (document_.is_discarded()) {
        document_ = Json();
        return false;
    }
    return true;
}

bool MyBodyParser::bodyPolygons(engine::Size size, engine::Vec2 anchor, std::string_view bodyName,
                                std::vector<std::vector<engine::Vec2>>& polygons) const {
    if (buildPolygons(document_, size, anchor, bodyName, polygons).empty())
        return true;
    polygons.clear();
    return false;
}

engine::RefPtr<engine::PhysicsBody> MyBodyParser::bodyFormJson(
    engine::Node* node, std::string_view bodyName, const engine::PhysicsMaterial& material) {
    if (!node)
        return nullptr;
    std::vector<std::vector<engine::Vec2>> polygons;
    const std::string fault = buildPolygons(document_, node->getContentSize(),
                                            node->getAnchorPoint(), bodyName, polygons);
    if (!fault.empty()) {
        ENGINE_LOGW("body: %.*s not found! (%s; body file %s)", static_cast<int>(bodyName.size()),
                    bodyName.data(), fault.c_str(), source_.c_str());
        return nullptr;
    }
    engine::RefPtr<engine::PhysicsBody> body = engine::PhysicsBody::create();
    if (!body)
        return nullptr;
    for (size_t p = 0; p < polygons.size(); ++p) {
        auto shape = engine::PhysicsShapePolygon::create(
            polygons[p].data(), static_cast<int>(polygons[p].size()), material, engine::Vec2{});
        // A part refused by the physics world (a sprite or density far too large) would leave
        // an outline with a hole in it.
        if (!shape || !body->addShape(shape)) {
            ENGINE_LOGW("body: %.*s refused by the physics world (polygon %zu; body file %s)",
                        static_cast<int>(bodyName.size()), bodyName.data(), p, source_.c_str());
            return nullptr;
        }
    }
    return body;
}
