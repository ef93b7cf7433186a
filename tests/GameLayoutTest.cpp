// The level's interface laid out so that the player can read and press all of it and see what
// matters of the play: at every screen size, in every level and both phases, with a banner up,
// no two visible elements overlap (texts by the ink of their glyphs) and none covers the
// playfield's important band: the track ahead of the group in the run; the carrier, the truck
// and the house in phase two. The 3-D view the renderer draws is inset above the banner, so
// that band shows whole above the banner's strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "GameConstants.h"
#include "GameFixtures.h"
#include "Scripts/DoorwayLabelScript.h"
#include "Scripts/GameManager.h"
#include "Scripts/PlayerCharacterScript.h"
#include "Scripts/RandomObjectScatter.h"
#include "Scripts/UIManager.h"
#include "engine/backends/SceneCamera.h"
#include "engine/backends/ads/AdSimulation.h"
#include "engine/core/Trig.h"
#include "engine/physics/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenOverlay.h"
#include "engine/ui/Text.h"
#include "tests/TextInk.h"

namespace {

using hw::ScreenRect;
using hw::Vec2;
using hw::Vec3;

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string Describe(const ScreenRect& r) {
    std::ostringstream s;
    s << "(" << r.min.x << "," << r.min.y << ")-(" << r.max.x << "," << r.max.y << ")";
    return s.str();
}

std::string PathOf(const hw::GameObject& o) {
    return (o.Parent() ? PathOf(*o.Parent()) : std::string()) + "/" + o.Name();
}

// A convex outline on the screen (counter-clockwise in y-down pixels does not matter: the test
// below projects on every edge's normal).
using Outline = std::vector<Vec2>;

Outline Hull(std::vector<Vec2> p) {
    std::sort(p.begin(), p.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    Outline h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

// Whether a rectangle and a convex outline share any area (separating axes).
bool Overlap(const ScreenRect& r, const Outline& o) {
    if (o.size() < 3) return false;
    const Vec2 corners[] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    auto separated = [&](Vec2 axis) {
        float a0 = 1e30f, a1 = -1e30f, b0 = 1e30f, b1 = -1e30f;
        for (Vec2 c : corners)
            a0 = std::min(a0, glm::dot(c, axis)), a1 = std::max(a1, glm::dot(c, axis));
        for (Vec2 c : o) b0 = std::min(b0, glm::dot(c, axis)), b1 = std::max(b1, glm::dot(c, axis));
        return a1 <= b0 || b1 <= a0;
    };
    if (separated({1, 0}) || separated({0, 1})) return false;
    for (size_t i = 0; i < o.size(); ++i) {
        const Vec2 e = o[(i + 1) % o.size()] - o[i];
        if (separated({-e.y, e.x})) return false;
    }
    return true;
}

// The screen outline of a box in the world, when all of it is in front of the camera.
bool Project(const hw::Camera& camera, Vec3 min, Vec3 max, Outline& out) {
    std::vector<Vec2> points;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
        const Vec3 s = camera.WorldToScreenPoint(corner);
        if (s.z <= camera.nearClip) return false;
        points.push_back({s.x, s.y});
    }
    out = Hull(points);
    return true;
}

// One visible piece of the interface: an image's face or a text's ink.
struct Piece {
    const hw::GameObject* object;
    const hw::GameObject* group;  // the widget it belongs to (below its canvas, through layers)
    ScreenRect box;
    bool text;
    bool inWorld;  // a doorway's label, which floats over its doorway on the track
};

class InterfaceLayout {
  public:
    explicit InterfaceLayout(hw::World& world) : world_(world) {}

    // What the player sees now, canvases in drawing order; a backdrop that blocks the pointer
    // over the whole screen (a panel's, a dialog's) hides everything drawn before it.
    void Gather() {
        pieces_.clear();
        modal_ = false;
        std::vector<hw::Canvas*> canvases;
        for (hw::Canvas* c : hw::ShownEntry<hw::Canvas>::All(world_))
            if (c->Object().ActiveInHierarchy()) canvases.push_back(c);
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](auto* a, auto* b) { return a->sortOrder < b->sortOrder; });
        for (hw::Canvas* c : canvases)
            for (hw::GameObject* child : c->Object().Children()) Walk(*child, nullptr);
    }

    // Every overlap and every piece off the safe area, one line each.
    std::vector<std::string> Problems() const {
        std::vector<std::string> found;
        const ScreenRect area = hw::SafeArea(world_);
        for (const Piece& p : pieces_) {
            if (p.inWorld) continue;
            if (p.box.min.x < area.min.x - 0.5f || p.box.min.y < area.min.y - 0.5f ||
                p.box.max.x > area.max.x + 0.5f || p.box.max.y > area.max.y + 0.5f)
                found.push_back(PathOf(*p.object) + " " + Describe(p.box) +
                                " leaves the screen above the banner");
        }
        for (size_t i = 0; i < pieces_.size(); ++i)
            for (size_t j = i + 1; j < pieces_.size(); ++j) {
                const Piece& a = pieces_[i];
                const Piece& b = pieces_[j];
                // Within one widget only texts are held apart (an image under its label, an
                // icon on its counter are one picture).
                if (a.group == b.group && !(a.text && b.text)) continue;
                if (a.object == b.object) continue;
                if (Overlap(a.box, b.box))
                    found.push_back(PathOf(*a.object) + " " + Describe(a.box) + " overlaps " +
                                    PathOf(*b.object) + " " + Describe(b.box));
            }
        return found;
    }

    // The pieces fixed to the screen that cover the outline.
    std::vector<std::string> Covering(const Outline& band, const std::string& what) const {
        std::vector<std::string> found;
        if (modal_) return found;
        for (const Piece& p : pieces_)
            if (!p.inWorld && Overlap(p.box, band))
                found.push_back(PathOf(*p.object) + " " + Describe(p.box) + " covers " + what);
        return found;
    }

  private:
    void Walk(hw::GameObject& o, const hw::GameObject* group) {
        if (!o.ActiveInHierarchy()) return;
        const auto* rect = o.Get<hw::UiRect>();
        std::vector<Piece> own;
        bool backdrop = false;
        if (rect) {
            const ScreenRect r = rect->Rect();
            const auto* image = o.Get<hw::Image>();
            if (image && image->enabled && image->color.a > 0.05f) {
                if (image->blocksPointer && Covers(r))
                    backdrop = true;
                else
                    own.push_back({&o, nullptr, r, false, false});
            }
            const auto* text = o.Get<hw::Text>();
            // A text a few pixels high is a panel still popping up, not something to read yet.
            const float pixels = text ? text->fontSize * rect->PixelsPerUnit().y : 0;
            if (text && !text->text.empty() && text->color.a > 0.05f && pixels >= 4) {
                const hw::UiItem item =
                    hw::UiText(r, text->text, pixels, text->color, text->alignment);
                own.push_back({&o, nullptr, ink_.Of(item), true, false});
            }
            // A doorway's label draws itself where its doorway is seen.
            if (auto* label = o.Get<DoorwayLabelScript>()) {
                hw::UiElementFrame frame;
                frame.rect = r;
                frame.pixelsPerUnit = rect->PixelsPerUnit();
                frame.pivot = r.min + r.Size() * rect->pivot;
                std::vector<hw::UiItem> items;
                label->AddUiItems(frame, items);
                for (const hw::UiItem& item : items)
                    if (item.color.a > 0.05f)
                        own.push_back({&o, nullptr, ink_.Of(item), true, true});
            }
        }
        if (backdrop) {
            pieces_.clear();
            modal_ = true;
        }
        // A full-screen holder with nothing of its own to show (the joystick's area, a panel's
        // shade) is a layer: its children are widgets of their own.
        const bool layer = own.empty() && (!rect || Covers(rect->Rect()));
        const hw::GameObject* mine = group ? group : layer ? nullptr : &o;
        for (Piece& p : own) {
            p.group = mine;
            pieces_.push_back(p);
        }
        for (hw::GameObject* child : o.Children()) Walk(*child, mine);
    }

    bool Covers(const ScreenRect& r) const {
        const ScreenRect area = hw::SafeArea(world_);
        return r.min.x <= area.min.x + 1 && r.min.y <= area.min.y + 1 &&
               r.max.x >= area.max.x - 1 && r.max.y >= area.max.y - 1;
    }

    hw::World& world_;
    hw::test::TextInk ink_;
    std::vector<Piece> pieces_;
    bool modal_ = false;
};

// A level on a screen of one size, the main menu's ad networks up (so the banner is), played
// without input: the run, then phase two with the carrier set down beside the truck and in the
// house plot.
class LevelOnScreen {
  public:
    LevelOnScreen(int scene, Vec2 size) : layout(world) {
        world.GetLog().SetEcho(false);
        world.GetStore().SetInt("UserAge", 30);
        hw::AdSimulation::Install(world, {});
        EXPECT_TRUE(gametest::StartShippedScene(world, BuildIndex::kMainMenu));
        world.SetScreenSize(size);
        hw::RunHeadlessFrames(world, 240);  // the opening advert comes and goes; the banner stays
        EXPECT_LT(hw::SafeArea(world).max.y, size.y) << "a banner keeps its strip";
        EXPECT_TRUE(world.LoadSceneNow(scene));
        manager = world.FindWithTag("GameManager")->Get<GameManager>();
        ui = manager->GetComponent<UIManager>();
    }

    // `beside` names the level object the carrier stands at, which must then show whole.
    void Check(const std::string& moment, const std::string& beside = "") {
        layout.Gather();
        for (const std::string& p : layout.Problems()) problems.push_back(moment + ": " + p);
        const hw::Camera* camera = hw::Camera::Main(world);
        if (!camera) {
            problems.push_back(moment + ": no main camera");
            return;
        }
        const ScreenRect area = hw::SafeArea(world);
        CheckViewInset(*camera, area, moment);
        // What the player must see whole (`seen`) shows above the banner's strip, not in it.
        auto keepClear = [&](Vec3 min, Vec3 max, const std::string& what, bool seen) {
            Outline band;
            if (!Project(*camera, min, max, band)) {
                if (seen) problems.push_back(moment + ": " + what + " is behind the camera");
                return;
            }
            for (const std::string& p : layout.Covering(band, what))
                problems.push_back(moment + ": " + p);
            if (seen && std::any_of(band.begin(), band.end(),
                                    [&](Vec2 p) { return p.y > area.max.y + 0.5f; }))
                problems.push_back(moment + ": the banner's strip covers part of " + what);
        };
        if (manager->levelPhase == 0) {
            // The lanes of the doorways up to their tops, from just behind the group to ten units
            // ahead, the next second and a half of the run.
            const float z = world.FindWithTag("Player")->Position().z;
            keepClear({-4, 0, z - 1}, {4, 2.5f, z + 10}, "the track ahead", true);
            return;
        }
        if (!manager->phase2) return;
        for (const char* name : {"Truck", "HouseTrigger"}) {
            const hw::GameObject* o = Find(name);
            if (!o || !o->ActiveInHierarchy()) continue;
            if (const auto* c = o->Get<hw::BoxCollider>()) {
                const Vec3 centre = o->Position() + c->center;
                keepClear(centre - 0.5f * c->size, centre + 0.5f * c->size, name, beside == name);
            }
        }
        if (const hw::GameObject* carrier = world.FindWithTag("PlayerChar")) {
            const Vec3 at = carrier->Position();
            keepClear(at - Vec3(0.4f, 0, 0.4f), at + Vec3(0.4f, 2.2f, 0.4f), "the carrier", true);
        }
    }

    // The view the renderer draws through fills the screen above the banner: the camera's
    // forward is seen at the centre of that part, and the edges of its field of view at its
    // bottom and right edges.
    void CheckViewInset(const hw::Camera& camera, const ScreenRect& area,
                        const std::string& moment) {
        const hw::CameraView view = hw::MainCameraView(world);
        const Vec2 screen = world.ScreenSize();
        auto seenAt = [&](Vec3 local) {
            const Vec3 point = view.position + camera.Object().Rotation() * (local * 10.0f);
            const hw::Vec4 clip = view.projection * view.view * hw::Vec4(point, 1);
            return Vec2((clip.x / clip.w * 0.5f + 0.5f) * screen.x,
                        (0.5f - clip.y / clip.w * 0.5f) * screen.y);
        };
        const float tanHalf = hw::Tan(glm::radians(camera.fieldOfView) * 0.5f);
        const float aspect = area.Size().x / area.Size().y;
        const Vec2 centre = seenAt({0, 0, 1});
        const Vec2 bottom = seenAt({0, -tanHalf, 1});
        const Vec2 right = seenAt({tanHalf * aspect, 0, 1});
        if (glm::length(centre - area.Center()) > 0.5f || std::abs(bottom.y - area.max.y) > 0.5f ||
            std::abs(right.x - area.max.x) > 0.5f) {
            std::ostringstream s;
            s << moment << ": the view is not inset above the banner: centre (" << centre.x << ","
              << centre.y << "), bottom " << bottom.y << ", right " << right.x << " on "
              << Describe(area);
            problems.push_back(s.str());
        }
    }

    // The truck (by its tag) or the house plot, active or not.
    hw::GameObject* Find(const std::string& name) {
        if (name == "Truck") return world.FindWithTag("Truck");
        for (hw::GameObject* root : world.Roots())
            if (root->Name() == name) return root;
        return nullptr;
    }

    // Each kind of problem once (the same elements, wherever they were), at its first moment.
    std::string Report() const {
        std::vector<std::string> kinds;
        std::string text;
        for (const std::string& p : problems) {
            std::string kind;
            int depth = 0;
            for (char c : p.substr(p.find(": ") + 2)) {
                if (c == '(') ++depth;
                if (depth == 0) kind += c;
                if (c == ')') --depth;
            }
            if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) continue;
            kinds.push_back(kind);
            text += p + "\n";
        }
        return std::to_string(problems.size()) + " problems:\n" + text;
    }

    hw::World world;
    GameManager* manager = nullptr;
    UIManager* ui = nullptr;
    InterfaceLayout layout;
    std::vector<std::string> problems;
};

class LevelLayout : public ::testing::TestWithParam<Vec2> {};

TEST_P(LevelLayout, NothingOverlapsAndThePlayfieldStaysClear) {
    const Vec2 size = GetParam();
    for (int scene = BuildIndex::kFirstLevel; scene <= BuildIndex::kLastLevel; ++scene) {
        SCOPED_TRACE("level " + std::to_string(BuildIndex::LevelOf(scene)));
        LevelOnScreen level(scene, size);
        // The run, looked at every tenth of a second: the goal caption, the counters, the heat
        // meter and the doorways' labels coming closer.
        int frame = 0;
        for (; level.manager->levelPhase == 0 && frame < 60 * 40; frame += 6) {
            hw::RunHeadlessFrames(level.world, 6);
            level.Check("run " + std::to_string(frame / 60.0).substr(0, 4) + " s");
        }
        EXPECT_GT(frame, 60 * 10) << "the run ended early";
        // Left alone the flock falls short: the game-over panel. Phase two goes on as if it had
        // not, with the message of a purchase the player cannot pay.
        hw::RunHeadlessFrames(level.world, 30);
        level.Check("the game-over panel");
        level.ui->gameOverPanel->SetActive(false);
        level.manager->ShowInfo();
        level.Check("the run's end");
        level.manager->ActivateNextPhase();
        hw::RunHeadlessFrames(level.world, 150);  // the camera has hopped to the carrier
        level.Check("phase two");
        hw::GameObject* carrier = level.world.FindWithTag("PlayerChar");
        ASSERT_NE(carrier, nullptr);
        // A full backpack, as the carrier warns of it.
        carrier->Get<PlayerCharacterScript>()->childLimit = 0;
        // The house plot opens once the truck has gone.
        level.Find("HouseTrigger")->SetActive(true);
        // The carrier at the corners of the field the birds jump onto, beside the truck and in
        // the house plot.
        const auto* field = level.manager->GetComponent<RandomObjectScatter>();
        ASSERT_NE(field, nullptr);
        struct Place {
            std::string name;
            Vec3 at;
            std::string beside;
        };
        const Place places[] = {
            {"the field's near left", {field->minX, 0, field->minZ}, ""},
            {"the field's near right", {field->maxX, 0, field->minZ}, ""},
            {"the field's far left", {field->minX, 0, field->maxZ}, ""},
            {"the field's far right", {field->maxX, 0, field->maxZ}, ""},
            {"the truck", level.Find("Truck")->Position() + Vec3(-2.2f, 0, 0), "Truck"},
            {"the house", level.Find("HouseTrigger")->Position(), "HouseTrigger"}};
        for (const Place& place : places) {
            carrier->SetPosition(Vec3(place.at.x, carrier->Position().y, place.at.z));
            hw::RunHeadlessFrames(level.world, 30);
            level.Check("phase two, at " + place.name, place.beside);
        }
        for (auto panel : {&UIManager::Pause, &UIManager::GameWinRoutine, &UIManager::GameOver}) {
            (level.ui->*panel)();
            hw::RunHeadlessFrames(level.world, 30);
            level.Check("a panel");
        }
        EXPECT_TRUE(level.problems.empty()) << level.Report();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LevelLayout,
                         ::testing::Values(Vec2(540, 960), Vec2(720, 1280), Vec2(1080, 2400),
                                           Vec2(960, 540), Vec2(300, 533)),
                         [](const auto& info) {
                             return std::to_string(int(info.param.x)) + "x" +
                                    std::to_string(int(info.param.y));
                         });

// The question about personalised adverts, asked over the main menu: nothing of it overlaps and
// all of it is on the screen above the banner, at every size.
TEST(ConsentLayout, TheQuestionFitsAtEverySize) {
    for (const Vec2 size :
         {Vec2(540, 960), Vec2(720, 1280), Vec2(1080, 2400), Vec2(960, 540), Vec2(300, 533)}) {
        SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        hw::World world;
        world.GetLog().SetEcho(false);
        world.GetStore().SetInt("UserAge", 30);  // an adult who has not answered yet
        hw::AdSimulation::Install(world, {});
        ASSERT_TRUE(gametest::StartShippedScene(world, BuildIndex::kMainMenu));
        world.SetScreenSize(size);
        hw::RunHeadlessFrames(world, 240);  // the opening advert comes and goes; the banner stays
        const hw::GameObject* card = world.FindByName("ConsentCard");
        ASSERT_TRUE(card && card->ActiveInHierarchy());
        InterfaceLayout layout(world);
        layout.Gather();
        std::string problems;
        for (const std::string& p : layout.Problems()) problems += p + "\n";
        EXPECT_TRUE(problems.empty()) << problems;
    }
}

}  // namespace
