/*
 * Turns a level database into a scrollable grid of buttons. No button is kept between calls:
 * `Buttons` lays the grid out anew from the database, the element's rectangle and `scroll_`, and
 * hit testing, pressing and drawing all go through it, so they agree on what shows where. A press
 * starts in OnPress, which records its beginning, may become a scroll in OnDrag, and ends in
 * OnRelease, which either settles the rows or presses the button.
 */
#include "engine/ui/LevelSelect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/World.h"

namespace hw {

namespace {
// The world's pressed and touched events, which every level-select control of the world raises.
struct PressedEvent {
    Event<const LevelButton&> event;
};
// A separate type because the service is asked for by type: this keeps touches apart from presses.
struct TouchedEvent {
    Event<const LevelButton&> event;
};
}  // namespace

Event<const LevelButton&>& LevelSelect::Pressed(World& world) {
    return world.Service<PressedEvent>().event;
}

Event<const LevelButton&>& LevelSelect::Touched(World& world) {
    return world.Service<TouchedEvent>().event;
}

std::vector<LevelButton> LevelSelect::Buttons() const {
    std::vector<LevelButton> buttons;
    const auto* element = Object().Get<UiRect>();
    if (!element) return buttons;
    const auto& entries = LevelDatabase::Named(GetWorld(), database).entries;
    const ScreenRect area = element->Rect();
    const Vec2 unit = element->PixelsPerUnit();
    const int cols = std::max(1, columns);
    const Vec2 cell = buttonSize * unit, gap = spacing * unit;
    // Gaps lie only between buttons: three columns of 130 with spacing 30 take 450 canvas units.
    const float rowWidth = cols * cell.x + (cols - 1) * gap.x;
    const Vec2 origin(area.Center().x - 0.5f * rowWidth, area.min.y - scroll_ * unit.y);
    const float slack = 0.5f * gap.y;  // a row that reaches into the spacing still shows
    for (size_t i = 0; i < entries.size(); ++i) {
        const LevelEntry& e = entries[i];
        LevelButton b;
        b.levelNumber = e.levelNumber;
        b.stars = e.Stars();
        // Unlocked, unlocked, locked gives completed, next, locked. The last entry has no
        // follower, so unlocked it looks completed.
        const bool nextLocked = i + 1 < entries.size() && entries[i + 1].locked;
        b.look = e.locked ? LevelLook::locked : nextLocked ? LevelLook::next : LevelLook::completed;
        const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
        // A last row that is not full is centred.
        const int inRow = std::min(cols, static_cast<int>(entries.size()) - row * cols);
        // With 3 columns and 5 entries the second row holds 2, so it moves right by half of one
        // column step: 80 canvas units at the default sizes.
        const float indent = 0.5f * static_cast<float>(cols - inRow) * (cell.x + gap.x);
        b.rect.min = origin + Vec2(indent + col * (cell.x + gap.x), row * (cell.y + gap.y));
        b.rect.max = b.rect.min + cell;
        b.shown = b.rect.min.y >= area.min.y - slack && b.rect.max.y <= area.max.y + slack;
        buttons.push_back(b);
    }
    return buttons;
}

// The index is also the entry's index in the database, since `Buttons` makes one button per entry,
// hidden ones included.
int LevelSelect::ButtonAt(Vec2 screen) const {
    const auto buttons = Buttons();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].shown && buttons[i].look != LevelLook::locked &&
            buttons[i].rect.Contains(screen))
            return static_cast<int>(i);
    return -1;
}

// The layout is read again here, so an entry that became locked since the touch is refused.
// Handlers get a reference into this local list, valid only during the raise; one that needs the
// button later must copy it.
void LevelSelect::Press(int index) {
    const auto buttons = Buttons();
    if (index < 0 || static_cast<size_t>(index) >= buttons.size()) return;
    if (buttons[static_cast<size_t>(index)].look == LevelLook::locked) return;
    Pressed(GetWorld()).Raise(buttons[static_cast<size_t>(index)]);
}

int LevelSelect::Rows() const {
    const int cols = std::max(1, columns);
    const int count = static_cast<int>(LevelDatabase::Named(GetWorld(), database).entries.size());
    // Rounds up: 7 entries in 3 columns give (7 + 2) / 3 = 3 rows.
    return (count + cols - 1) / cols;
}

// Gives 0 without a UiRect, which makes all rows count as overflow, so a positive MaxScroll does
// not prove that the element exists.
float LevelSelect::AreaHeight() const {
    const auto* element = Object().Get<UiRect>();
    if (!element) return 0;
    const float unit = element->PixelsPerUnit().y;
    return unit > 0 ? element->Rect().Size().y / unit : 0;
}

float LevelSelect::MaxScroll() const {
    const int rows = Rows();
    const float content = rows * buttonSize.y + std::max(0, rows - 1) * spacing.y;
    // Scrolling settles on whole rows: the last stop shows the last row at the bottom.
    const float over = content - AreaHeight();
    // Rounded up to whole row pitches: five rows of 130 with spacing 40 take 810 units, which is
    // 310 too many for a height of 500, so the limit is 2 * 170 = 340.
    return over > 0 ? std::ceil(over / RowPitch()) * RowPitch() : 0;
}

// Gaps and locked buttons take the press only when there is something to scroll; otherwise it is
// left to the elements beneath.
bool LevelSelect::HitTest(Vec2 screen) const {
    if (ButtonAt(screen) >= 0) return true;
    const auto* element = Object().Get<UiRect>();
    return MaxScroll() > 0 && element && element->Contains(screen);
}

void LevelSelect::OnPress(Vec2 screen) {
    pressedIndex_ = ButtonAt(screen);
    pressAt_ = screen;
    // Drags are measured from this starting scroll, not added up frame by frame.
    scrollAtPress_ = scroll_;
    dragging_ = false;
    if (pressedIndex_ >= 0)
        Touched(GetWorld()).Raise(Buttons()[static_cast<size_t>(pressedIndex_)]);
}

void LevelSelect::OnDrag(Vec2 screen) {
    const float most = MaxScroll();
    const auto* element = Object().Get<UiRect>();
    if (most <= 0 || !element) return;
    const float unit = element->PixelsPerUnit().y;
    const float moved = (screen.y - pressAt_.y) / unit;  // canvas units, down positive
    constexpr float kDragStart = 12;                     // canvas units before the rows follow
    if (!dragging_ && std::abs(moved) < kDragStart) return;
    // Stays set until the release, so moving back within the 12 units neither stops the scrolling
    // nor turns the gesture into a button press.
    dragging_ = true;
    // Moving the finger up by 50 units makes `moved` -50 and the scroll 50 larger, so the rows
    // follow the finger.
    scroll_ = std::clamp(scrollAtPress_ - moved, 0.0f, most);
}

void LevelSelect::OnRelease(Vec2 screen) {
    if (dragging_) {
        // Goes to the nearest row: at a pitch of 170, a scroll of 200 settles at 170 and 260 at
        // 340. MaxScroll is itself a multiple of the pitch, so the clamp keeps whole rows.
        scroll_ = std::clamp(std::round(scroll_ / RowPitch()) * RowPitch(), 0.0f, MaxScroll());
        dragging_ = false;
        return;
    }
    // The first test matters because ButtonAt also returns -1 off the buttons, which would equal a
    // press that began on none.
    if (pressedIndex_ >= 0 && ButtonAt(screen) == pressedIndex_) Press(pressedIndex_);
}

void LevelSelect::AddUiItems(const UiElementFrame&, std::vector<UiItem>& out) {
    static const Vec4 kCompleted(1.0f, 0.72f, 0.2f, 1), kNext(0.35f, 0.8f, 0.35f, 1),
        kLocked(0.62f, 0.64f, 0.7f, 1), kStarOn(1.0f, 0.9f, 0.2f, 1), kStarOff(0, 0, 0, 0.2f);
    const auto buttons = Buttons();
    for (const LevelButton& b : buttons) {
        if (!b.shown) continue;
        const Vec2 size = b.rect.Size();
        const Vec4 face = b.look == LevelLook::locked ? kLocked
                          : b.look == LevelLook::next ? kNext
                                                      : kCompleted;
        // Items are drawn in order, so the shadow, the same rectangle moved down by 6% of its
        // height, must come before the face.
        ScreenRect shade = b.rect;
        shade.min.y += 0.06f * size.y;
        shade.max.y += 0.06f * size.y;
        out.push_back(UiQuad(shade, Vec4(0, 0, 0, 0.18f), UiSprite::rounded));
        out.push_back(UiQuad(b.rect, face, UiSprite::rounded));
        const Vec2 c = b.rect.Center();
        // The lock is a ring with a rounded body drawn over its lower part; number and stars are
        // skipped.
        if (b.look == LevelLook::locked) {
            out.push_back(UiQuad(Around(c + Vec2(0, -0.12f * size.y), Vec2(0.17f * size.x)),
                                 Vec4(1, 1, 1, 0.9f), UiSprite::ring));
            out.push_back(
                UiQuad(Around(c + Vec2(0, 0.08f * size.y), Vec2(0.22f * size.x, 0.16f * size.y)),
                       Vec4(1, 1, 1, 0.95f), UiSprite::rounded));
            continue;
        }
        out.push_back(UiText(Around(c + Vec2(0, -0.1f * size.y), 0.4f * size),
                             std::to_string(b.levelNumber), 0.42f * size.y, Vec4(1),
                             TextAlign::center));
        // `s - 1` runs over -1, 0, 1, placing the stars left, centre and right; they light from
        // the left, so 2 stars leave the right one dim.
        for (int s = 0; s < 3; ++s) {
            const Vec2 at = c + Vec2((s - 1) * 0.27f * size.x, 0.3f * size.y);
            out.push_back(UiQuad(Around(at, Vec2(0.13f * size.x)), s < b.stars ? kStarOn : kStarOff,
                                 UiSprite::star));
        }
    }
    // Rows out of view: a bar at the side shows where the view is.
    const float most = MaxScroll();
    const auto* element = Object().Get<UiRect>();
    // Also keeps the division by `most` below from dividing by zero.
    if (most <= 0 || !element) return;
    const ScreenRect area = element->Rect();
    const float width = 6 * element->PixelsPerUnit().x, height = area.Size().y;
    // The handle takes the visible share of the whole: 500 units in view with 340 to scroll give
    // 500 / 840, about 60% of the bar. At full scroll its lower end meets the bar's.
    const float shown = height * AreaHeight() / (AreaHeight() + most);
    const float top = area.min.y + (height - shown) * scroll_ / most;
    out.push_back(UiQuad({Vec2(area.max.x - width, area.min.y), area.max}, Vec4(0, 0, 0, 0.15f),
                         UiSprite::rounded));
    out.push_back(UiQuad({Vec2(area.max.x - width, top), Vec2(area.max.x, top + shown)},
                         Vec4(1, 1, 1, 0.8f), UiSprite::rounded));
}

void LevelSelect::Describe(TypeBuilder<LevelSelect>& t) {
    t.Name("LevelSelect")
        .Field("database", &LevelSelect::database)
        .Field("columns", &LevelSelect::columns)
        .Field("buttonSize", &LevelSelect::buttonSize)
        .Field("spacing", &LevelSelect::spacing);
}

HW_REGISTER_COMPONENT(LevelSelect);

}  // namespace hw
