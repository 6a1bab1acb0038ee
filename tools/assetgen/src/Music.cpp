#include "Context.h"
namespace assetgen {
void generateMusic(Context&) {}
}  // namespace assetgen
