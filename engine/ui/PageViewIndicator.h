#pragma once

#include "engine/core/Node.h"

namespace engine {

// A row of dots, one per page, the current one highlighted. Centred on its position.
class PageViewIndicator : public Node {
  public:
    static RefPtr<PageViewIndicator> create();

    void setPageCount(int count);
    int getPageCount() const { return count_; }
    void setSelectedIndex(int index) { selected_ = index; }
    int getSelectedIndex() const { return selected_; }

    void setSpaceBetweenIndexNodes(float space);
    void setIndexNodesRadius(float radius);
    void setSelectedIndexColor(const Color4B& color) { selectedColor_ = color; }
    void setIndexNodesColor(const Color4B& color) { color_ = color; }
    // Centre of dot `index` in node space.
    Vec2 getIndexNodeCentre(int index) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
              Color3B color) override;

  protected:
    PageViewIndicator();

  private:
    void resize();

    int count_ = 0;
    int selected_ = 0;
    float space_ = 24.f;
    float radius_ = 7.f;
    Color4B selectedColor_{255, 255, 255, 255};
    Color4B color_{150, 150, 150, 200};
};

}  // namespace engine
