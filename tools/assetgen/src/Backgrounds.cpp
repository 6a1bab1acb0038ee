#include "Context.h"
namespace assetgen {
void generateBackgrounds(Context&) {}
}  // namespace assetgen
