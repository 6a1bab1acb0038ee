#include "Context.h"
namespace assetgen {
void generatePlanets(Context&) {}
}  // namespace assetgen
