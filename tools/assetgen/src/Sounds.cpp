#include "Context.h"
namespace assetgen {
void generateSounds(Context&) {}
}  // namespace assetgen
