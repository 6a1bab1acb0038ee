#include "Context.h"
namespace assetgen {
void generateMenus(Context&) {}
}  // namespace assetgen
