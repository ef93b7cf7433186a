// What the platform draws over the game's interface: painters add drawing items after every
// canvas (the ad networks' banners and full-screen cards). A world service; the interface's draw
// list (UiDrawList.h) asks it last, so whatever it paints is on top.
//
// A painter may keep a strip along the bottom of the screen for itself (a banner): the game lays
// itself out above it. The rest of the screen is the safe area (SafeArea below), where the
// canvases place their elements and the main camera shows the scene, so that nothing the player
// needs is under the strip.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/UiDrawList.h"

namespace hw {

class World;

class ScreenOverlay {
  public:
    using Painter = std::function<void(Vec2 screen, std::vector<UiItem>& out)>;
    // The height in pixels of the strip the painter keeps at the bottom of a screen of that
    // size (0: none).
    using Reserve = std::function<float(Vec2 screen)>;

    // The world's overlay, made on first use.
    static ScreenOverlay& Of(World& world);

    int Add(Painter painter, Reserve reserve = {}) {
        painters_.push_back({++lastId_, std::move(painter), std::move(reserve)});
        return lastId_;
    }
    void Remove(int id) {
        std::erase_if(painters_, [id](const Entry& e) { return e.id == id; });
    }
    void Paint(Vec2 screen, std::vector<UiItem>& out) const {
        for (const Entry& e : painters_) e.paint(screen, out);
    }
    // The strips the painters keep at the bottom, one above the other, in pixels.
    float ReservedBottom(Vec2 screen) const {
        float height = 0;
        for (const Entry& e : painters_)
            if (e.reserve) height += e.reserve(screen);
        return height;
    }

  private:
    struct Entry {
        int id;
        Painter paint;
        Reserve reserve;
    };
    std::vector<Entry> painters_;
    int lastId_ = 0;
};

// The part of the screen the game has to itself, in pixels from the top left: the whole screen
// but for the strip the overlay keeps at the bottom (never more than half of it).
ScreenRect SafeArea(const World& world);

}  // namespace hw
