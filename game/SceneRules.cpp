// The conventions that bind the game's code to its scenes, checked by `hatchway lint`: which
// tags are unique, which components and names go with a tag, the fixed child positions, and the
// "Ground" layer under the runner. Registered once, when the program starts.
#include <string>
#include <utility>
#include <vector>

#include "GameConstants.h"
#include "Scripts/EggScript.h"
#include "Scripts/PlayerCharacterScript.h"
#include "Scripts/SoundManagerScript.h"
#include "Scripts/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Lint.h"
#include "engine/ui/Image.h"

namespace {

using hw::LintContext;
using hw::LintRuleRegistrar;

constexpr const char* kAnyCollider = "BoxCollider|SphereCollider|CapsuleCollider";

// Each tag but "Egg" marks a single object of a level.
const LintRuleRegistrar oneGameManager{"one GameManager", hw::AtMostOneActive("GameManager")};
const LintRuleRegistrar onePlayer{"one Player", hw::AtMostOneActive("Player")};
const LintRuleRegistrar onePlayerChar{"one PlayerChar", hw::AtMostOneActive("PlayerChar")};
const LintRuleRegistrar oneSoundManager{"one SoundManager", hw::AtMostOneActive("SoundManager")};
const LintRuleRegistrar oneTruck{"one Truck", hw::AtMostOneActive("Truck")};

// The runner's completion finds the manager by name, everything else by tag.
const LintRuleRegistrar managerName{"GameManager named",
                                    hw::TagRequiresName("GameManager", "GameManager")};

const LintRuleRegistrar managerParts{
    "GameManager components",
    hw::RequireComponents("GameManager", {"GameManager", "UIManager", "RandomObjectScatter"})};
const LintRuleRegistrar playerParts{
    "Player components",
    hw::RequireComponents("Player", {"PlayerManager", "PlayerMovementScript", kAnyCollider})};
const LintRuleRegistrar carrierParts{
    "PlayerChar components",
    hw::RequireComponents("PlayerChar", {"PlayerCharacterScript", "RigidBody"})};
const LintRuleRegistrar soundParts{"SoundManager components",
                                   hw::RequireComponents("SoundManager", {"SoundManagerScript"})};
const LintRuleRegistrar eggParts{
    "Egg components", hw::RequireComponents("Egg", {"PickUpObjScript", "EggScript", kAnyCollider,
                                                    "MeshRenderer", "Outline"})};

const LintRuleRegistrar groundUnderRunner{"Ground under the runner",
                                          hw::LayerRequiredWith("PlayerMovementScript", "Ground")};

// Every level has its manager and its player group.
const LintRuleRegistrar levelManager{
    "level has a GameManager",
    hw::ForScenes(BuildIndex::kFirstLevel, BuildIndex::kLastLevel, hw::RequireTag("GameManager"))};
const LintRuleRegistrar levelPlayer{
    "level has a Player",
    hw::ForScenes(BuildIndex::kFirstLevel, BuildIndex::kLastLevel, hw::RequireTag("Player"))};

// Egg models: child 0 hatchling, child 1 duck, child 2 chicken.
const LintRuleRegistrar eggModels{"Egg models", hw::RequireChildren("Egg", 3)};

bool ShowsAMesh(const hw::GameObject& o) {
    if (LintContext::Carries(o, "MeshRenderer")) return true;
    for (const hw::GameObject* child : o.Children())
        if (ShowsAMesh(*child)) return true;
    return false;
}

// Each of an egg's model places holds a model: hidden until its stage comes, showing a mesh, and
// not one of the egg's other parts slipped into the place of a missing model (its holder or its
// pass effect would then be shown as that bird). The holder's parts each carry an outline.
void EggPlaces(LintContext& c) {
    constexpr const char* kModels[] = {"hatchling", "duck", "chicken"};
    for (hw::GameObject* o : c.Objects()) {
        const auto* egg = o->Get<EggScript>();
        if (!egg) continue;
        for (int i = 0; i < 3 && i < o->ChildCount(); ++i) {
            const hw::GameObject& place = *o->Child(i);
            const std::string what =
                "child " + std::to_string(i) + " is the " + kModels[i] + " model, but it ";
            if (&place == egg->eggHolderObj.Get() || &place == egg->doorPassEffect.Get())
                c.Report(&place, "children",
                         what + "is the egg's " +
                             (&place == egg->eggHolderObj.Get() ? "holder" : "pass effect"));
            else if (place.ActiveSelf())
                c.Report(&place, "active", what + "starts shown; a model starts hidden");
            else if (!ShowsAMesh(place))
                c.Report(&place, "children", what + "has no MeshRenderer to show");
        }
        if (const hw::GameObject* holder = egg->eggHolderObj.Get())
            for (const hw::GameObject* part : holder->Children())
                if (!LintContext::Carries(*part, "Outline"))
                    c.Report(part, "components", "a part of the egg's holder carries an Outline");
    }
}
const LintRuleRegistrar eggPlaces{"Egg model places", EggPlaces};

// The player group's child 0 is its body, never a flock member; members from 1 on are eggs.
void PlayerChildren(LintContext& c) {
    for (hw::GameObject* o : c.Objects()) {
        if (!o->CompareTag("Player")) continue;
        if (o->ChildCount() == 0) {
            c.Report(o, "children", "the player group needs its body as child 0");
            continue;
        }
        if (LintContext::Carries(*o->Child(0), "EggScript"))
            c.Report(o->Child(0), "children",
                     "child 0 of the player group is its body, not a member");
        for (int i = 1; i < o->ChildCount(); ++i) {
            const hw::GameObject& member = *o->Child(i);
            if (!LintContext::Carries(member, "EggScript") ||
                !LintContext::Carries(member, "PickUpObjScript"))
                c.Report(&member, "components",
                         "a flock member carries PickUpObjScript and EggScript");
        }
    }
}
const LintRuleRegistrar playerChildren{"Player children", PlayerChildren};

// A holder shows one of its first five children.
void VariantChildren(LintContext& c) {
    for (hw::GameObject* o : c.Objects())
        if (LintContext::Carries(*o, "VariantHolderScript") && o->ChildCount() < 5)
            c.Report(o, "children",
                     "a variant holder needs at least 5 variants, has " +
                         std::to_string(o->ChildCount()));
}
const LintRuleRegistrar variantChildren{"variant holder children", VariantChildren};

// One audio source for each sound index, 0 to 10.
void SoundSources(LintContext& c) {
    constexpr size_t kSounds = 11;
    for (hw::GameObject* o : c.Objects()) {
        const auto* sound = o->Get<SoundManagerScript>();
        if (!sound) continue;
        if (sound->audioSources.size() < kSounds)
            c.Report(o, "SoundManagerScript.audioSources",
                     "needs " + std::to_string(kSounds) + " audio sources, has " +
                         std::to_string(sound->audioSources.size()));
        for (size_t i = 0; i < sound->audioSources.size(); ++i)
            if (!sound->audioSources[i])
                c.Report(o, "SoundManagerScript.audioSources",
                         "entry " + std::to_string(i) + " is not an audio source");
    }
}
const LintRuleRegistrar soundSources{"sound sources", SoundSources};

// The level interface addresses children by position too: each panel pops up its child 0, the
// delivery counter writes into the label of its child 0, and a win shows the carrier's child 4
// (hidden until then, and none of the carrier's working parts).
void InterfacePlaces(LintContext& c) {
    for (hw::GameObject* o : c.Objects()) {
        const auto* ui = o->Get<UIManager>();
        if (!ui) continue;
        const std::pair<const char*, const hw::ObjectRef*> panels[] = {
            {"gameOverPanel", &ui->gameOverPanel},
            {"winPanel", &ui->winPanel},
            {"pausePanel", &ui->pausePanel}};
        for (const auto& [field, ref] : panels) {
            const hw::GameObject* panel = ref->Get();
            if (!panel) continue;
            if (panel->ChildCount() == 0 || !LintContext::Carries(*panel->Child(0), "UiRect"))
                c.Report(panel, std::string("UIManager.") + field,
                         "a panel pops up its child 0, an interface element (UiRect)");
            if (const auto* backdrop = panel->Get<hw::Image>();
                !backdrop || !backdrop->blocksPointer)
                c.Report(panel, std::string("UIManager.") + field,
                         "a panel's backdrop is an Image that blocks the pointer, or the buttons "
                         "beneath it can be pressed through it");
        }
        if (const hw::GameObject* task = ui->phase2TaskObj.Get();
            task && (task->ChildCount() == 0 || !LintContext::Carries(*task->Child(0), "Text")))
            c.Report(task, "UIManager.phase2TaskObj",
                     "the delivery counter writes into the Text of its child 0");
    }
    for (hw::GameObject* o : c.Objects()) {
        const auto* carrier = o->Get<PlayerCharacterScript>();
        if (!carrier || o->ChildCount() < 5) continue;
        const hw::GameObject& win = *o->Child(4);
        const hw::GameObject* anchor = carrier->backPackPos.Get();
        if (win.ActiveSelf())
            c.Report(&win, "active", "child 4 of the carrier shows on a win; it starts hidden");
        else if ((anchor && anchor->IsChildOf(win)) || &win == carrier->capacityVFX.Get())
            c.Report(&win, "children",
                     "child 4 of the carrier shows on a win, but it holds the backpack or the "
                     "capacity glow");
    }
}
const LintRuleRegistrar interfacePlaces{"interface child places", InterfacePlaces};

}  // namespace
