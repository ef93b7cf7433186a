// A doorway's label, read at a glance from the run: its value for a range doorway ("+1.5",
// "-1"), its formation for a formation doorway ("CIRCLE"), or what it does ("HATCH", "CHICKEN",
// "DUCK"), written at creation. It draws its text above the doorway where the main camera shows
// it, larger as the doorway comes nearer; nothing while the doorway is behind the camera, and kept
// within the screen's sides. The level's counters hold the top of the screen: a label fades out as
// its top edge goes up into that band, so the labels of far doorways do not run over the counters.
// The bottom of the screen holds the level's hints: a label fades out as its bottom edge goes down
// into that band, where only doorways the group has passed are seen.
// The label is an interface element (its rectangle gives its size and pivot; where it stands
// follows the doorway) placed in the doorway's prefab; at creation it moves to the one canvas that
// all the labels of a level share ("DoorwayLabels", made by the first label, drawn beneath the
// level's interface), so that the labels cost one canvas and not one each.
// It is placed while the frame's interface is gathered for drawing, once per drawn frame, from the
// main camera it found the first time (kept while that camera is active): a world that nothing
// draws (headless) costs it nothing after creation, and drawing changes none of its state.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/physics/Camera.h"
#include "engine/ui/UiVisual.h"

class DoorwayLabelScript : public hw::Component, public hw::UiVisual {
  public:
    hw::ObjectRef doorway;
    std::string text;  // written at creation from the doorway
    hw::Vec4 color{1, 1, 1, 1};
    float height = 3;         // world units above the doorway's origin
    float fontSize = 40;      // canvas units at `nearDistance` and nearer
    float nearDistance = 12;  // world units along the view
    float smallestFont = 16;  // canvas units, however far
    float topBand = 160;      // canvas units from the top of the screen where labels do not show
    float bottomBand = 190;   // canvas units from the bottom of the safe area, likewise
    float fadeBand = 30;      // canvas units beside a band over which a label fades in
    // The shared canvas, as the first label of a level makes it.
    float canvasWidth = 540;  // its reference width
    int canvasOrder = -2;     // its sort order: beneath the level's interface

    void OnCreate() override;

    hw::UiLayer Layer() const override { return hw::UiLayer::label; }
    void AddUiItems(const hw::UiElementFrame& frame, std::vector<hw::UiItem>& out) override;

    // The label's text for a doorway: its value, its formation or what it does.
    static std::string TextFor(const hw::GameObject& doorway);
    // How much of the label shows (0 to 1) with its top edge and its bottom edge these canvas units
    // from the top and from the bottom of the screen.
    float Opacity(float fromTop, float fromBottom) const;

    static void Describe(hw::TypeBuilder<DoorwayLabelScript>& t);

  private:
    hw::Ref<hw::Camera> camera_;
};
