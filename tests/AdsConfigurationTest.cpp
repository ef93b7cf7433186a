/*
 * Checks the settings the adverts run on and how simulated adverts behave on screen. The first
 * tests read the shipped configuration, then damaged copies of it, and look at the error text; one
 * more runs both networks and searches the world dump and the log for the configured values. The
 * simulation's own settings file is checked the same way, by what it accepts and what it refuses.
 * The last tests build the draw list and feed pointer input to see where a banner sits, who
 * receives a press and how a full-screen advert is closed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "AdsTestSupport.h"
#include "engine/core/AssetSource.h"
#include "engine/core/Configuration.h"
#include "engine/scene/SceneWriter.h"
#include "engine/ui/ScreenOverlay.h"
#include "engine/ui/UiDrawList.h"

namespace {

// Whether `text` is made of `count` characters that `ok` accepts.
template <class F>
bool AllOf(const std::string& text, size_t count, F ok) {
    // The cast is needed because std::isdigit is undefined for a negative char. The length is
    // compared first, so an empty string fails for a count above 0.
    return text.size() == count && std::all_of(text.begin(), text.end(), [&](char c) {
               return ok(static_cast<unsigned char>(c));
           });
}

bool IsUnitId(const std::string& id) {
    // The prefix takes 11 characters and the digits after it 16, which puts the slash at index 27
    // and the last ten digits from 28 on. A missing slash gives npos and fails too. The slash test
    // has to come before substr(28), which throws on a string shorter than 28.
    const auto slash = id.find('/');
    return id.rfind("ca-app-pub-", 0) == 0 && slash == 27 &&
           AllOf(id.substr(11, 16), 16, [](unsigned char c) { return std::isdigit(c); }) &&
           AllOf(id.substr(28), 10, [](unsigned char c) { return std::isdigit(c); });
}

TEST(AdsConfiguration, TheShippedKeyAndUnitIdsHaveTheNetworksShapes) {
    hw::World world;
    const hw::SettingsFile& config = hw::Configuration::Of(world);
    EXPECT_TRUE(AllOf(config.Get("APP_KEY"), 48,
                      [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); }));
    int ids = 0;
    // Five formats times two audiences give the ten ids. The format names are spelled as the keys
    // in the file are, so they must change together with it.
    for (const char* format :
         {"bannarId", "interstatialId", "rewardedId", "rewardedInterstatialId", "appopenAdId"})
        for (const char* audience : {"18Plus", "18Below"}) {
            const std::string key = std::string(format) + audience;
            EXPECT_TRUE(IsUnitId(config.Get(key))) << key;
            ++ids;
        }
    EXPECT_EQ(ids, 10);
    EXPECT_EQ(config.Get("appOpenAdsPerStart"), "1");
    EXPECT_EQ(config.Get("interstitialMinSeconds"), "60");
    EXPECT_EQ(config.Values().size(), 13u) << "the key, the ten ids and two limits, nothing else";
}

// The shipped file with one line changed (or "" for the whole file).
std::string ShippedWith(const std::string& from, const std::string& to) {
    // An empty `from` returns `to` as the entire file, which is how the empty file and the
    // comment-only file are made. Otherwise `from` must occur in the shipped text, and its first
    // occurrence is replaced.
    std::string text;
    EXPECT_EQ(hw::DefaultAssetSource()->Read(hw::Configuration::DefaultPath(), 1 << 16, text), "");
    if (from.empty()) return to;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

TEST(AdsConfiguration, AFileOfTheWrongShapeIsRefusedNamingTheKeyButNotItsValue) {
    const std::string key = "APP_KEY = 0f1396fc1aa5bac82d435640991daa9a8920919a673095df";
    const std::string unit = "bannarId18Below = ca-app-pub-0000000000000000/2000000001";
    struct Case {
        std::string text, error, secret;  // error "" when it reads
    };
    // `secret` is the part of the refused value that the message must not repeat. -1 and 101 lie
    // one step outside the range 0 to 100, and the last case replaces a text with itself, so the
    // unchanged file has to read.
    for (const Case& c :
         {Case{ShippedWith("", ""), "config/game.cfg: the file holds no settings", ""},
          Case{ShippedWith("", "# nothing but a comment\n"), "holds no settings", ""},
          Case{ShippedWith(key, "APP_KEY = 0F2513889869BE319560C76AFE9B20A3EB94AF1BAC1A088C"),
               "config/game.cfg: line 5: APP_KEY: expected 48 lowercase hexadecimal", "0F3C6A9E"},
          Case{ShippedWith(key, "APP_KEY = 0f3c"), "line 5: APP_KEY: expected 48", "0f3c"},
          Case{ShippedWith(unit, "bannarId18Below = ca-app-pub-0000/2000000001"),
               "line 15: bannarId18Below: expected an ad unit id", "0000/2000000001"},
          Case{ShippedWith(unit, "bannarId18Below ="), "line 15: bannarId18Below: expected", ""},
          Case{ShippedWith(unit, "# " + unit), "bannarId18Below is missing", ""},
          Case{ShippedWith(unit, "bannarID18Below = ca-app-pub-0000000000000000/2000000001"),
               "line 15: unknown key \"bannarID18Below\"", "0000000000000000/2000000001"},
          Case{ShippedWith(unit, "bannarId18Below"), "line 15: expected key = value", ""},
          Case{ShippedWith("appOpenAdsPerStart = 1", "appOpenAdsPerStart = -1"),
               "appOpenAdsPerStart: expected a whole number from 0 to 100", ""},
          Case{ShippedWith("appOpenAdsPerStart = 1", "appOpenAdsPerStart = 101"),
               "appOpenAdsPerStart: expected a whole number", ""},
          Case{ShippedWith("interstitialMinSeconds = 60", "interstitialMinSeconds = 1e3"),
               "interstitialMinSeconds: expected a whole number of seconds", ""},
          Case{ShippedWith("interstitialMinSeconds = 60", ""), "interstitialMinSeconds is missing",
               ""},
          Case{ShippedWith("# AdMob", "# AdMob"), "", ""}}) {
        SCOPED_TRACE(c.text.substr(0, 80));
        hw::MemoryAssets assets;
        assets.Set(hw::Configuration::DefaultPath(), c.text);
        std::string error;
        const auto config = hw::Configuration::Read(assets, error);
        EXPECT_EQ(config.has_value(), c.error.empty()) << error;
        // An empty expected error is found in every string, so for the case that reads, the check
        // on has_value above is the one that counts.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (!c.secret.empty()) {
            EXPECT_EQ(error.find(c.secret), std::string::npos) << error;
        }
    }
}

TEST(AdsConfiguration, NeitherTheLogNorADumpShowsTheKeyOrTheUnitIds) {
    adstest::AdsScene scene({.appodeal = true, .admob = true});
    scene.StartAndLoad();
    // Loading and showing an advert first gives the log and the dump a chance to contain the ids.
    scene.facade->InterstitialAds([] {});
    scene.Run(5);
    const std::string dump = hw::DumpWorld(scene.world).dump();
    for (const auto& [key, value] : hw::Configuration::Of(scene.world).Values()) {
        // These two are short numbers such as 1 and 60, which turn up in a dump for other reasons.
        if (key == "appOpenAdsPerStart" || key == "interstitialMinSeconds") continue;  // no secret
        // An empty value would be found at position 0 of every text and fail the searches below
        // misleadingly.
        ASSERT_FALSE(value.empty()) << key;
        EXPECT_EQ(dump.find(value), std::string::npos) << key;
        for (const auto& line : scene.world.GetLog().Lines())
            EXPECT_EQ(line.text.find(value), std::string::npos) << line.text;
    }
    EXPECT_EQ(scene.sim->Record().appodealKey, hw::Configuration::Of(scene.world).Get("APP_KEY"))
        << "the key reaches the network";
}

TEST(AdsSimulationSettings, AFileSetsEachFormatAndRefusesWhatItDoesNotKnow) {
    struct Case {
        const char* text;
        const char* error;  // "" when it reads
    };
    // All four texts parse as key = value lines; the refusals come from the second step, FromFile,
    // which knows the names and ranges.
    for (const Case& c : {Case{"delivery = main\nadmob.rewarded.duration = 2.5\n"
                               "appodeal.interstitial.close = late\nappodeal.mrec.fill = no\n",
                               ""},
                          Case{"admob.video.fill = true\n", "unknown ads setting"},
                          Case{"admob.banner.latency = -1\n", "expected seconds"},
                          Case{"admob.banner.colour = red\n", "unknown ads setting"}}) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto file = hw::SettingsFile::Parse(c.text, "ads.cfg", error);
        ASSERT_TRUE(file) << error;
        auto settings = hw::AdSimulationSettings::FromFile(*file, error);
        EXPECT_EQ(settings.has_value(), !*c.error);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (!settings) continue;
        EXPECT_EQ(settings->delivery, hw::AdSimulationSettings::Delivery::main);
        EXPECT_DOUBLE_EQ(settings->Format("admob.rewarded").duration, 2.5);
        EXPECT_EQ(settings->Format("appodeal.interstitial").close,
                  hw::SimulatedFormat::Close::late);
        EXPECT_FALSE(settings->Format("appodeal.mrec").fill);
        EXPECT_TRUE(settings->Format("admob.banner").fill) << "left at its default";
    }
}

TEST(AdsOnScreen, TheBannerSitsAtTheBottomAndAFullScreenAdvertTakesThePointer) {
    adstest::AdsScene scene({.admob = true});
    scene.StartAndLoad();
    std::vector<hw::UiItem> items;
    hw::BuildUiDrawList(scene.world, items);
    const hw::Vec2 screen = scene.world.ScreenSize();
    // A 320 x 50 banner on a strip across the bottom that the game's safe area leaves to it.
    bool banner = false;
    // The banner is recognised by shape and place: a quad touching the bottom edge whose width is
    // 6.4 times its height.
    for (const auto& item : items)
        if (item.kind == hw::UiItem::Kind::quad && item.rect.max.y == screen.y &&
            std::abs(item.rect.Size().x / item.rect.Size().y - 320.0f / 50.0f) < 1e-3f) {
            EXPECT_EQ(hw::SafeArea(scene.world).max.y, item.rect.min.y);
            banner = true;
        }
    EXPECT_TRUE(banner);

    struct Press : hw::InputSource {
        void Poll(hw::InputState& s, int64_t, hw::Micros) override {
            // Pressed on every poll, so a press missing from the world's input has been taken by
            // the advert.
            s.pointer.pressed = s.pointer.held = true;
        }
    };
    scene.world.SetInputSource(std::make_unique<Press>());
    scene.facade->InterstitialAds([] {});
    scene.world.Frame(16667);
    EXPECT_FALSE(scene.world.Input().pointer.pressed) << "the game does not see the press";
    hw::BuildUiDrawList(scene.world, items);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().kind, hw::UiItem::Kind::text);
    bool covers = false;
    for (const auto& item : items)
        covers |= item.rect.min == hw::Vec2(0, 0) && item.rect.max == screen;
    EXPECT_TRUE(covers);
}

TEST(AdsOnScreen, InAWindowThePlayerClosesFullScreenAdvertsWithTheirCloseButton) {
    hw::AdSimulationSettings settings;
    settings.interactive = true;
    adstest::AdsScene scene({.admob = true}, settings);
    // One tap of the X at the top right (32 and 40 points in from the corner).
    struct Tap : hw::InputSource {
        bool pending = false;
        hw::Vec2 at;
        void Poll(hw::InputState& s, int64_t, hw::Micros) override {
            // One press per request: the flag is cleared after a single poll, so the tap that
            // closes one advert cannot also close the next.
            s.pointer.pressed = s.pointer.held = pending;
            s.pointer.position = at;
            pending = false;
        }
    };
    auto input = std::make_unique<Tap>();
    Tap& tap = *input;
    const hw::Vec2 screen = scene.world.ScreenSize();
    // The offsets are for a screen 360 wide and grow with it: at a width of 1080 the factor is 3,
    // and the tap lands 96 in from the right and 120 down.
    tap.at = hw::Vec2(screen.x - 32 * screen.x / 360, 40 * screen.x / 360);
    scene.world.SetInputSource(std::move(input));

    scene.StartAndLoad();
    // The app-open advert comes up during the start and has to be closed before the interstitial
    // is asked for.
    EXPECT_EQ(scene.sim->Showing(), "admob.appOpen") << "it waits for the player";
    tap.pending = true;
    scene.Run(0.1);
    EXPECT_EQ(scene.sim->Showing(), "");

    adstest::Calls call;
    scene.facade->InterstitialAds(call.Action());
    // Long enough for a simulated interstitial to close by itself when the settings are not
    // interactive; here it must still be up, with the continuation not yet run.
    scene.Run(5);
    EXPECT_EQ(scene.sim->Showing(), "admob.interstitial");
    EXPECT_EQ(call.count, 0);
    tap.pending = true;
    scene.Run(0.1);
    EXPECT_EQ(scene.sim->Showing(), "");
    EXPECT_EQ(call.count, 1);
}

}  // namespace
