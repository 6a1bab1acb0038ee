// Writes Apple XML property lists (sprite sheets, animations, particles) with stable formatting.
#pragma once

#include <string>

namespace assetgen {

class PlistWriter {
  public:
    PlistWriter();
    void beginDict();
    void endDict();
    void beginArray();
    void endArray();
    void key(const std::string& k);
    void string(const std::string& s);
    void integer(long long v);
    void real(double v);
    void boolean(bool v);
    // Convenience: key followed by a value.
    void keyString(const std::string& k, const std::string& v) { key(k), string(v); }
    void keyInteger(const std::string& k, long long v) { key(k), integer(v); }
    void keyReal(const std::string& k, double v) { key(k), real(v); }
    void keyBool(const std::string& k, bool v) { key(k), boolean(v); }
    std::string finish();

    static std::string formatReal(double v);  // shortest stable decimal form

  private:
    void line(const std::string& s);
    std::string out_;
    int depth_ = 0;
};

std::string xmlEscape(const std::string& s);

}  // namespace assetgen
