// A player for headless runs. Each frame it looks at the level as a person sees it (the group and
// what lies ahead of it on the track; in the second phase the carrier, the birds on the field, the
// truck, the cash and the house) and acts only through the input a person has: a finger dragged
// sideways steers the run, and the same finger on the floating joystick walks the carrier. It
// reads the game's state but never calls the game's operations.
//
// To win it steers into the eggs and the doorways the level needs (hatching, growing the task's
// kind, widening) and around obstacles and narrowing doorways; in the second phase it fills the
// backpack, bumps the truck until it leaves, picks up the cash and stands in the house until it
// is paid. To lose it runs past the hatching and growing doorways, so the run misses its goal.
//
// A skill makes it a weaker player, as a designer needs to see how hard a level is for people
// who play less well: one who reacts late, one whose finger misses the lane it aims at, one who
// pays no heed to the heat meter (takes no widening doorway, avoids no narrowing one and keeps
// whatever formation it has).
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"

namespace hw {

class World;
class GameObject;

// How well the bot plays (the defaults: its best).
struct BotSkill {
    int reactionFrames = 0;    // a lane chosen is steered to this many frames later
    float steeringError = 0;   // the lane steered to misses by up to this much either side
    bool ignoresHeat = false;  // the range and formation doorways count for nothing
    uint64_t seed = 1;         // of the steering error
};

class AutoplayBot : public InputSource {
  public:
    enum class Strategy { win, lose };
    using Skill = BotSkill;

    AutoplayBot(World& world, Strategy strategy, Skill skill = {})
        : world_(world), strategy_(strategy), skill_(skill), hand_(skill.seed) {}
    // Forgets the last level: call after a level scene was loaded.
    void StartLevel();
    void Poll(InputState& state, int64_t frame, Micros realTime) override;

    // The most eggs the group held at once in this level.
    int MostMembers() const { return mostMembers_; }

  private:
    enum class Kind { egg, good, bad, obstacle };
    // What a doorway acts on: unhatched eggs, hatchlings, any member, or the group's body alone
    // (the range and formation doorways answer the group, not its members).
    enum class Stage { egg, hatchling, bird, any, body };
    struct Item {
        ObjectRef object;
        Kind kind;
        float value;      // per member it acts on (per egg picked up)
        float halfWidth;  // across the track
        float z;
        Stage stage;
    };
    struct Member {
        float x;  // across the track, from the group
        Stage stage;
    };
    // An item within sight, as every lane tried reads it.
    struct Ahead {
        float x;
        float halfWidth;
        float touch;     // reach of a member
        float weighted;  // its value, less the farther it is
        Kind kind;
        Stage stage;
    };

    void ScanCourse(GameObject& group);
    void Steer(InputState& state, GameObject& group);
    // The lane across the track that gains most from what lies ahead.
    float BestLane(GameObject& group);
    void Walk(InputState& state);
    // The cash items and the house, found once the truck has left.
    void ScanField();
    void Hold(InputState& state, Vec2 at);
    void Lift(InputState& state);

    World& world_;
    Strategy strategy_;
    Skill skill_;
    Random hand_;  // where an unsteady finger misses
    struct Choice {
        int due;  // frames into the run
        float lane;
    };
    std::deque<Choice> choices_;  // lanes chosen but not yet steered to (a late reaction)
    int runFrames_ = 0;
    bool scanned_ = false;
    std::vector<Item> items_;  // in the order of the track, nearest first
    size_t passed_ = 0;        // items behind the group
    std::vector<Member> offsets_;
    std::vector<Ahead> ahead_;
    float bodyHalf_ = 0.5f;    // the group's own collider, across the track
    float memberHalf_ = 0.5f;  // an egg's
    float lane_ = 0;
    uint32_t groundMask_ = 0;  // the layers the finger's ray looks for
    int sinceChoice_ = 0;
    bool steering_ = false;
    bool walking_ = false;
    Vec2 joystickBase_{0, 0};
    int mostMembers_ = 0;
    // Second phase: the truck is bumped by walking into it, then away and back.
    bool backingOff_ = false;
    bool fieldScanned_ = false;
    Vec3 lastTarget_{0, 0, 0};
    float bestDistance_ = 0;
    int stuckFrames_ = 0;
    int sidestepFrames_ = 0;
    // A cash item and what shows it (hidden once it is picked up), found once.
    struct Cash {
        ObjectRef object;
        Ref<MeshRenderer> bundle;
    };
    std::vector<Cash> cash_;
    ObjectRef house_;
    Vec3 backOffTo_{0, 0, 0};
};

}  // namespace hw
