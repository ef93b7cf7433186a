// A one-line hint that a level designer places on a level's interface: its text, the moment it
// first matters (its trigger) and how long it shows. A player has each hint once per install: when
// its time has run out (or, for a hint shown until the first drag, when the player drags) the
// stored "Hint<key>" becomes 1, and no hint of that key shows again, in this level or another. A
// hint of the run that the run's end cuts short is not stored, and shows the next time it matters.
// A hint never takes the pointer: presses go to whatever lies beneath it.
//
// The hint's object stays active and watches its trigger; its child `body` (backdrop, the label
// that shows `text`, a drawn hand) is what shows. Hints that share a parent take turns: one waits,
// hidden and with its time standing, while a sibling shows, and so it does while any object of
// `givesWay` (the level's information message) is shown. A hint with `follow` set stands where the
// main camera sees that object, `offset` world units from it, and waits while that point is off the
// screen; otherwise it stays where its rectangle puts it. A hint that follows an object and names
// a `target` has done its work, and is stored, once what it follows comes within `distance` of the
// target across the ground (the carrier at the truck).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace hw {
class Text;
}

// When a hint first matters.
enum class HintTrigger {
    created,    // at once: at the level's start, or when the object it lies under is switched on
    approach,   // the player group comes within `distance` of `target` along the track
    heat,       // the flock spreads to `heat` of its range (the heat meter's needle nears the red)
    straggler,  // the flock drops an egg that strayed beyond its range
    phaseTwo,   // phase two begins
};

class HintScript : public hw::Component {
  public:
    std::string key;   // names the stored "Hint<key>"; one key per kind of hint
    std::string text;  // the line it shows
    HintTrigger trigger = HintTrigger::created;
    hw::ObjectRef target;  // approach: what the group comes to; with `follow`: where it leads
    float distance = 10;   // approach: world units ahead of the group; with `follow`: how near
    float heat = 0.9f;     // heat: the flock's spread over its range (1: a member at the range)
    float seconds = 3;     // how long it shows; 0: until the player drags a finger
    hw::ObjectRef body;
    hw::Ref<hw::Text> label;
    hw::ObjectRef follow;
    hw::Vec3 offset{0, 0, 0};
    std::vector<hw::ObjectRef> givesWay;
    hw::ObjectRef hand;       // swung from side to side while the hint shows (optional)
    float handSwing = 60;     // canvas units to each side
    float handPeriod = 1.6f;  // seconds for a swing there and back

    void OnCreate() override;
    void OnFrame() override;

    // The stored key of a hint key.
    static std::string StoredKey(const std::string& key) { return "Hint" + key; }
    bool Showing() const;
    bool Done() const { return stage_ == Stage::done; }

    static void Describe(hw::TypeBuilder<HintScript>& t);

  private:
    enum class Stage { waiting, due, done };

    bool Matters();
    bool Reached() const;
    bool MustWait();
    // Puts the hint beside `follow` where the camera sees it; false while that is off the screen.
    bool PlaceBesideFollowed();
    void SwingHand();
    bool Dragged();
    void Show(bool shown);
    void Finish(bool stored);

    Stage stage_ = Stage::waiting;
    double shownFor_ = 0;
    bool straggled_ = false;
    bool ofTheRun_ = false;
    hw::Vec2 pressedAt_{0, 0};
    bool wasHeld_ = false;
    bool dragged_ = false;  // the player has dragged since the hint was created
    float handHome_ = 0;
};

HW_ENUM_NAMES(HintTrigger, "created", "approach", "heat", "straggler", "phaseTwo");
