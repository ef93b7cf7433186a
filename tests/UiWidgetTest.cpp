// Interface widgets without a window: layout by anchors (above a banner's strip, and in
// landscape), hit-testing, button bindings, slider events, the floating joystick, the
// level-select control and the back key.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/Image.h"
#include "engine/ui/Interactive.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LevelSelect.h"
#include "engine/ui/ScreenOverlay.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"
#include "tests/TestPointer.h"

namespace hw {
namespace {

// A component with operations to bind to.
class Counter : public Component {
  public:
    int hits = 0;
    int lastArgument = -1;
    void Hit() { ++hits; }
    void HitWith(int v) { lastArgument = v; }
    static void Describe(TypeBuilder<Counter>& t) {
        t.Name("Counter").Method("Hit", &Counter::Hit).Method("HitWith", &Counter::HitWith);
    }
};

// A widget the canvas has never heard of: it takes presses in its rectangle's left half, writes
// down what it hears, and draws one quad per press heard so far.
class Dial : public Component, public Interactive, public UiVisual {
  public:
    std::vector<std::string> heard;
    bool HitTest(Vec2 screen) const override {
        const ScreenRect r = Object().Get<UiRect>()->Rect();
        return r.Contains(screen) && screen.x < r.Center().x;
    }
    void OnPress(Vec2 at) override { heard.push_back("press " + std::to_string(int(at.x))); }
    void OnDrag(Vec2 at) override { heard.push_back("drag " + std::to_string(int(at.x))); }
    void OnRelease(Vec2 at) override { heard.push_back("release " + std::to_string(int(at.x))); }
    Vec4 FaceTint() const override { return Vec4(0.5f, 1, 1, 1); }
    void AddUiItems(const UiElementFrame& frame, std::vector<UiItem>& out) override {
        for (size_t i = 0; i < heard.size(); ++i)
            out.push_back(UiQuad(frame.rect, Vec4(0, 0, 1, 1), UiSprite::star));
    }
    static void Describe(TypeBuilder<Dial>& t) { t.Name("TestDial"); }
};

class Ui : public ::testing::Test {
  protected:
    Ui() {
        auto source = std::make_unique<TestPointer>();
        pointer_ = source.get();
        world_.SetInputSource(std::move(source));
        canvas_ = &world_.CreateObject("Canvas");
        canvas_->Add<Canvas>();
    }
    // An element with fixed anchors at a point of the canvas.
    GameObject& Element(const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                        GameObject* parent = nullptr) {
        GameObject& o = world_.CreateObject(name, parent ? parent : canvas_);
        auto& r = o.Add<UiRect>();
        r.anchorMin = r.anchorMax = anchor;
        r.position = position;
        r.size = size;
        return o;
    }
    // A button on `element` that calls HitWith(argument) on `target`.
    Button& HitButton(GameObject& element, GameObject& target, int argument) {
        auto& button = element.Add<Button>();
        button.target = target.Handle();
        button.method = "HitWith";
        button.argument = argument;
        return button;
    }
    void Press(Vec2 at) {
        pointer_->next = {true, true, false, at};
        world_.Frame(16667);
    }
    void Drag(Vec2 to) {
        pointer_->next = {true, false, false, to};
        world_.Frame(16667);
    }
    void Release(Vec2 at) {
        pointer_->next = {false, false, true, at};
        world_.Frame(16667);
    }
    void Tap(Vec2 at) {
        Press(at);
        Release(at);
    }

    World world_;
    TestPointer* pointer_ = nullptr;
    GameObject* canvas_ = nullptr;
};

TEST_F(Ui, AnchorsPlaceElementsOnAnyScreenScaledByItsShorterSide) {
    // Bottom-right corner, 20 units in from each edge, 100 x 50 units, pivot at its corner.
    GameObject& o = Element("Corner", Vec2(1, 1), Vec2(-20, -20), Vec2(100, 50));
    o.Get<UiRect>()->pivot = Vec2(1, 1);
    GameObject& stretched = world_.CreateObject("Bar", canvas_);
    auto& bar = stretched.Add<UiRect>();
    bar.anchorMin = Vec2(0, 0);
    bar.anchorMax = Vec2(1, 0);
    bar.pivot = Vec2(0.5f, 0);
    bar.size = Vec2(-40, 80);  // full width less 20 units each side, 80 high, at the top
    bar.position = Vec2(0, 10);
    struct Case {
        Vec2 screen;
        float scale;  // pixels per unit: the screen's shorter side over 540
    } cases[] = {{{540, 960}, 1}, {{1080, 1920}, 2}, {{720, 1600}, 720.0f / 540},
                 {{960, 540}, 1}, {{1920, 1080}, 2}, {{2400, 540}, 1}};
    for (const Case& c : cases) {
        world_.SetScreenSize(c.screen);
        const ScreenRect r = o.Get<UiRect>()->Rect();
        EXPECT_NEAR(r.max.x, c.screen.x - 20 * c.scale, 1e-3f) << c.screen.x;
        EXPECT_NEAR(r.max.y, c.screen.y - 20 * c.scale, 1e-3f);
        EXPECT_NEAR(r.Size().x, 100 * c.scale, 1e-3f);
        const ScreenRect b = bar.Rect();
        EXPECT_NEAR(b.min.x, 20 * c.scale, 1e-3f);
        EXPECT_NEAR(b.max.x, c.screen.x - 20 * c.scale, 1e-3f);
        EXPECT_NEAR(b.min.y, 10 * c.scale, 1e-3f);
        EXPECT_NEAR(b.Size().y, 80 * c.scale, 1e-3f);
    }
    // A child of a scaled element shrinks with it; local points are in canvas units.
    world_.SetScreenSize(Vec2(1080, 1920));
    GameObject& centre = Element("Centre", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(200, 200));
    centre.SetLocalScale(Vec3(0.5f, 0.5f, 1));
    GameObject& child = Element("Child", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(100, 100), &centre);
    EXPECT_NEAR(child.Get<UiRect>()->Rect().Size().x, 100.0f, 1e-3f);  // 100 units * 2 * 0.5
    Vec2 local;
    ASSERT_TRUE(centre.Get<UiRect>()->ScreenPointToLocal(Vec2(540 + 60, 960 - 20), local));
    EXPECT_NEAR(local.x, 60.0f, 1e-3f);  // 60 pixels at one pixel per unit of the scaled element
    EXPECT_NEAR(local.y, -20.0f, 1e-3f);
}

// A strip the overlay keeps at the bottom (a banner's) is left out of every canvas, which is then
// scaled by the shorter side of what is left; an element with a landscape placement takes it
// while that is wider than tall.
TEST_F(Ui, CanvasesKeepAboveTheBannersStripAndTakeTheirLandscapePlaces) {
    GameObject& o = Element("Corner", Vec2(1, 1), Vec2(-20, -20), Vec2(100, 50));
    o.Get<UiRect>()->pivot = Vec2(1, 1);
    auto& landscape = o.Add<LandscapeRect>();
    landscape.anchorMin = landscape.anchorMax = landscape.pivot = Vec2(0, 0);
    landscape.position = Vec2(10, 10);
    landscape.size = Vec2(100, 50);
    float strip = 100;
    ScreenOverlay::Of(world_).Add([](Vec2, std::vector<UiItem>&) {},
                                  [&strip](Vec2) { return strip; });
    world_.SetScreenSize(Vec2(540, 960));
    EXPECT_EQ(SafeArea(world_).max, Vec2(540, 860));
    ScreenRect r = o.Get<UiRect>()->Rect();
    EXPECT_NEAR(r.max.x, 520, 1e-3f);
    EXPECT_NEAR(r.max.y, 840, 1e-3f) << "20 units above the strip";
    world_.SetScreenSize(Vec2(960, 540));
    const float scale = 440.0f / 540;  // the safe area is 440 pixels high
    r = o.Get<UiRect>()->Rect();
    EXPECT_NEAR(r.min.x, 10 * scale, 1e-3f);
    EXPECT_NEAR(r.min.y, 10 * scale, 1e-3f);
    EXPECT_NEAR(r.Size().x, 100 * scale, 1e-3f);
    strip = 400;
    EXPECT_EQ(SafeArea(world_).max.y, 270) << "a strip takes half the screen at most";
    strip = 0;
    EXPECT_NEAR(o.Get<UiRect>()->Rect().min.x, 10, 1e-3f);
}

TEST_F(Ui, ButtonClickCallsTheBoundOperation) {
    GameObject& target = world_.CreateObject("Target");
    auto& counter = target.Add<Counter>();
    GameObject& o = Element("Play", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(200, 100));
    auto& button = o.Add<Button>();
    button.target = target.Handle();
    button.method = "Hit";
    int listened = 0;
    const Subscription listening = button.onClick.Add([&] { ++listened; });

    Tap(Vec2(270, 480));
    EXPECT_EQ(counter.hits, 1);
    EXPECT_EQ(listened, 1);
    // A press that leaves the button before the release does not click; nor does a tap beside it.
    Press(Vec2(270, 480));
    Drag(Vec2(50, 50));
    Release(Vec2(50, 50));
    Tap(Vec2(100, 480));
    EXPECT_EQ(counter.hits, 1);
    // An operation taking an integer gets the button's argument.
    button.method = "HitWith";
    button.argument = 7;
    Tap(Vec2(270, 480));
    EXPECT_EQ(counter.lastArgument, 7);
    // Not interactable, or hidden: nothing.
    button.interactable = false;
    Tap(Vec2(270, 480));
    button.interactable = true;
    o.SetActive(false);
    button.method = "Hit";
    Tap(Vec2(270, 480));
    EXPECT_EQ(counter.hits, 1);
    // An unknown operation is a warning in the log, not a crash.
    o.SetActive(true);
    button.method = "Missing";
    Tap(Vec2(270, 480));
    EXPECT_EQ(counter.hits, 1);
}

TEST_F(Ui, TopmostElementTakesThePress) {
    GameObject& target = world_.CreateObject("Target");
    auto& counter = target.Add<Counter>();
    HitButton(Element("Below", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(300, 300)), target, 1);
    HitButton(Element("Above", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(100, 100)), target, 2);
    Tap(Vec2(270, 480));
    EXPECT_EQ(counter.lastArgument, 2);
    Tap(Vec2(270 + 120, 480));
    EXPECT_EQ(counter.lastArgument, 1);
    EXPECT_EQ(canvas_->Get<Canvas>()->InteractiveAt(Vec2(10, 10)), nullptr);
}

// A panel's backdrop that blocks the pointer takes the presses over the buttons beneath it; a
// plain image lets them through.
TEST_F(Ui, AnImageThatBlocksThePointerKeepsPressesFromTheButtonsBeneath) {
    GameObject& target = world_.CreateObject("Target");
    auto& counter = target.Add<Counter>();
    HitButton(Element("Below", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(100, 100)), target, 1);
    GameObject& backdrop = Element("Backdrop", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(400, 400));
    auto& image = backdrop.Add<Image>();
    for (const bool blocks : {false, true}) {
        counter.lastArgument = 0;
        image.blocksPointer = blocks;
        Tap(Vec2(270, 480));
        EXPECT_EQ(counter.lastArgument, blocks ? 0 : 1) << "blocks: " << blocks;
    }
    backdrop.SetActive(false);  // the panel closed
    Tap(Vec2(270, 480));
    EXPECT_EQ(counter.lastArgument, 1);
}

TEST_F(Ui, AnyInteractiveComponentHearsThePressItTakes) {
    GameObject& o = Element("Dial", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(200, 100));
    auto& dial = o.Add<Dial>();
    Press(Vec2(100, 100));  // outside
    Press(Vec2(300, 480));  // the right half: not taken
    Release(Vec2(300, 480));
    EXPECT_TRUE(dial.heard.empty());
    Press(Vec2(200, 480));
    Drag(Vec2(600, 480));  // leaving the widget still drags it
    Release(Vec2(601, 480));
    EXPECT_EQ(dial.heard, (std::vector<std::string>{"press 200", "drag 200", "drag 600", "drag 601",
                                                    "release 601"}));
    // Hidden before the finger lifts: the drags go on, the release is not heard.
    dial.heard.clear();
    Press(Vec2(200, 480));
    o.SetActive(false);
    Release(Vec2(200, 480));
    EXPECT_EQ(dial.heard, (std::vector<std::string>{"press 200", "drag 200", "drag 200"}));
}

TEST_F(Ui, ElementDrawsFaceThenWidgetsThenLabelTintedByItsVisuals) {
    // Added in the reverse of drawing order: the draw list puts them in layers.
    GameObject& o = Element("Dial", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(200, 100));
    o.Add<Text>().text = "7";
    auto& dial = o.Add<Dial>();
    o.Add<Image>().color = Vec4(1, 0.5f, 1, 1);
    dial.heard = {"press"};
    std::vector<UiItem> items;
    BuildUiDrawList(world_, items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].sprite, UiSprite::square);
    EXPECT_EQ(items[0].color, Vec4(0.5f, 0.5f, 1, 1));  // the image, tinted by the dial
    EXPECT_EQ(items[1].sprite, UiSprite::star);
    EXPECT_EQ(items[2].kind, UiItem::Kind::text);
    EXPECT_EQ(items[2].text, "7");
}

// What the interface hides: everything before the last item that paints the whole screen
// opaquely. Only an unturned square filled whole, not see-through and reaching every edge does.
TEST(UiDrawList, TheLastOpaqueFullScreenSquareHidesWhatComesBefore) {
    const Vec2 screen(540, 960);
    const ScreenRect whole{Vec2(0, 0), screen}, larger{Vec2(-10, -10), screen + Vec2(10)};
    auto square = [](ScreenRect r, float alpha) {
        return UiQuad(r, Vec4(0.2f, 0.4f, 0.6f, alpha), UiSprite::square);
    };
    UiItem turned = square(whole, 1), filled = square(whole, 1);
    turned.angle = 90;
    filled.fill = 0.99f;
    const UiItem small = square({Vec2(0, 1), screen}, 1);
    const UiItem rounded = UiQuad(whole, Vec4(1), UiSprite::rounded);
    const UiItem text = UiText(whole, "X", 2000, Vec4(1), TextAlign::center);
    struct Case {
        const char* what;
        std::vector<UiItem> items;
        size_t cover;
    };
    const Case cases[] = {
        {"nothing", {}, 0},
        {"an opaque square over the screen", {small, square(whole, 1), small}, 1},
        {"one larger than the screen", {small, small, square(larger, 1)}, 2},
        {"the last of two", {square(whole, 1), small, square(whole, 1), small}, 2},
        {"see-through", {small, square(whole, 0.99f)}, 2},
        {"a pixel short", {small, small}, 2},
        {"turned", {small, turned}, 2},
        {"filled in part", {small, filled}, 2},
        {"rounded", {small, rounded}, 2},
        {"a text", {small, text}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(LastScreenCover(c.items, screen), c.cover) << c.what;
}

TEST_F(Ui, HandlersEndWithTheirOwner) {
    GameObject& o = Element("Play", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(200, 100));
    auto& button = o.Add<Button>();
    auto& listener = world_.CreateObject("Listener").Add<Counter>();
    auto& other = world_.CreateObject("Other").Add<Counter>();
    int plain = 0;
    Subscription listening = button.onClick.Add([&] { ++plain; });
    button.onClick.Add(listener, [&listener] { listener.Hit(); });
    button.onClick.Add(other, [&other] { other.Hit(); });
    button.Click();
    EXPECT_EQ(listener.hits, 1);
    world_.Destroy(listener);
    world_.Frame(16667);  // removed: its handler goes with it
    EXPECT_EQ(button.onClick.Count(), 2u);
    button.Click();
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(other.hits, 2);
    // The event may go first: the subscriber's removal later finds nothing to drop.
    // A subscription's end drops its handler.
    listening.Cancel();
    EXPECT_EQ(button.onClick.Count(), 1u);
    button.Click();
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(other.hits, 3);
    // The event may go first: the subscriber's removal, and the subscription's end, later find
    // nothing to drop.
    Subscription outlived = button.onClick.Add([&] { ++plain; });
    world_.Destroy(o);
    world_.Frame(16667);
    world_.Destroy(other);
    world_.Frame(16667);
    outlived.Cancel();
}

TEST_F(Ui, SliderRaisesValueChangedOncePerChange) {
    GameObject& target = world_.CreateObject("Target");
    auto& counter = target.Add<Counter>();
    GameObject& o = Element("Age", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(400, 40));
    auto& slider = o.Add<Slider>();
    slider.minValue = 0;
    slider.maxValue = 100;
    slider.wholeNumbers = true;
    slider.onValueChangedTargets = {target.Handle()};
    slider.onValueChangedMethods = {"HitWith"};
    std::vector<float> seen;
    const Subscription listening = slider.onValueChanged.Add([&](float v) { seen.push_back(v); });

    slider.SetValue(12.4f);
    slider.SetValue(12.2f);  // rounds to the same whole number: no event
    slider.SetValue(250);    // clamped
    slider.SetValue(-3);
    EXPECT_EQ(seen, (std::vector<float>{12, 100, 0}));
    EXPECT_EQ(counter.lastArgument, 0);
    // Dragging: the finger's place across the slider sets the value.
    Press(Vec2(270, 480));  // the middle
    EXPECT_EQ(slider.value, 50);
    Drag(Vec2(70 + 300, 480));  // three quarters along
    EXPECT_EQ(slider.value, 75);
    Drag(Vec2(900, 480));  // beyond the end
    Release(Vec2(900, 480));
    EXPECT_EQ(slider.value, 100);
    EXPECT_EQ(counter.lastArgument, 100);
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(Ui, JoystickFloatsWhereTheFingerGoesDown) {
    GameObject& area = world_.CreateObject("Stick", canvas_);
    auto& rect = area.Add<UiRect>();
    rect.anchorMin = Vec2(0, 0.5f);  // the lower half of the screen
    rect.anchorMax = Vec2(1, 1);
    rect.size = Vec2(0, 0);
    auto& stick = area.Add<Joystick>();
    stick.handleRange = 100;

    Press(Vec2(100, 300));  // upper half: outside the area
    EXPECT_FALSE(stick.Shown());
    Release(Vec2(100, 300));
    Press(Vec2(200, 700));
    EXPECT_TRUE(stick.Shown());
    EXPECT_EQ(stick.BaseCenter(), Vec2(200, 700));
    EXPECT_EQ(stick.Axes(), Vec2(0, 0));
    Drag(Vec2(250, 650));  // half right, half up
    EXPECT_NEAR(stick.Horizontal(), 0.5f, 1e-5f);
    EXPECT_NEAR(stick.Vertical(), 0.5f, 1e-5f);
    Drag(Vec2(200, 1000));  // far down: full deflection only
    EXPECT_NEAR(stick.Horizontal(), 0.0f, 1e-5f);
    EXPECT_NEAR(stick.Vertical(), -1.0f, 1e-5f);
    Drag(Vec2(201, 700));  // inside the dead zone
    EXPECT_EQ(stick.Axes(), Vec2(0, 0));
    Drag(Vec2(300, 700));
    Release(Vec2(300, 700));
    EXPECT_FALSE(stick.Shown());
    EXPECT_EQ(stick.Axes(), Vec2(0, 0));
    // A scripted value wins while it is set.
    world_.Input().joystickScripted = true;
    world_.Input().joystick = Vec2(-1, 0.25f);
    EXPECT_EQ(stick.Horizontal(), -1.0f);
    EXPECT_EQ(stick.Vertical(), 0.25f);
}

TEST_F(Ui, LevelSelectShowsTheDatabaseAndRaisesPressed) {
    LevelDatabase& db = LevelDatabase::Named(world_, "ui-test");
    db.entries.clear();
    for (int i = 1; i <= 10; ++i) db.entries.push_back({i, 1.0f, i > 1, 0.0f});
    db.entries[0].SetScore(5);  // clamped to the maximum score of 1: three stars
    db.entries[1].locked = false;
    db.entries[1].SetScore(0.5f);  // floor(1.5): one star
    GameObject& o = world_.CreateObject("Levels", canvas_);
    auto& rect = o.Add<UiRect>();
    rect.anchorMin = Vec2(0, 0);
    rect.anchorMax = Vec2(1, 1);
    rect.size = Vec2(0, 0);
    auto& select = o.Add<LevelSelect>();
    select.database = "ui-test";

    const auto buttons = select.Buttons();
    ASSERT_EQ(buttons.size(), 10u);
    EXPECT_EQ(buttons[0].stars, 3);
    EXPECT_EQ(buttons[0].look, LevelLook::completed);
    EXPECT_EQ(buttons[1].stars, 1);
    EXPECT_EQ(buttons[1].look, LevelLook::next);
    EXPECT_EQ(buttons[2].look, LevelLook::locked);
    EXPECT_EQ(buttons[9].levelNumber, 10);

    std::vector<int> pressed, touched;
    Subscription listening = LevelSelect::Pressed(world_).Add(
        [&](const LevelButton& b) { pressed.push_back(b.levelNumber); });
    Subscription touching = LevelSelect::Touched(world_).Add(
        [&](const LevelButton& b) { touched.push_back(b.levelNumber); });
    Tap(buttons[1].rect.Center());
    Tap(buttons[2].rect.Center());  // locked
    // The control reads the database afresh: unlocking shows at once.
    db.entries[2].locked = false;
    Tap(buttons[2].rect.Center());
    // A press that leaves its button touches it and presses nothing.
    Press(buttons[0].rect.Center());
    EXPECT_EQ(touched, (std::vector<int>{2, 3, 1}));
    Release(buttons[3].rect.Center());
    listening.Cancel();
    EXPECT_EQ(pressed, (std::vector<int>{2, 3}));
    EXPECT_EQ(select.Buttons()[1].look, LevelLook::completed);
}

TEST_F(Ui, LevelSelectScrollsWholeRowsWhenTheyDoNotFit) {
    world_.SetScreenSize(Vec2(960, 540));  // landscape: one unit per pixel
    LevelDatabase& db = LevelDatabase::Named(world_, "ui-test");
    db.entries.clear();
    for (int i = 1; i <= 10; ++i) db.entries.push_back({i, 1.0f, false, 0.0f});
    // Room for two rows of 130 with 40 between: four rows need two rows' scroll.
    GameObject& o = Element("Levels", Vec2(0.5f, 0), Vec2(0, 100), Vec2(480, 300));
    o.Get<UiRect>()->pivot = Vec2(0.5f, 0);
    auto& select = o.Add<LevelSelect>();
    select.database = "ui-test";
    EXPECT_FLOAT_EQ(select.MaxScroll(), 340);
    auto shown = [&] {
        std::vector<int> numbers;
        for (const LevelButton& b : select.Buttons())
            if (b.shown) numbers.push_back(b.levelNumber);
        return numbers;
    };
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    std::vector<int> pressed;
    Subscription listening = LevelSelect::Pressed(world_).Add(
        [&](const LevelButton& b) { pressed.push_back(b.levelNumber); });
    const Vec2 level7 = select.Buttons()[6].rect.Center();  // below the rectangle
    Tap(level7);
    EXPECT_TRUE(pressed.empty()) << "a row out of view takes no press";

    // A drag up by a row and a half settles on two rows, and a drag is no press.
    const Vec2 start = select.Buttons()[4].rect.Center();
    Press(start);
    Drag(start - Vec2(0, 100));
    Drag(start - Vec2(0, 255));
    Release(start - Vec2(0, 255));
    EXPECT_FLOAT_EQ(select.Scroll(), 340);
    EXPECT_EQ(shown(), (std::vector<int>{7, 8, 9, 10}));
    EXPECT_TRUE(pressed.empty());
    Tap(select.Buttons()[9].rect.Center());
    listening.Cancel();
    EXPECT_EQ(pressed, (std::vector<int>{10}));
}

TEST_F(Ui, TheBackKeyClicksTheTopmostButtonThatAnswersIt) {
    Counter& counter = world_.CreateObject("Target").Add<Counter>();
    auto button = [&](const char* name, GameObject* parent, bool backKey) -> Button& {
        GameObject& o = Element(name, Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(100, 50), parent);
        auto& b = o.Add<Button>();
        b.target = counter.Object().Handle();
        b.method = "Hit";
        b.backKey = backKey;
        return b;
    };
    button("Pause", nullptr, true);
    GameObject& panel = Element("Panel", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(400, 400));
    Button& resume = button("Resume", &panel, true);
    int resumed = 0;
    const Subscription listening = resume.onClick.Add([&] { ++resumed; });
    button("Menu", &panel, false);

    pointer_->back = true;
    world_.Frame(16667);
    EXPECT_EQ(resumed, 1) << "the panel's button is on top";
    EXPECT_EQ(counter.hits, 1) << "one press, one click";
    panel.SetActive(false);
    world_.Frame(16667);
    EXPECT_EQ(counter.hits, 1) << "no key, no click";
    pointer_->back = true;
    world_.Frame(16667);
    EXPECT_EQ(counter.hits, 2);
    EXPECT_EQ(resumed, 1);
}

// The back key goes to the topmost canvas that answers it, whichever canvas the frame asks
// first: a screen's BackKey opens its dialog, and the dialog's cancel button, drawn above, then
// closes it rather than the screen opening it again.
TEST_F(Ui, TheBackKeyGoesToTheTopmostCanvasThatAnswersIt) {
    GameObject& dialog = world_.CreateObject("Dialog");
    dialog.Add<Canvas>().sortOrder = 5;
    Dialog& question = dialog.Add<Dialog>();
    GameObject& no = Element("No", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(100, 50), &dialog);
    auto& cancel = no.Add<Button>();
    cancel.target = dialog.Handle();
    cancel.method = "Close";
    cancel.backKey = true;
    question.Close();
    auto& asks = world_.CreateObject("BackKey", canvas_).Add<BackKey>();
    asks.target = dialog.Handle();
    asks.method = "Open";
    for (bool open : {true, false, true}) {
        pointer_->back = true;
        world_.Frame(16667);
        EXPECT_EQ(question.IsOpen(), open);
    }
}

}  // namespace
}  // namespace hw
