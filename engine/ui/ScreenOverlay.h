// What the platform draws over the game's interface: painters add drawing items after every
// canvas (the ad networks' banners and full-screen cards). A world service; the interface's draw
// list (UiDrawList.h) asks it last, so whatever it paints is on top.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/ui/UiDrawList.h"

namespace hw {

class World;

class ScreenOverlay {
  public:
    using Painter = std::function<void(Vec2 screen, std::vector<UiItem>& out)>;

    // The world's overlay, made on first use.
    static ScreenOverlay& Of(World& world);

    int Add(Painter painter) {
        painters_.emplace_back(++lastId_, std::move(painter));
        return lastId_;
    }
    void Remove(int id) {
        std::erase_if(painters_, [id](const auto& p) { return p.first == id; });
    }
    void Paint(Vec2 screen, std::vector<UiItem>& out) const {
        for (const auto& [id, painter] : painters_) painter(screen, out);
    }

  private:
    std::vector<std::pair<int, Painter>> painters_;
    int lastId_ = 0;
};

}  // namespace hw
