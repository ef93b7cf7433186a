// The root of a screen-space interface: its elements are laid out on the screen's safe area (the
// screen but for a banner's strip, engine/ui/ScreenOverlay.h), scaled so that `referenceWidth`
// canvas units span its shorter side (its width in portrait). Each frame it routes the pointer to
// its interactive elements (engine/ui/Interactive.h): a press goes to the topmost one that takes
// it, which then follows the finger until it lifts. The back key goes to the topmost widget that
// answers it, on the topmost canvas that has one.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ShownList.h"

namespace hw {

class Canvas : public Component {
  public:
    float referenceWidth = 540;
    int sortOrder = 0;  // canvases with a higher order draw on top

    // Pixels per canvas unit.
    float Scale() const;
    // The topmost interactive component that takes a press at a screen point on this canvas, or
    // nullptr.
    Component* InteractiveAt(Vec2 screen) const;
    // The topmost interactive component that answers the back key, or nullptr.
    Component* BackKeyTarget() const;
    // The one that gets the back key: the topmost answer of the topmost canvas that has one.
    static Component* TopmostBackKeyTarget(World& world);
    // The component the current press started on, or nullptr.
    Component* Pressed() const { return pressed_.Get(); }
    // Whether a canvas drawn over this one has an interactive element under the screen point.
    bool CoveredAt(Vec2 screen) const;

    // Every created canvas is listed, whatever its state.
    void OnCreate() override { shown_.Show(); }
    void OnRemove() override { shown_.Hide(); }
    void OnFrame() override;

    static void Describe(TypeBuilder<Canvas>& t);

  private:
    Ref<Component> pressed_;
    friend class ShownEntry<Canvas>;
    ShownEntry<Canvas> shown_{this};
};

// The interface elements of an object's active subtree in drawing order (parents before children,
// children in order): used for drawing front to back and hit-testing back to front.
void CollectActiveSubtree(GameObject& root, std::vector<GameObject*>& out);

}  // namespace hw
