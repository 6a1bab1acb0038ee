#include "Context.h"
namespace assetgen {
void generateHud(Context&) {}
}  // namespace assetgen
