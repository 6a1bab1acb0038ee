#pragma once

// The simple interval actions: MoveTo, MoveBy, ScaleTo, ScaleBy, RotateTo, RotateBy, FadeTo,
// FadeIn, FadeOut, TintTo, DelayTime. The composites (Sequence, Spawn, Repeat,
// RepeatForever) and the eases have headers of their own.
//
// Every one of them ends exactly on its end value: a MoveBy of d ends at start + d, a ScaleTo
// of s at s, however the frames fell. "By" actions measure from the node's state when they
// start, so in a Sequence they start from wherever the previous part left the node.

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

// Moves by a delta. Moves add up: two MoveBys (or a MoveBy and code that sets the position)
// running on one node at once both take effect.
class MoveBy : public ActionInterval {
  public:
    static RefPtr<MoveBy> create(float duration, Vec2 delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
    Vec2 getDelta() const { return delta_; }

  protected:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}

  private:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

// Moves to a place in the parent. No reverse: where it came from is only known once it runs.
class MoveTo : public ActionInterval {
  public:
    static RefPtr<MoveTo> create(float duration, Vec2 position);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    MoveTo(float duration, Vec2 end) : ActionInterval(duration), end_(end) {}

  private:
    Vec2 end_;
    Vec2 start_;
};

class ScaleTo : public ActionInterval {
  public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}

    float startX_ = 1.f, startY_ = 1.f;
    float endX_, endY_;
};

// Multiplies the node's scale by a factor; the reverse divides by it.
class ScaleBy : public ScaleTo {
  public:
    static RefPtr<ScaleBy> create(float duration, float factor);
    static RefPtr<ScaleBy> create(float duration, float factorX, float factorY);

    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    ScaleBy(float duration, float fx, float fy)
        : ScaleTo(duration, fx, fy), factorX_(fx), factorY_(fy) {}

  private:
    float factorX_, factorY_;
};

// Degrees, clockwise-positive, like Node::setRotation. Turns add up, as moves do: two RotateBys
// (or a RotateBy and code that sets the rotation) running on one node at once both take effect.
class RotateBy : public ActionInterval {
  public:
    static RefPtr<RotateBy> create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    RotateBy(float duration, float degrees) : ActionInterval(duration), angle_(degrees) {}

  private:
    float angle_;
    float start_ = 0.f;
    float previous_ = 0.f;
};

// Turns the short way round to an angle and ends with the rotation equal to it.
class RotateTo : public ActionInterval {
  public:
    static RefPtr<RotateTo> create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}

  private:
    float end_;
    float start_ = 0.f;
    float diff_ = 0.f;
};

// Opacity 0..255 to a value; no reverse (the start is only known once it runs).
class FadeTo : public ActionInterval {
  public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}

  private:
    uint8_t end_;
    uint8_t start_ = 255;
};

// From the current opacity to 255; the reverse is a FadeOut.
class FadeIn : public FadeTo {
  public:
    static RefPtr<FadeIn> create(float duration);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// From the current opacity to 0; the reverse is a FadeIn.
class FadeOut : public FadeTo {
  public:
    static RefPtr<FadeOut> create(float duration);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

// The node's colour to a value; no reverse.
class TintTo : public ActionInterval {
  public:
    static RefPtr<TintTo> create(float duration, Color3B color);
    static RefPtr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    TintTo(float duration, Color3B color) : ActionInterval(duration), end_(color) {}

  private:
    Color3B end_;
    Color3B start_;
};

// Does nothing for a while; used inside sequences.
class DelayTime : public ActionInterval {
  public:
    static RefPtr<DelayTime> create(float duration);

    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace engine
