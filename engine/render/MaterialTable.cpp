/*
 * Keeps a colour for each material name, starting from a built-in palette. The constructor fills
 * the table through Reset, Set adds or replaces entries on top of it, and Color reads them. Global
 * gives its callers one shared table, so a colour set there stays for all of them until it is
 * replaced or Reset runs.
 */
#include "engine/render/MaterialTable.h"

namespace hw {

namespace {
// Maps 0..255 channels to 0..1 with full opacity. The float divisor matters: 60 / 255.0f is about
// 0.235, while integer division would give 0.
Vec4 Rgb(int r, int g, int b) {
    return Vec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}
}  // namespace

MaterialTable::MaterialTable() {
    Reset();
}

MaterialTable& MaterialTable::Global() {
    static MaterialTable table;
    return table;
}

void MaterialTable::Reset() {
    colors_.clear();
    // A bright, saturated palette that reads well on a small screen.
    colors_["Default"] = Rgb(220, 220, 225);
    colors_["white"] = Rgb(250, 250, 245);
    colors_["black"] = Rgb(40, 40, 48);
    colors_["grey"] = Rgb(150, 155, 165);
    colors_["green"] = Rgb(60, 200, 90);
    colors_["red"] = Rgb(235, 60, 60);
    colors_["blue"] = Rgb(60, 140, 240);
    colors_["yellow"] = Rgb(255, 210, 50);
    colors_["orange"] = Rgb(255, 150, 40);
    colors_["purple"] = Rgb(160, 90, 220);
    colors_["pink"] = Rgb(255, 140, 190);
    colors_["brown"] = Rgb(150, 100, 60);
    colors_["egg"] = Rgb(255, 245, 225);
    colors_["shell"] = Rgb(255, 240, 215);
    colors_["chick"] = Rgb(255, 220, 60);
    colors_["beak"] = Rgb(255, 150, 30);
    colors_["duck"] = Rgb(250, 250, 250);
    colors_["chicken"] = Rgb(255, 250, 240);
    colors_["comb"] = Rgb(230, 40, 50);
    colors_["track"] = Rgb(250, 190, 120);
    colors_["ground"] = Rgb(120, 205, 95);
    colors_["grass"] = Rgb(120, 205, 95);
    colors_["water"] = Rgb(80, 180, 235);
    colors_["wood"] = Rgb(190, 130, 80);
    colors_["obstacle"] = Rgb(240, 80, 70);
    colors_["gold"] = Rgb(255, 200, 40);
    colors_["cash"] = Rgb(110, 200, 100);
}

void MaterialTable::Set(std::string name, Vec4 color) {
    colors_[std::move(name)] = color;
}

// The fallback is read without a check, so Reset must keep putting a "Default" entry in the table.
Vec4 MaterialTable::Color(std::string_view name) const {
    auto it = colors_.find(name);
    if (it != colors_.end()) return it->second;
    return colors_.find(std::string_view("Default"))->second;
}

}  // namespace hw
