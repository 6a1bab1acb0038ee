/*
 * Parses property-list XML into a pugixml tree, then walks that tree recursively to build one JSON
 * value per element. The entry point turns away binary lists and broken XML, finds the first
 * element under the plist node and hands it to the recursive converter. The first failure stops
 * the walk, and its message travels back through the error reference that all levels share. A
 * half-built value is not handed out: a failed conversion gives the discarded JSON value instead.
 */
#include "engine/render/PlistReader.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Text of nothing but whitespace gives an empty view, which the number branches refuse through
// their empty() test.
std::string_view trimmed(std::string_view s) {
    const char* ws = " \t\r\n";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

bool convert(const pugi::xml_node& node, int depth, nlohmann::json& out, std::string& error) {
    // The root is depth 0, so depths 0 to 64 pass and an element at depth 65 is refused. Scalars
    // count as a level too.
    if (depth > PlistReader::kMaxDepth) {
        error = "nested too deeply";
        return false;
    }
    const std::string_view name = node.name();
    const std::string_view text = node.child_value();
    if (name == "dict") {
        out = nlohmann::json::object();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            if (std::strcmp(child.name(), "key") != 0) {
                error = std::string("<") + child.name() + "> where a <key> was expected";
                return false;
            }
            // The value is the next element sibling, whatever lies between. In a list where one
            // key directly follows another, the second is taken as the value and refused as an
            // unknown element.
            pugi::xml_node value = child.next_sibling();
            while (value && value.type() != pugi::node_element)
                value = value.next_sibling();
            if (!value) {
                error = std::string("key \"") + child.child_value() + "\" has no value";
                return false;
            }
            nlohmann::json v;
            if (!convert(value, depth + 1, v, error))
                return false;
            // A repeated key overwrites the earlier value, so the last one stands.
            out[child.child_value()] = std::move(v);
            // Moves past the value, so the loop's own step lands on the next key.
            child = value;
        }
        return true;
    }
    if (name == "array") {
        out = nlohmann::json::array();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            nlohmann::json v;
            if (!convert(child, depth + 1, v, error))
                return false;
            out.push_back(std::move(v));
        }
        return true;
    }
    if (name == "string" || name == "date" || name == "data") {
        out = std::string(text);
        return true;
    }
    if (name == "integer") {
        const std::string_view t = trimmed(text);
        int64_t v = 0;
        const char* end = t.data() + t.size();
        // from_chars reports overflow through ec and stops at the first odd character, so p != end
        // refuses "12px".
        auto [p, ec] = std::from_chars(t.data(), end, v);
        if (ec != std::errc() || p != end || t.empty()) {
            error = "bad integer \"" + std::string(t) + "\"";
            return false;
        }
        out = v;
        return true;
    }
    if (name == "real") {
        const std::string_view t = trimmed(text);
        double v = 0;
        const char* end = t.data() + t.size();
        auto [p, ec] = std::from_chars(t.data(), end, v);
        // from_chars also accepts "inf" and "nan", which JSON numbers cannot hold.
        if (ec != std::errc() || p != end || t.empty() || !std::isfinite(v)) {
            error = "bad real \"" + std::string(t) + "\"";
            return false;
        }
        out = v;
        return true;
    }
    if (name == "true" || name == "false") {
        out = name == "true";
        return true;
    }
    error = "unknown element <" + std::string(name) + ">";
    return false;
}

}  // namespace

nlohmann::json PlistReader::parse(std::string_view xml, std::string* error) {
    // Stands in when the caller passes no error string, so the code below can write to err
    // unconditionally.
    std::string scratch;
    std::string& err = error ? *error : scratch;
    err.clear();
    if (xml.substr(0, 6) == "bplist") {
        err = "binary property lists are not supported";
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default);
    if (!r) {
        err = std::string("XML error at byte ") + std::to_string(r.offset) + ": " + r.description();
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    const pugi::xml_node plist = doc.child("plist");
    if (!plist) {
        err = "no <plist> element";
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    pugi::xml_node root = plist.first_child();
    while (root && root.type() != pugi::node_element)
        root = root.next_sibling();
    if (!root) {
        err = "empty <plist>";
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    nlohmann::json out;
    if (!convert(root, 0, out, err))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return out;
}

}  // namespace engine
