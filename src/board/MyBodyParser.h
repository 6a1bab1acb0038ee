#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {
class Node;
}

// The physics body file loader: builds bodies with polygon outlines (the portal at the bottom
// of the board) from a JSON body file. One process-wide loader, made on first use; it holds
// the body file loaded last.
//
// File layout: {"rigidBodies": [{"name": ..., "origin": {"x", "y"}, "polygons": [[{"x", "y"},
// ...], ...]}, ...]}. Point coordinates are fractions of the sprite's width on both axes,
// measured from its bottom-left corner.
class MyBodyParser {
  public:
    static MyBodyParser* getInstance();

    // Reads the file through the asset search paths and parses it. False when it is missing or
    // not JSON; the loader then holds no bodies.
    bool parseJsonFile(std::string_view fileName);
    // Parses exactly `length` bytes as one JSON document, replacing the one held.
    bool parse(const uint8_t* bytes, size_t length);

    // A new body (not attached to anything) for `node` from the entry named `bodyName`, with
    // `material` on every shape; null when there is no such entry or it is not a valid body
    // (no "origin" or "polygons", a polygon with fewer than three points, a coordinate that is
    // not a number, an outline with no area). Logs one line when it gives no body.
    engine::RefPtr<engine::PhysicsBody> bodyFormJson(engine::Node* node, std::string_view bodyName,
                                                     const engine::PhysicsMaterial& material);

    // The polygons bodyFormJson would build, in node space relative to the node's anchor, for a
    // node of `size` and `anchor`. False, leaving `polygons` empty, when it would build no body.
    bool bodyPolygons(engine::Size size, engine::Vec2 anchor, std::string_view bodyName,
                      std::vector<std::vector<engine::Vec2>>& polygons) const;

  private:
    MyBodyParser() = default;

    nlohmann::json document_;
    // The file the bodies came from, so a missing body names the file to fix.
    std::string source_ = "(no body file)";
};
