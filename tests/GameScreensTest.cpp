// The front-end screens played through the pointer and the back key as a player would: the main
// menu laid out to be pressed at every screen size, the "Quit?" dialog the back key opens, the
// back key during adverts, and the sound switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameConstants.h"
#include "GameFixtures.h"
#include "MultiplePluginAds/MultipleAdsManager.h"
#include "Scripts/GameManager.h"
#include "Scripts/SoundManagerScript.h"
#include "Scripts/UIManager.h"
#include "app/GameLoop.h"
#include "engine/backends/ads/AdSimulation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScreenOverlay.h"
#include "tests/TestPointer.h"
#include "tests/TextInk.h"

namespace {

const hw::Vec2 kSizes[] = {{540, 960}, {720, 1280}, {1080, 2400}, {960, 540}, {300, 533}};

std::string SizeName(hw::Vec2 size) {
    return std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
}

// A shipped scene on a screen of the given size, with the simulated ad networks, a stored age
// (none: a fresh install) and a finger and back key the test works.
class Screen {
  public:
    explicit Screen(hw::Vec2 size, std::optional<int> age = 30, bool adsWaitForTheirClose = false) {
        world.GetLog().SetEcho(false);
        if (age) {
            world.GetStore().SetInt("UserAge", *age);
            // A returning player has answered the question about personalised adverts too.
            world.GetStore().SetInt("AdsPersonalised", 0);
        }
        hw::AdSimulationSettings settings;
        settings.interactive = adsWaitForTheirClose;
        ads = &hw::AdSimulation::Install(world, settings);
        auto input = std::make_unique<hw::TestPointer>();
        pointer = input.get();
        world.SetInputSource(std::move(input));
        size_ = size;
    }
    bool Start(int scene) {
        const bool loaded = gametest::StartShippedScene(world, scene);
        world.SetScreenSize(size_);
        return loaded;
    }
    void Run(double seconds) { hw::RunHeadlessFrames(world, hw::ToMicros(seconds) / 16667); }
    hw::ScreenRect RectOf(const std::string& name) {
        hw::GameObject* o = world.FindByName(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->Get<hw::UiRect>()->Rect() : hw::ScreenRect{};
    }
    void TapAt(hw::Vec2 at) {
        pointer->next = {true, true, false, at};
        Run(0.02);
        pointer->next = {false, false, true, at};
        Run(0.02);
    }
    void Tap(const std::string& name) { TapAt(RectOf(name).Center()); }
    void Back() {
        pointer->back = true;
        Run(0.02);
    }
    // Whether a press at the centre of the named element goes to it, on top of every canvas.
    bool Pressable(const std::string& name) {
        hw::GameObject* o = world.FindByName(name);
        if (!o) return false;
        const hw::Vec2 at = o->Get<hw::UiRect>()->Rect().Center();
        for (const hw::Canvas* canvas : hw::ShownEntry<hw::Canvas>::All(world))
            if (canvas->Object().ActiveInHierarchy())
                if (hw::Component* hit = canvas->InteractiveAt(at); hit && !canvas->CoveredAt(at))
                    return &hit->Object() == o;
        return false;
    }
    bool Inside(const hw::ScreenRect& r) {
        const hw::ScreenRect area = hw::SafeArea(world);
        return r.min.x >= area.min.x && r.min.y >= area.min.y && r.max.x <= area.max.x &&
               r.max.y <= area.max.y;
    }
    bool Open(const std::string& name) {
        const hw::GameObject* o = world.FindByName(name);
        return o && o->ActiveInHierarchy();
    }

    hw::World world;
    hw::AdSimulation* ads = nullptr;
    hw::TestPointer* pointer = nullptr;

  private:
    hw::Vec2 size_;
};

bool Overlap(const hw::ScreenRect& a, const hw::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// At every size, once the opening advert has gone and the banner is up, PLAY, QUIT and the sound
// switch lie apart, above the banner and on the screen, and take a press: PLAY opens the level
// select and QUIT ends the game.
TEST(MainMenu, ItsButtonsArePressableAboveTheBannerAtEverySize) {
    for (const hw::Vec2 size : kSizes) {
        SCOPED_TRACE(SizeName(size));
        Screen menu(size);
        ASSERT_TRUE(menu.Start(BuildIndex::kMainMenu));
        menu.Run(3);
        ASSERT_EQ(menu.ads->Showing(), "");
        ASSERT_FALSE(menu.ads->Banners().empty());
        EXPECT_LT(hw::SafeArea(menu.world).max.y, size.y) << "the banner keeps its strip";
        const char* buttons[] = {"PlayButton", "QuitButton", "SoundToggle"};
        for (const char* button : buttons) {
            EXPECT_TRUE(menu.Inside(menu.RectOf(button))) << button;
            EXPECT_TRUE(menu.Pressable(button)) << button;
        }
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j)
                EXPECT_FALSE(Overlap(menu.RectOf(buttons[i]), menu.RectOf(buttons[j])))
                    << buttons[i] << " and " << buttons[j];
        menu.Tap("PlayButton");
        EXPECT_EQ(menu.world.ActiveSceneIndex(), BuildIndex::kLevelSelect);

        Screen quit(size);
        ASSERT_TRUE(quit.Start(BuildIndex::kMainMenu));
        quit.Run(3);
        quit.Tap("QuitButton");
        EXPECT_TRUE(quit.world.QuitRequested());
    }
}

// The back key on the main menu and on the age screen asks first: it opens "Quit?", whose NO
// (or the back key again) closes it and leaves the screen as it was, and whose YES ends the game.
TEST(MainMenu, TheBackKeyAsksBeforeTheGameEnds) {
    for (const bool freshInstall : {false, true}) {
        SCOPED_TRACE(freshInstall ? "the age screen" : "the main menu");
        Screen menu({540, 960}, freshInstall ? std::nullopt : std::optional<int>(30));
        ASSERT_TRUE(menu.Start(BuildIndex::kMainMenu));
        menu.Run(3);
        ASSERT_EQ(menu.Open("AgeGate"), freshInstall);
        menu.Back();
        EXPECT_TRUE(menu.Open("QuitDialog"));
        EXPECT_FALSE(menu.world.QuitRequested());
        EXPECT_TRUE(menu.Pressable("Yes"));
        EXPECT_FALSE(menu.Pressable("PlayButton")) << "the dialog takes every press";
        menu.Back();
        EXPECT_FALSE(menu.Open("QuitDialog"));
        EXPECT_FALSE(menu.world.QuitRequested());
        menu.Back();
        menu.Tap("No");
        EXPECT_FALSE(menu.Open("QuitDialog"));
        EXPECT_EQ(menu.Open("AgeGate"), freshInstall);
        menu.Back();
        menu.Tap("Yes");
        EXPECT_TRUE(menu.world.QuitRequested());
    }
}

// While a full-screen advert is up, of every kind, the back key does nothing until the advert
// offers its close button, then closes it; it never reaches the screen beneath (the main menu's
// dialog, the level's pause).
TEST(Adverts, TheBackKeyClosesAClosableAdvertAndNeverReachesTheScreenBeneath) {
    Screen game({540, 960}, 30, true);
    ASSERT_TRUE(game.Start(BuildIndex::kMainMenu));
    game.Run(0.5);
    ASSERT_EQ(game.ads->Showing(), "admob.appOpen");
    // Three presses on the way through each advert: early, late but before it can be closed,
    // and once it can.
    auto backThrough = [&game](const std::string& kind, double closableAfter) {
        SCOPED_TRACE(kind);
        game.Back();
        EXPECT_NE(game.ads->Showing().find(kind), std::string::npos) << game.ads->Showing();
        game.Run(closableAfter - 0.5);
        game.Back();
        EXPECT_NE(game.ads->Showing().find(kind), std::string::npos) << game.ads->Showing();
        game.Run(0.5);
        game.Back();
        EXPECT_EQ(game.ads->Showing(), "");
        EXPECT_FALSE(game.world.QuitRequested());
        EXPECT_FALSE(game.Open("QuitDialog"));
        EXPECT_FALSE(game.Open("PausePanel"));
    };
    backThrough("appOpen", 2);
    ASSERT_EQ(game.world.ActiveSceneIndex(), BuildIndex::kMainMenu);

    ASSERT_TRUE(game.world.LoadSceneNow(BuildIndex::kFirstLevel));
    game.Run(1);
    auto* ui = game.world.FindWithTag("GameManager")->Get<UIManager>();
    ui->Restart();
    game.Run(0.1);
    ASSERT_NE(game.ads->Showing().find("interstitial"), std::string::npos);
    backThrough("interstitial", 3);

    game.Run(1);
    game.world.GetStore().SetInt("Coins", 0);
    game.world.FindWithTag("GameManager")->Get<GameManager>()->SkipLevel();
    game.Run(0.1);
    ASSERT_NE(game.ads->Showing().find("rewarded"), std::string::npos);
    backThrough("rewarded", 5);
    game.Run(0.5);
    EXPECT_EQ(game.world.ActiveSceneIndex(), BuildIndex::kLevelSelect) << "the reward was given";
}

// A full-screen advert hides the game whole (nothing of it shows beside the countdown), and its
// card keeps its title and its line apart, on the screen, at every size.
TEST(Adverts, HideTheGameAndKeepTheirCardsTextsApartAtEverySize) {
    const hw::test::TextInk ink;
    ASSERT_TRUE(ink.Ready());
    Screen menu({540, 960}, 30, true);
    ASSERT_TRUE(menu.Start(BuildIndex::kMainMenu));
    menu.Run(0.5);
    ASSERT_EQ(menu.ads->Showing(), "admob.appOpen");
    for (const hw::Vec2 size : kSizes) {
        SCOPED_TRACE(SizeName(size));
        menu.world.SetScreenSize(size);
        std::vector<hw::UiItem> items;
        hw::ScreenOverlay::Of(menu.world).Paint(size, items);
        std::vector<hw::ScreenRect> texts;
        bool hidden = false;
        for (const hw::UiItem& item : items) {
            hidden |= item.kind == hw::UiItem::Kind::quad && item.color.a == 1 &&
                      item.rect.min == hw::Vec2(0, 0) && item.rect.max == size;
            if (item.kind == hw::UiItem::Kind::text && !item.text.starts_with("AdMob test banner"))
                texts.push_back(ink.Of(item));
        }
        EXPECT_TRUE(hidden) << "an opaque backdrop over the whole screen";
        ASSERT_GE(texts.size(), 2u) << "a title and a line";
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_GE(texts[i].min.x, 0);
            EXPECT_LE(texts[i].max.x, size.x);
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(Overlap(texts[i], texts[j])) << i << " and " << j;
        }
    }
}

// The sound switch turns the sound player silent and back, from the main menu and from the
// pause panel, and the choice is stored under "SoundOn" (absent, on a fresh install: on).
TEST(SoundSwitch, TurnsTheSoundOffAndOnFromTheMenuAndThePausePanel) {
    Screen menu({960, 540}, 10);
    ASSERT_TRUE(menu.Start(BuildIndex::kMainMenu));
    menu.Run(0.5);
    EXPECT_TRUE(SoundManagerScript::SoundOn(menu.world));
    EXPECT_FALSE(menu.Open("OffMark"));
    menu.Tap("SoundToggle");
    EXPECT_EQ(menu.world.GetStore().GetInt("SoundOn"), 0);
    EXPECT_TRUE(menu.Open("OffMark"));

    ASSERT_TRUE(menu.world.LoadSceneNow(BuildIndex::kFirstLevel));
    menu.Run(0.5);
    auto* ui = menu.world.FindWithTag("GameManager")->Get<UIManager>();
    auto& played = gametest::Recorded(menu.world);
    played.Clear();
    ui->GameOver();
    EXPECT_TRUE(played.History().empty()) << "the losing sound is silent";
    ui->Pause();
    menu.Run(0.5);
    EXPECT_TRUE(menu.Open("OffMark")) << "the pause panel shows the sound off";
    menu.Tap("SoundToggle");
    EXPECT_EQ(menu.world.GetStore().GetInt("SoundOn"), 1);
    EXPECT_FALSE(menu.Open("OffMark"));
    ui->GameOver();
    EXPECT_EQ(played.History().size(), 1u);
}

// The pause card is whole whenever it shows: after the game was sent away (minimised, focus
// lost) and brought back, whether the player had paused before or not, it has its full size and
// its buttons take presses where they are drawn.
TEST(PauseCard, IsWholeWhenTheGameComesBackFromTheBackground) {
    for (const bool pausedFirst : {false, true}) {
        SCOPED_TRACE(pausedFirst ? "paused, then sent away" : "sent away while playing");
        Screen level({540, 960}, 10);
        ASSERT_TRUE(level.Start(BuildIndex::kFirstLevel));
        level.Run(1);
        if (pausedFirst) {
            level.Tap("PauseButton");
            level.Run(0.5);
            ASSERT_EQ(level.world.Time().TimeScale(), 0.0);
        }
        hw::GameLoop loop(level.world, true);
        hw::Micros now = 0;
        for (const bool inFront : {false, false, true, true}) loop.Tick(now += 16667, inFront);
        level.Run(0.5);
        ASSERT_TRUE(level.Open("PausePanel"));
        const hw::ScreenRect card = level.RectOf("PopUp");
        EXPECT_NEAR(card.Size().x, 420, 0.5) << "the card is 420 units across";
        EXPECT_NEAR(card.Size().y, 350, 0.5);
        for (const char* button : {"Resume", "Restart", "MainMenu", "SoundToggle"})
            EXPECT_TRUE(level.Pressable(button)) << button;
        level.Tap("Resume");
        EXPECT_FALSE(level.Open("PausePanel"));
        EXPECT_EQ(level.world.Time().TimeScale(), 1.0);
    }
}

// After the age screen an adult is asked once whether adverts may be personalised: at every size
// the question is on the screen above the banner and its buttons take presses, and the answer is
// stored and reaches both networks; the menu's ADS button asks again. A child is never asked, and
// the button is not there. (GameLayoutTest holds the question's parts apart.)
TEST(Consent, AnAdultIsAskedOnceAfterTheAgeScreenAtEverySize) {
    for (const hw::Vec2 size : kSizes) {
        SCOPED_TRACE(SizeName(size));
        Screen menu(size, std::nullopt);
        ASSERT_TRUE(menu.Start(BuildIndex::kMainMenu));
        menu.Run(0.5);
        EXPECT_FALSE(menu.Open("Dialog"));
        menu.Tap("ConfirmButton");  // the slider starts at 18
        ASSERT_EQ(menu.world.GetStore().GetInt("UserAge"), 18);
        menu.Run(1);
        EXPECT_EQ(menu.ads->Showing(), "") << "no app-open advert in the start that asked the age";
        ASSERT_TRUE(menu.Open("ConsentCard"));
        const auto& consent = menu.ads->Record().consent;
        EXPECT_FALSE(consent.at("gdpr.consent")) << "nothing personalised before the answer";
        EXPECT_EQ(menu.ads->Record().appodealConsent, std::optional<bool>(false));

        EXPECT_TRUE(menu.Inside(menu.RectOf("ConsentCard")));
        EXPECT_TRUE(menu.Pressable("ConsentYes"));
        EXPECT_TRUE(menu.Pressable("ConsentNo"));
        EXPECT_FALSE(menu.Pressable("PlayButton")) << "the question takes every press";

        menu.Tap("ConsentYes");
        EXPECT_FALSE(menu.Open("Dialog"));
        EXPECT_EQ(menu.world.GetStore().GetInt("AdsPersonalised"), 1);
        EXPECT_TRUE(consent.at("gdpr.consent"));
        EXPECT_TRUE(consent.at("privacy.consent"));
        EXPECT_EQ(menu.ads->Record().appodealConsent, std::optional<bool>(true));

        // Changed from the menu.
        menu.Run(0.5);
        EXPECT_TRUE(menu.Inside(menu.RectOf("AdsButton")));
        for (const char* other : {"PlayButton", "QuitButton", "SoundToggle"})
            EXPECT_FALSE(Overlap(menu.RectOf("AdsButton"), menu.RectOf(other))) << other;
        ASSERT_TRUE(menu.Pressable("AdsButton"));
        menu.Tap("AdsButton");
        ASSERT_TRUE(menu.Open("Dialog"));
        menu.Tap("ConsentNo");
        EXPECT_FALSE(menu.Open("Dialog"));
        EXPECT_EQ(menu.world.GetStore().GetInt("AdsPersonalised"), 0);
        EXPECT_FALSE(consent.at("gdpr.consent"));
        EXPECT_EQ(menu.ads->Record().appodealConsent, std::optional<bool>(false));
    }

    // A child: no question and no button (the menu starts no network for a child at all).
    Screen child({540, 960}, 10);
    child.world.GetStore().SetInt("AdsPersonalised", 1);
    ASSERT_TRUE(child.Start(BuildIndex::kMainMenu));
    child.Run(3);
    EXPECT_FALSE(child.Open("Dialog"));
    EXPECT_FALSE(child.Open("AdsButton"));
    EXPECT_TRUE(child.ads->Record().consent.empty());
}

}  // namespace
