#include "engine/ui/LevelSelect.h"

#include <algorithm>

namespace hw {

Event<const LevelButton&>& LevelSelect::Pressed() {
    static Event<const LevelButton&> pressed;
    return pressed;
}

std::vector<LevelButton> LevelSelect::Buttons() const {
    std::vector<LevelButton> buttons;
    const auto* element = Object().Get<UiRect>();
    if (!element) return buttons;
    const auto& entries = LevelDatabase::Named(database).entries;
    const ScreenRect area = element->Rect();
    const Vec2 unit = element->PixelsPerUnit();
    const int cols = std::max(1, columns);
    const Vec2 cell = buttonSize * unit, gap = spacing * unit;
    const float rowWidth = cols * cell.x + (cols - 1) * gap.x;
    const Vec2 origin(area.Center().x - 0.5f * rowWidth, area.min.y);
    for (size_t i = 0; i < entries.size(); ++i) {
        const LevelEntry& e = entries[i];
        LevelButton b;
        b.levelNumber = e.levelNumber;
        b.stars = e.Stars();
        const bool nextLocked = i + 1 < entries.size() && entries[i + 1].locked;
        b.look = e.locked ? LevelLook::locked : nextLocked ? LevelLook::next : LevelLook::completed;
        const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
        // A last row that is not full is centred.
        const int inRow = std::min(cols, static_cast<int>(entries.size()) - row * cols);
        const float indent = 0.5f * static_cast<float>(cols - inRow) * (cell.x + gap.x);
        b.rect.min = origin + Vec2(indent + col * (cell.x + gap.x), row * (cell.y + gap.y));
        b.rect.max = b.rect.min + cell;
        buttons.push_back(b);
    }
    return buttons;
}

int LevelSelect::ButtonAt(Vec2 screen) const {
    const auto buttons = Buttons();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].look != LevelLook::locked && buttons[i].rect.Contains(screen))
            return static_cast<int>(i);
    return -1;
}

void LevelSelect::Press(int index) {
    const auto buttons = Buttons();
    if (index < 0 || static_cast<size_t>(index) >= buttons.size()) return;
    if (buttons[static_cast<size_t>(index)].look == LevelLook::locked) return;
    Pressed().Raise(buttons[static_cast<size_t>(index)]);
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
