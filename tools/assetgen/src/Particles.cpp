#include "Context.h"
namespace assetgen {
void generateParticles(Context&) {}
}  // namespace assetgen
