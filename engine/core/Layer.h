#pragma once

#include "engine/core/Node.h"

namespace engine {

// A full-screen container: positioned by its bottom-left corner, design-sized.
class Layer : public Node {
  public:
    static RefPtr<Layer> create();

  protected:
    Layer();
};

}  // namespace engine
