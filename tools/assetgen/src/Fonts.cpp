#include "Context.h"
namespace assetgen {
void generateFonts(Context&) {}
}  // namespace assetgen
