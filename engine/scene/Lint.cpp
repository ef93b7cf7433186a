/*
 * Finds mistakes in scenes and prefabs by compiling and building them in a throwaway World and
 * collecting the errors met on the way. A scene that gets through without one is wrapped in a
 * LintContext and handed to the rules in Rules(), so rules must be registered before linting
 * starts; prefabs are built but meet no rules. The functions that return a LintRule make such
 * rules from tags, names, layers and component types. RunLint picks all assets or the files it is
 * given, prints the findings and turns them into an exit status.
 */
#include "engine/scene/Lint.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/ObjectPath.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneLoader.h"

namespace hw {

namespace {

// The list is made on first use, so RegisterLintRule also works from the static initialisers of
// other source files, whatever order those run in.
std::vector<std::pair<std::string, LintRule>>& Rules() {
    static std::vector<std::pair<std::string, LintRule>> rules;
    return rules;
}

// Gives at least one part: "A|B" gives "A" and "B", text without the separator comes back whole,
// and empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    size_t start = 0, at;
    while ((at = text.find(by, start)) != std::string::npos) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

LintContext::LintContext(const std::string& file, World& world, int buildIndex,
                         SceneErrors& findings)
    : file_(file), world_(world), buildIndex_(buildIndex), findings_(findings) {
    // Walks the hierarchy depth first with a stack of its own, parents before children. Roots and
    // children are pushed in reverse because the last one pushed is taken first: roots A and D,
    // where A has children B and C, come out as A, B, C, D. Rules that speak of the "first" object
    // rely on this order. The list holds plain pointers and is taken once, so the world must
    // outlive the context.
    std::vector<GameObject*> stack;
    const auto roots = world.Roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        objects_.push_back(o);
        const auto& children = o->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
}

std::string LintContext::PathOf(const GameObject& object) const {
    return ObjectPath(object);
}

bool LintContext::Carries(const GameObject& object, const std::string& typeName) {
    // Compares the exact type name, so a component derived from typeName under another name does
    // not count.
    for (const auto& c : object.Components())
        if (c->Type().name == typeName) return true;
    return false;
}

// A null object stands for a finding about the scene as a whole and leaves the object path empty.
void LintContext::Report(const GameObject* object, const std::string& field,
                         const std::string& message) {
    AddError(findings_, {file_, object ? PathOf(*object) : "", field, message});
}

void RegisterLintRule(std::string name, LintRule rule) {
    Rules().emplace_back(std::move(name), std::move(rule));
}

// Each string in components is a need of its own, and "|" inside it separates alternatives: {"X",
// "Y|Z"} asks for X and for at least one of Y and Z. An object gets one finding for each need it
// fails.
LintRule RequireComponents(std::string tag, std::vector<std::string> components) {
    return [tag, components](LintContext& c) {
        for (GameObject* o : c.Objects()) {
            if (!o->CompareTag(tag)) continue;
            for (const std::string& need : components) {
                bool found = false;
                for (const std::string& option : Split(need, '|'))
                    found = found || LintContext::Carries(*o, option);
                if (!found)
                    c.Report(o, need, "an object tagged \"" + tag + "\" must carry " + need);
            }
        }
    };
}

// Tagged objects that are not active in the hierarchy are ignored. With three active ones, the
// second and third are each reported and both findings name the first.
LintRule AtMostOneActive(std::string tag) {
    return [tag](LintContext& c) {
        std::vector<GameObject*> active;
        for (GameObject* o : c.Objects()) {
            if (!o->CompareTag(tag)) continue;
            if (o->ActiveInHierarchy()) active.push_back(o);
        }
        for (size_t i = 1; i < active.size(); ++i)
            c.Report(active[i], "tag",
                     "a second active object tagged \"" + tag + "\" (the first is " +
                         c.PathOf(*active[0]) + ")");
    };
}

// Demands exactly one, so none is reported as well as two. Inactive objects count too, and the
// single finding names no object.
LintRule RequireTag(std::string tag) {
    return [tag](LintContext& c) {
        int count = 0;
        for (GameObject* o : c.Objects()) count += o->CompareTag(tag);
        if (count != 1)
            c.Report(nullptr, "tag",
                     "expected one object tagged \"" + tag + "\", found " + std::to_string(count));
    };
}

// Says nothing when no object has the tag; RequireTag covers that case.
LintRule TagRequiresName(std::string tag, std::string name) {
    return [tag, name](LintContext& c) {
        for (GameObject* o : c.Objects())
            if (o->CompareTag(tag) && o->Name() != name)
                c.Report(o, "name",
                         "an object tagged \"" + tag + "\" must be named \"" + name + "\"");
    };
}

LintRule LayerRequiredWith(std::string component, std::string layer) {
    return [component, layer](LintContext& c) {
        const GameObject* user = nullptr;
        bool present = false;
        // A negative index is taken as a layer the world does not have. The index >= 0 test below
        // then keeps present false, so a scene using the component is still reported.
        const int index = c.GetWorld().LayerIndex(layer);
        for (GameObject* o : c.Objects()) {
            if (!user && LintContext::Carries(*o, component)) user = o;
            present = present || (index >= 0 && o->Layer() == index);
        }
        // Reported once, at the first object that carries the component, however many others do.
        if (user && !present)
            c.Report(user, component,
                     "no object is on the layer \"" + layer + "\", which " + component + " needs");
    };
}

LintRule RequireChildren(std::string tag, int count) {
    return [tag, count](LintContext& c) {
        for (GameObject* o : c.Objects())
            if (o->CompareTag(tag) && o->ChildCount() < count)
                c.Report(o, "children",
                         "an object tagged \"" + tag + "\" needs at least " +
                             std::to_string(count) + " children, has " +
                             std::to_string(o->ChildCount()));
    };
}

// Both ends are included: 1 and 3 run the rule for build indexes 1, 2 and 3. LintSceneText passes
// -1 for a scene without an index, which a range starting at 0 leaves out.
LintRule ForScenes(int first, int last, LintRule rule) {
    return [first, last, rule](LintContext& c) {
        if (c.BuildIndex() >= first && c.BuildIndex() <= last) rule(c);
    };
}

SceneErrors LintSceneFile(const std::string& path, Assets& assets) {
    const std::string file = assets.ShortName(path);
    std::string text;
    // The text is read by its full path, while findings carry the short name.
    if (std::string problem = assets.ReadText(path, kMaxJsonFileBytes, text); !problem.empty())
        return {{file, "", "", problem}};
    return LintSceneText(text, file, assets);
}

SceneErrors LintSceneText(const std::string& text, const std::string& file, Assets& assets) {
    SceneErrors findings;
    auto doc = ParseJsonText(text, file, findings);
    if (!doc) return findings;
    // Shared errors count as findings of this scene, so they also make readable false below and
    // keep the rules from running.
    for (const auto& e : assets.SharedErrors()) AddError(findings, e);
    const ScenePlan plan = CompileScene(*doc, file, assets, findings);
    // Only an absent key is reported here, not one that is present but gave no index.
    if (!plan.buildIndex && doc->is_object() && !doc->contains("buildIndex"))
        AddError(findings, {file, "", "buildIndex", "missing build index"});
    // Built even with errors (what could be read), so that bad values are reported too. The
    // scratch world's batch is never closed: no component is created, no game code runs.
    const bool readable = findings.empty();
    World world;
    world.BeginBatch();
    SceneBuilder builder(world, assets, findings);
    // The builder gets the address of the plan's materials, so plan must stay alive while it
    // builds.
    builder.SetSceneMaterials(&plan.materials);
    builder.Build(plan.roots, plan.file, nullptr);
    // Finish stands first so that it runs even when the scene already had errors. Rules are
    // skipped after any problem, as they would judge a scene that is only partly there.
    if (!builder.Finish() || !readable) return findings;
    // Rules see the scene as it starts: the top objects with their own active flags.
    LintContext context(file, world, plan.buildIndex.value_or(-1), findings);
    for (const auto& [name, rule] : Rules()) rule(context);
    return findings;
}

// Takes the bare name, without folder or extension. As in LintSceneText the batch stays open; the
// result of Finish is not needed, because no rules follow.
SceneErrors LintPrefab(const std::string& name, Assets& assets) {
    SceneErrors findings;
    const PrefabPlan* plan =
        assets.Prefab(name, {"prefabs/" + name + ".json", "", "", ""}, findings);
    if (!plan) return findings;
    World world;
    world.BeginBatch();
    SceneBuilder builder(world, assets, findings);
    builder.BuildPrefab(*plan, nullptr);
    builder.Finish();
    return findings;
}

SceneErrors LintAssets(Assets& assets) {
    SceneErrors findings;
    // Added here as well as in LintSceneText, so that they are reported even when there are no
    // scenes.
    for (const auto& e : assets.SharedErrors()) AddError(findings, e);
    for (const SceneFile& scene : FindScenes(assets, findings))
        for (auto& e : LintSceneFile(scene.path, assets)) AddError(findings, std::move(e));
    for (const std::string& name : assets.PrefabNames())
        for (auto& e : LintPrefab(name, assets)) AddError(findings, std::move(e));
    return findings;
}

int RunLint(const std::vector<std::string>& files, std::FILE* out) {
    SceneErrors findings;
    if (files.empty()) {
        Assets assets(DefaultAssetSource());
        findings = LintAssets(assets);
    } else {
        namespace fs = std::filesystem;
        // One Assets for each asset folder, shared by the files that lie in it.
        std::map<std::string, std::unique_ptr<Assets>> folders;
        for (const std::string& file : files) {
            // Made absolute first, so that a bare file name typed inside the prefabs folder still
            // shows its parent folder. For /game/assets/prefabs/Crate.json, kind is "prefabs", dir
            // is /game/assets and the prefab name is "Crate". A file in neither folder is linted
            // as a scene against the default assets.
            const fs::path path = fs::absolute(file).lexically_normal();
            const std::string kind = path.parent_path().filename().string();
            const bool inFolder = kind == "scenes" || kind == "prefabs";
            const std::string dir =
                inFolder ? path.parent_path().parent_path().string() : Assets::DefaultDir();
            auto& assets = folders[dir];
            if (!assets) assets = std::make_unique<Assets>(dir);
            SceneErrors found;
            if (!fs::exists(path))
                found.push_back({file, "", "", "no such file"});
            else if (kind == "prefabs")
                found = LintPrefab(path.stem().string(), *assets);
            else
                found = LintSceneFile(path.string(), *assets);
            for (auto& e : found) AddError(findings, std::move(e));
        }
    }
    // Printed after all files are done, so one bad file does not hide the findings of the next.
    // The result is 0 only when there are none.
    for (const auto& e : findings) std::fprintf(out, "%s\n", e.Format().c_str());
    return findings.empty() ? 0 : 1;
}

}  // namespace hw
