#pragma once

// The instant actions: CallFunc, CallFuncN, RemoveSelf, Show, Hide, ToggleVisibility, Place.
// Alone they act on their first step; inside a Sequence, when the sequence's time reaches
// them (several at the head of a sequence all act in its first step).
//
// Their reverse is a copy (Show and Hide swap), so a sequence holding them can be reversed.

#include <functional>

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

// Calls a function. The function may remove the node, stop or start actions (this one's
// sequence included): the caller notices and touches nothing of what was stopped.
class CallFunc : public ActionInstant {
  public:
    static RefPtr<CallFunc> create(std::function<void()> func);

    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    explicit CallFunc(std::function<void()> func) : func_(std::move(func)) {}

  private:
    std::function<void()> func_;
};

// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
  public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> func);

    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    explicit CallFuncN(std::function<void(Node*)> func) : func_(std::move(func)) {}

  private:
    std::function<void(Node*)> func_;
};

// Removes the node from its parent (with cleanup by default, which also stops this action's
// sequence: parts after it do not run).
class RemoveSelf : public ActionInstant {
  public:
    static RefPtr<RemoveSelf> create(bool cleanup = true);

    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}

  private:
    bool cleanup_;
};

class Show : public ActionInstant {
  public:
    static RefPtr<Show> create();
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    Show() = default;
};

class Hide : public ActionInstant {
  public:
    static RefPtr<Hide> create();
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    Hide() = default;
};

class ToggleVisibility : public ActionInstant {
  public:
    static RefPtr<ToggleVisibility> create();
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    ToggleVisibility() = default;
};

// Sets the position.
class Place : public ActionInstant {
  public:
    static RefPtr<Place> create(Vec2 position);
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    explicit Place(Vec2 position) : position_(position) {}

  private:
    Vec2 position_;
};

}  // namespace engine
