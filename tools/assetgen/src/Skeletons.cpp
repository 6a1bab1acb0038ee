#include "Context.h"
namespace assetgen {
void generateSkeletons(Context&) {}
}  // namespace assetgen
