// What a canvas routes the pointer to. An interface component that takes presses (a button, a
// slider, the level-select control) implements this beside `Component`; the canvas knows widgets
// only through it, so a new widget needs no change to the canvas.
//
// When the finger goes down, the elements of the canvas are asked topmost first (the last in
// drawing order first, and on one object in component order), and the first whose HitTest says
// yes takes the press. That widget alone then hears the press: OnPress at once, OnDrag in every
// frame of the press from the first to the release included, and OnRelease when the finger
// lifts, wherever it lifts, provided its object is still active in the hierarchy.
//
// The back key (Escape, the phone's back button) goes to the topmost widget that answers it, on
// the first canvas that has one: a button marked `backKey` clicks.
#pragma once

#include "engine/core/Math.h"

namespace hw {

class Interactive {
  public:
    virtual ~Interactive() = default;

    // Whether a press at this screen point lands on the widget.
    virtual bool HitTest(Vec2 screen) const = 0;
    virtual void OnPress(Vec2 /*screen*/) {}
    virtual void OnDrag(Vec2 /*screen*/) {}
    virtual void OnRelease(Vec2 /*screen*/) {}
    // The back key: the topmost widget of the screen that answers it (see Canvas) is told.
    virtual bool AnswersBack() const { return false; }
    virtual void OnBack() {}
};

}  // namespace hw
