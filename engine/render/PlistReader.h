#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Reads XML property lists (sprite sheets, animations, particles) into a JSON value: dict →
// object, array → array, string/date/data → string, integer → integer, real → number,
// true/false → boolean. Nothing is thrown and nothing is logged; callers log what failed.
class PlistReader {
  public:
    // Nesting deeper than this is refused as damage rather than risking the stack.
    static constexpr int kMaxDepth = 64;

    // The root value (normally a dict), or a discarded value with `error` filled when the
    // text is not a well-formed property list.
    static nlohmann::json parse(std::string_view xml, std::string* error = nullptr);
};

}  // namespace engine
