#include "PlistWriter.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

PlistWriter::PlistWriter() {
    out_ =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
}

void PlistWriter::line(const std::string& s) {
    out_.append(static_cast<std::size_t>(depth_) * 4, ' ');
    out_ += s;
    out_ += '\n';
}

void PlistWriter::beginDict() {
    line("<dict>");
    ++depth_;
}
void PlistWriter::endDict() {
    --depth_;
    line("</dict>");
}
void PlistWriter::beginArray() {
    line("<array>");
    ++depth_;
}
void PlistWriter::endArray() {
    --depth_;
    line("</array>");
}
void PlistWriter::key(const std::string& k) {
    line("<key>" + xmlEscape(k) + "</key>");
}
void PlistWriter::string(const std::string& s) {
    line("<string>" + xmlEscape(s) + "</string>");
}
void PlistWriter::integer(long long v) {
    line("<integer>" + std::to_string(v) + "</integer>");
}
void PlistWriter::real(double v) {
    line("<real>" + formatReal(v) + "</real>");
}
void PlistWriter::boolean(bool v) {
    line(v ? "<true/>" : "<false/>");
}

std::string PlistWriter::formatReal(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        return std::to_string(static_cast<long long>(v));
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string PlistWriter::finish() {
    out_ += "</plist>\n";
    return out_;
}

}  // namespace assetgen
