// What the simulated ads show on the world's screen overlay: the banners at the bottom, on the
// strip they keep for themselves, the medium rectangle above them, and the full-screen ad with
// its countdown, reward bar and close button; and the player's press on that button, or the back
// key, which the full-screen ad takes as it takes the pointer.
#include <algorithm>

#include "engine/backends/ads/AdSimulationImpl.h"
#include "engine/core/World.h"

namespace hw {

namespace {
// Density-independent points to pixels: a phone's shorter side is about 360 points, in either
// orientation.
float PointSize(Vec2 screen) {
    return std::min(screen.x, screen.y) / 360.0f;
}
constexpr float kBannerPoints = 50;
}  // namespace

float AdSimulation::Impl::BannerHeight(Vec2 screen) const {
    return static_cast<float>(int(admobBanner) + int(appodealBanner)) * kBannerPoints *
           PointSize(screen);
}

ScreenRect AdSimulation::Impl::CloseButton(Vec2 screen) const {
    const float s = PointSize(screen);
    const Vec2 c(screen.x - 32 * s, 40 * s);
    return {c - Vec2(20 * s, 20 * s), c + Vec2(20 * s, 20 * s)};
}

void AdSimulation::Impl::HandlePointer() {
    if (!shown) return;
    InputState& input = world.Input();
    PointerState& p = input.pointer;
    // The ad covers the game: the pointer and the back key are the ad's. The back key closes
    // it once it offers its close button, and does nothing before.
    const bool close =
        shown->closable &&
        (input.back || (p.pressed && CloseButton(world.ScreenSize()).Contains(p.position)));
    p.pressed = p.released = p.held = false;
    input.back = false;
    if (close) CloseShown();
}

// Adds the items of the ads to the overlay's list, sized in density-independent points.
struct AdSimulation::Impl::Painter {
    std::vector<UiItem>& out;
    float s;  // points to pixels

    void Quad(Vec2 min, Vec2 max, Vec4 color, UiSprite sprite) const {
        UiItem item;
        item.rect = {min, max};
        item.pivot = item.rect.Center();
        item.color = color;
        item.sprite = sprite;
        out.push_back(item);
    }
    void Text(Vec2 min, Vec2 max, std::string t, float size, Vec4 color) const {
        UiItem item;
        item.kind = UiItem::Kind::text;
        item.rect = {min, max};
        item.pivot = item.rect.Center();
        item.text = std::move(t);
        item.fontSize = size * s;
        item.color = color;
        out.push_back(item);
    }
};

void AdSimulation::Impl::Paint(Vec2 screen, std::vector<UiItem>& out) const {
    const Painter paint{out, PointSize(screen)};
    PaintBanners(paint, screen);
    if (shown) PaintShown(paint, screen);
}

// Banners: 320 x 50 points at the bottom, centred on a strip across the screen that they keep for
// themselves (BannerHeight); a second one sits above the first, and the medium rectangle above
// them.
void AdSimulation::Impl::PaintBanners(const Painter& paint, Vec2 screen) const {
    const float s = paint.s;
    if (const float strip = BannerHeight(screen); strip > 0)
        paint.Quad(Vec2(0, screen.y - strip), screen, Vec4(0.16f, 0.17f, 0.2f, 1),
                   UiSprite::square);
    float bottom = screen.y;
    const std::pair<const char*, bool> banners[] = {{"AdMob", admobBanner},
                                                    {"Appodeal", appodealBanner}};
    for (const auto& [network, up] : banners) {
        if (!up) continue;
        const Vec2 min(0.5f * screen.x - 160 * s, bottom - kBannerPoints * s);
        const Vec2 max(0.5f * screen.x + 160 * s, bottom);
        paint.Quad(min, max, Vec4(0.96f, 0.96f, 0.9f, 1), UiSprite::square);
        paint.Text(min, max, std::string(network) + " test banner 320x50", 14,
                   Vec4(0.2f, 0.2f, 0.3f, 1));
        bottom -= kBannerPoints * s;
    }
    if (!mrec) return;
    const Vec2 min(0.5f * screen.x - 150 * s, bottom - 250 * s);
    paint.Quad(min, min + Vec2(300 * s, 250 * s), Vec4(0.9f, 0.95f, 1, 1), UiSprite::square);
    paint.Text(min, min + Vec2(300 * s, 250 * s), "Test rectangle 300x250", 16,
               Vec4(0.2f, 0.2f, 0.3f, 1));
}

// The full-screen ad over the whole screen: a card with the network and the kind of ad, the
// time left, a rewarded video's progress bar, and the close button once it may be closed (an
// interstitial counts down to it).
void AdSimulation::Impl::PaintShown(const Painter& paint, Vec2 screen) const {
    const float s = paint.s;
    const std::string& key = shown->key;
    const bool appOpen = key == "admob.appOpen";
    const std::string network = key.rfind("admob", 0) == 0 ? "AdMob" : "Appodeal";
    // Opaque, as an advert is a screen of its own: nothing of the game shows through beside its
    // countdown or its close button.
    paint.Quad(Vec2(0, 0), screen, Vec4(0.05f, 0.06f, 0.1f, 1), UiSprite::square);
    // The card: at most 480 points wide, its title in its top third and its line in the middle.
    const float cardWidth = std::min(screen.x - 48 * s, 480 * s);
    const Vec2 cardMin(0.5f * (screen.x - cardWidth), 0.22f * screen.y);
    const Vec2 cardMax(cardMin.x + cardWidth, 0.78f * screen.y);
    const float cardHeight = cardMax.y - cardMin.y;
    paint.Quad(cardMin, cardMax,
               shown->rewarded ? Vec4(0.3f, 0.2f, 0.55f, 1)
               : appOpen       ? Vec4(0.15f, 0.45f, 0.35f, 1)
                               : Vec4(0.2f, 0.35f, 0.6f, 1),
               UiSprite::rounded);
    const char* title = shown->rewarded ? "Rewarded video" : appOpen ? "Welcome back" : "Test ad";
    paint.Text(cardMin, Vec2(cardMax.x, cardMin.y + 0.33f * cardHeight), network + " " + title, 24,
               Vec4(1, 1, 1, 1));
    const Micros left = std::max<Micros>(0, shown->since + shown->duration - Now());
    const int seconds = static_cast<int>((left + kMicrosPerSecond - 1) / kMicrosPerSecond);
    std::string line = shown->rewarded ? (left > 0 ? "Reward in " + std::to_string(seconds) + " s"
                                                   : "Reward granted")
                       : appOpen       ? "Back to the game soon"
                                       : "Between levels";
    paint.Text(Vec2(cardMin.x, cardMin.y + 0.42f * cardHeight),
               Vec2(cardMax.x, cardMin.y + 0.58f * cardHeight), line, 18, Vec4(0.95f, 0.95f, 1, 1));
    if (shown->rewarded && shown->duration > 0) {
        const float done = 1.0f - static_cast<float>(left) / static_cast<float>(shown->duration);
        const Vec2 barMin(cardMin.x + 24 * s, cardMax.y - 60 * s);
        const Vec2 barMax(cardMax.x - 24 * s, cardMax.y - 44 * s);
        paint.Quad(barMin, barMax, Vec4(1, 1, 1, 0.25f), UiSprite::rounded);
        paint.Quad(barMin, Vec2(barMin.x + done * (barMax.x - barMin.x), barMax.y),
                   Vec4(1, 0.8f, 0.2f, 1), UiSprite::rounded);
    }
    const ScreenRect close = CloseButton(screen);
    if (shown->closable) {
        paint.Quad(close.min, close.max, Vec4(1, 1, 1, 0.9f), UiSprite::circle);
        paint.Text(close.min, close.max, "X", 18, Vec4(0.1f, 0.1f, 0.15f, 1));
    } else if (!shown->rewarded) {
        paint.Text(close.min - Vec2(40 * s, 0), close.max, std::to_string(seconds), 16,
                   Vec4(1, 1, 1, 0.7f));
    }
}

}  // namespace hw
