// The level-select control: one numbered button per entry of a level database, laid out in a grid
// inside its rectangle. A button shows floor(3 * score / maxScore) stars; a locked entry cannot be
// pressed and shows a lock instead of its number; an unlocked entry followed by a locked one has
// the next-level look, the other unlocked ones the completed look. Pressing an unlocked button
// raises the world's Pressed event, shared by every level-select control of that world (the
// level manager listens to it across scene loads). When the rows do not all fit in its rectangle
// (a landscape screen), a drag scrolls them, settling on whole rows, and only the rows inside the
// rectangle show and take presses. A press that begins on an unlocked button raises the world's
// Touched event first.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Event.h"
#include "engine/ui/Interactive.h"
#include "engine/ui/LevelDatabase.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiVisual.h"

namespace hw {

enum class LevelLook { completed, next, locked };

struct LevelButton {
    int levelNumber = 0;
    int stars = 0;
    LevelLook look = LevelLook::completed;
    ScreenRect rect;
    bool shown = true;  // inside the control's rectangle at the current scroll
};

class LevelSelect : public Component, public Interactive, public UiVisual {
  public:
    std::string database = "levels";
    int columns = 3;
    Vec2 buttonSize{130, 130};  // canvas units
    Vec2 spacing{30, 40};

    // The buttons as they look now, read from the database on every call.
    std::vector<LevelButton> Buttons() const;
    // Index into Buttons() of the shown button under a screen point, or -1.
    int ButtonAt(Vec2 screen) const;
    // Raises Pressed for the button at `index` unless it is locked.
    void Press(int index);

    // How far the rows are scrolled up, in canvas units, and the most they can be.
    float Scroll() const { return scroll_; }
    float MaxScroll() const;

    // A release over the button the press started on presses it, unless the press dragged the
    // rows along.
    bool HitTest(Vec2 screen) const override;
    void OnPress(Vec2 screen) override;
    void OnDrag(Vec2 screen) override;
    void OnRelease(Vec2 screen) override;
    void AddUiItems(const UiElementFrame& frame, std::vector<UiItem>& out) override;

    static Event<const LevelButton&>& Pressed(World& world);
    // Raised, like Pressed, when a press begins on an unlocked button: what the button opens if
    // the press ends on it can be read meanwhile.
    static Event<const LevelButton&>& Touched(World& world);
    static void Describe(TypeBuilder<LevelSelect>& t);

  private:
    // The row pitch and the height the rows take and have, in canvas units.
    float RowPitch() const { return buttonSize.y + spacing.y; }
    int Rows() const;
    float AreaHeight() const;

    int pressedIndex_ = -1;
    float scroll_ = 0;
    float scrollAtPress_ = 0;
    Vec2 pressAt_{0, 0};
    bool dragging_ = false;
};

}  // namespace hw
