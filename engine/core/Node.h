#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Action;
class Renderer;
class Scene;

// Something attached to a node that must follow the node's transform and lifetime in the
// running scene; the physics body is one. Kept abstract so the core knows nothing of physics.
class NodeAttachment : public Ref {
  public:
    virtual void onAttach(class Node* node) = 0;
    virtual void onDetach() = 0;
    // The node's position or rotation was set from outside (not by the attachment itself).
    virtual void onNodeTransformChanged() = 0;
    virtual void onNodeEnter() = 0;
    virtual void onNodeExit() = 0;
};

// The scene-graph node: position, anchor, size, scale, rotation (degrees, clockwise), colour,
// opacity, children, actions and scheduled callbacks. Coordinates are design units, y up.
class Node : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    static RefPtr<Node> create();

    // ---- tree ----------------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, std::string_view name);
    // cleanup = true stops the child's actions and timers for good; false pauses them until
    // the child is added to a running scene again.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    Node* getParent() const { return parent_; }
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // Direct children only; the first match in insertion order.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    template <typename T>
    T* getChildByName(std::string_view name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    // The scene this node is in, or null.
    Scene* getScene() const;

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string_view name) { name_ = name; }
    const std::string& getName() const { return name_; }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Nodes of a higher global z are drawn after every node of lower global z.
    void setGlobalZOrder(float z) { globalZOrder_ = z; }
    float getGlobalZOrder() const { return globalZOrder_; }
    // Insertion order among siblings; used to break z-order ties.
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    // ---- transform -----------------------------------------------------------------------
    virtual void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    // Position as a fraction of the parent's content size. It holds until setPosition: the
    // node follows when it is added to a parent or the parent's content size changes.
    void setNormalizedPosition(Vec2 fraction);
    Vec2 getNormalizedPosition() const;
    bool isUsingNormalizedPosition() const { return usesNormalizedPosition_; }

    virtual void setAnchorPoint(Vec2 anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    // The x scale; only meaningful as "the" scale when x and y agree.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise-positive.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // ---- colour --------------------------------------------------------------------------
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    // When on, this node's opacity / colour multiply into its children's.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Opacity and colour after the cascading parents are applied.
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    // ---- spaces --------------------------------------------------------------------------
    // T(position [+ anchorInPoints if ignoring]) · R(-rotation) · S(sx, sy) · T(-anchorInPoints)
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const {
        return getNodeToParentTransform().inverse();
    }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    // The same, with node-space points measured from the anchor point.
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    // Parent-space axis-aligned box of the content rectangle.
    Rect getBoundingBox() const;

    // ---- actions -------------------------------------------------------------------------
    // Starts the action on this node and returns it. An action started from an input event
    // takes its first step in the same frame; one started from a frame callback (an action,
    // update or timer), in the next. It runs only while the node is in the running scene.
    // An action runs on one node at a time: run clones to run it on several.
    Action* runAction(RefPtr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    size_t getNumberOfRunningActionsByTag(int tag) const;

    // ---- scheduling ----------------------------------------------------------------------
    using ScheduleCallback = std::function<void(float dt)>;
    static constexpr unsigned int kRepeatForever = 0xffffffffu;

    // Calls update(dt) every frame while the node is in the running scene.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);

    // Keyed closure; interval 0 means every frame. A repeat count of n gives n + 1 calls. The
    // first call comes one interval (plus delay) after scheduling. Scheduling an existing key
    // again replaces its interval, repeat and delay.
    void schedule(ScheduleCallback callback, std::string_view key);
    void schedule(ScheduleCallback callback, float interval, std::string_view key);
    void schedule(ScheduleCallback callback, float interval, unsigned int repeat, float delay,
                  std::string_view key);
    void scheduleOnce(ScheduleCallback callback, float delay, std::string_view key);
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;
    void unscheduleAllCallbacks();

    // Pauses / resumes this node's actions, timers and event listeners (not its children's).
    // Leaving the running scene pauses; joining it resumes.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // ---- lifecycle -----------------------------------------------------------------------
    // onEnter is called when the node joins a running scene, onExit when it leaves; overrides
    // must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops every action and timer of this node and its children for good, and removes their
    // event listeners.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- attachments ---------------------------------------------------------------------
    // At most one attachment (the physics body); it follows the node in the scene.
    void setAttachment(RefPtr<NodeAttachment> attachment);
    NodeAttachment* getAttachment() const { return attachment_.get(); }
    // Moves the node without notifying the attachment (the attachment itself uses this).
    void setPositionFromAttachment(Vec2 position, float rotationDegrees);

    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    void setUserObject(RefPtr<Ref> object) { userObject_ = std::move(object); }
    Ref* getUserObject() const { return userObject_.get(); }

    // ---- drawing -------------------------------------------------------------------------
    // Visits the subtree: sorts children, computes transforms, calls draw in paint order.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld,
                       uint8_t parentOpacity, Color3B parentColor);
    // Draws this node alone with its world transform; the base draws nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                      Color3B color);

    // Reorders children by z then arrival; also called before touch dispatch.
    void sortAllChildren();

  protected:
    Node();
    ~Node() override;

    virtual void onChildrenChanged() {}

  private:
    bool canAdopt(const Node* child) const;
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    void markTransformDirty();
    void applyNormalizedPosition();

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    bool childrenSorted_ = true;

    int tag_ = kInvalidTag;
    std::string name_;
    int localZOrder_ = 0;
    float globalZOrder_ = 0.f;
    uint64_t orderOfArrival_ = 0;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool ignoreAnchorForPosition_ = false;
    // getNodeToParentTransform() as last computed; every setter of the values above clears
    // it. Drawing and physics ask for it every frame, mostly of nodes that did not move.
    mutable AffineTransform toParent_;
    mutable bool toParentValid_ = false;
    bool visible_ = true;

    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::WHITE;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    bool running_ = false;
    bool paused_ = false;
    bool hasUpdate_ = false;
    bool usesNormalizedPosition_ = false;
    Vec2 normalizedPosition_;
    // Scratch for the event dispatcher: this node's place in the last paint-order walk.
    friend class EventDispatcher;
    uint32_t eventOrder_ = 0;

    RefPtr<NodeAttachment> attachment_;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;
};

}  // namespace engine
