#include "Context.h"
namespace assetgen {
void generatePanels(Context&) {}
}  // namespace assetgen
