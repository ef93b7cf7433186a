/*
 * Turns plans into object trees in two passes joined by the queue pending_. Build and BuildPrefab
 * recurse through MakeObject, which creates objects, sets their plain properties and queues
 * component fields; Finish then loads the queue in order, each field with the Scope it was queued
 * under. A reported error does not stop the walk but sets failed_, which decides in Finish what
 * becomes of the objects. The queue points into the plans, so these must live until Finish has
 * run.
 */
#include "engine/scene/SceneBuilder.h"

#include "engine/core/Component.h"
#include "engine/core/JsonValue.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"
#include "engine/scene/ObjectPath.h"

namespace hw {

namespace {
constexpr std::string_view kCopyNumber = "{i}";

// Relies on the value already being an array of three numbers.
Vec3 ToVec3(const nlohmann::json& j) {
    return Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}
}  // namespace

// Resolves the references of one field: paths from the top of its file (or of its prefab
// instance), paths relative to the object carrying the field, and ids.
class SceneBuilder::Context : public FieldContext {
  public:
    Context(const Scope& scope, GameObject& self) : scope_(scope), self_(self) {}

    // Walks the path segment by segment. `at` is the object reached so far, and null stands for
    // the top of a scene file, above its top objects. "../Door/Lock" starts at self_, steps to its
    // parent, finds Door among the parent's children and then Lock below Door.
    GameObject* ResolveObject(const nlohmann::json& reference) const override {
        if (!reference.is_string())
            throw FieldError(
                "expected a reference (\"/Path/To/Object\", \"./Child\", "
                "\"../Sibling\" or \"#id\"), got " +
                JsonExcerpt(reference));
        const std::string text = reference.get<std::string>();
        // Ids are looked up in the field's own scope, so two instances of a prefab can hold the
        // same id without clashing.
        if (text.starts_with('#')) {
            if (auto it = scope_.ids.find(text.substr(1)); it != scope_.ids.end())
                return it->second;
            throw FieldError("no object has the id \"" + text.substr(1) + "\"");
        }
        GameObject* at = nullptr;
        std::string sofar;
        size_t pos = 0;
        if (text.starts_with('/')) {
            at = scope_.root;
            pos = 1;
        } else if (text == "." || text == ".." || text.starts_with("./") ||
                   text.starts_with("../")) {
            at = &self_;
            sofar = ".";
        } else {
            throw FieldError(
                "a reference is \"/Path/To/Object\", \"./Child\", \"../Sibling\" "
                "or \"#id\", got " +
                JsonExcerpt(reference));
        }
        while (pos < text.size()) {
            size_t end = text.find('/', pos);
            if (end == std::string::npos) end = text.size();
            const std::string_view segment = std::string_view(text).substr(pos, end - pos);
            pos = end + 1;
            // "/A//B" and "/A/./B" therefore both lead to /A/B.
            if (segment.empty() || segment == ".") continue;
            if (segment == "..") {
                // An instance's root may well have a parent in the world, but a prefab's
                // references must not depend on where it was placed, so the climb ends at the
                // root.
                if (!at || at == scope_.root)
                    throw FieldError(text + " goes above the top of its file");
                at = at->Parent();  // from a scene's top object: to the top of the file
                sofar += "/..";
                continue;
            }
            // At the top of a scene the candidates are the scope's roots, not the world's, so
            // objects that were in the world before are not matched.
            at = FindSegment(at ? at->Children() : std::span<GameObject* const>(scope_.roots),
                             segment, sofar);
            sofar += "/" + std::string(segment);
        }
        // In a prefab instance "/" is the root; in a scene it leaves `at` null.
        if (!at) throw FieldError("\"/\" names no object in a scene");
        return at;
    }

    nlohmann::json ReferenceTo(const GameObject* object) const override {
        return object ? nlohmann::json(ObjectPath(*object)) : nlohmann::json();
    }

  private:
    const Scope& scope_;
    GameObject& self_;
};

SceneBuilder::SceneBuilder(World& world, Assets& assets, SceneErrors& errors)
    : world_(world), assets_(assets), errors_(errors) {
    // Layers must be known to the world before MakeObject and ApplyProperty turn layer names into
    // indices.
    for (const std::string& layer : assets_.Layers()) world_.AddLayer(layer);
}

void SceneBuilder::Build(const std::vector<ObjectPlan>& plans, const std::string& file,
                         GameObject* parent) {
    // Nested prefabs add scopes while this one is in use. A deque does not move its elements when
    // it grows at the end, so this reference and the Scope pointers in pending_ stay valid.
    Scope& scope = scopes_.emplace_back();
    scope.file = &file;
    for (const ObjectPlan& plan : plans) {
        const size_t before = tops_.size();
        BuildEntry(plan, parent, scope, Vec3(0), true);
        // A repeated entry yields several top objects, so everything that BuildEntry appended to
        // tops_ becomes a root of the file.
        scope.roots.insert(scope.roots.end(), tops_.begin() + static_cast<long>(before),
                           tops_.end());
    }
}

GameObject* SceneBuilder::BuildPrefab(const PrefabPlan& prefab, GameObject* parent) {
    Scope& scope = scopes_.emplace_back();
    scope.file = &prefab.file;
    // An otherwise empty plan sends the prefab down the same path as an instance placed in a
    // scene. It dies on return, which is harmless because it has no components or overrides for
    // pending_ to point at.
    ObjectPlan instance;
    instance.prefab = &prefab;
    GameObject* o = MakeObject(instance, parent, scope, Vec3(0), true);
    scope.roots.push_back(o);
    return o;
}

GameObject* SceneBuilder::BuildEntry(const ObjectPlan& plan, GameObject* parent, Scope& scope,
                                     Vec3 shift, bool top) {
    GameObject* last = nullptr;
    for (int i = 0; i < plan.repeat; ++i) {
        // With a repeat of 3 and a step of (2, 0, 0) the copies are shifted by 0, 2 and 4 along x.
        // The last copy is returned, or null when repeat is 0.
        last =
            MakeObject(plan, parent, scope, shift + plan.repeatStep * static_cast<float>(i), top);
        // "{i}" in a name numbers the copies of a repeat from 1, so they can be told apart.
        if (std::string name = last->Name(); name.find(kCopyNumber) != std::string::npos) {
            const std::string number = std::to_string(i + 1);
            // The search resumes behind the inserted number, so in the second copy "Egg{i}_{i}"
            // becomes "Egg2_2". Children pass through BuildEntry themselves and are numbered by
            // their own repeat, not by their parent's.
            for (size_t at = name.find(kCopyNumber); at != std::string::npos;
                 at = name.find(kCopyNumber, at + number.size()))
                name.replace(at, kCopyNumber.size(), number);
            last->SetName(std::move(name));
        }
    }
    return last;
}

// The order gives outer values the last word: a prefab's root is built by recursion first, then
// the entry's properties are set over it, and the entry's fields are queued behind the prefab's
// and so load later.
GameObject* SceneBuilder::MakeObject(const ObjectPlan& plan, GameObject* parent, Scope& scope,
                                     Vec3 shift, bool top) {
    GameObject* o = nullptr;
    if (plan.prefab) {
        // The prefab's tree in its own scope, then this entry's properties over its root.
        Scope& inner = scopes_.emplace_back();
        inner.file = &plan.prefab->file;
        // The shift is held back here and added to the root's position below; passing it on as
        // well would count it twice.
        o = MakeObject(plan.prefab->root, parent, inner, Vec3(0), top);
        inner.root = o;
        if (plan.name) o->SetName(*plan.name);
        if (plan.active) {
            // The recursive call has just pushed this root's entry, and objects below it push
            // none, so the last entry is the right one.
            if (top)
                topActive_.back().second = *plan.active;
            else
                o->SetActive(*plan.active);
        }
    } else {
        o = &world_.CreateObject(plan.name.value_or("GameObject"), parent);
        if (top) {
            // Lets ApplyProperty find the noted flag again when an override changes "active".
            topIndex_.emplace(o, topActive_.size());
            topActive_.emplace_back(o, plan.active.value_or(true));
            tops_.push_back(o);
            o->SetActive(false);
        } else if (plan.active && !*plan.active) {
            o->SetActive(false);
        }
    }
    if (plan.tag) o->SetTag(*plan.tag);
    if (plan.layer) o->SetLayer(world_.LayerIndex(*plan.layer));
    // With neither a position nor a shift, a prefab root keeps its own. A root at (1, 0, 0) in a
    // copy shifted by (2, 0, 0) ends up at (3, 0, 0).
    if (plan.position || shift != Vec3(0))
        o->SetLocalPosition(plan.position.value_or(o->LocalPosition()) + shift);
    if (plan.rotation) o->SetLocalEulerAngles(*plan.rotation);
    if (plan.scale) o->SetLocalScale(*plan.scale);
    if (plan.id) AddId(*plan.id, *o, scope);
    AddComponents(*o, plan, scope, plan.prefab != nullptr);
    BuildChildren(*o, plan, scope);
    // Comes last so that override paths can also reach the children this entry added to the
    // instance.
    if (plan.prefab) ApplyOverrides(*o, plan, scope);
    return o;
}

void SceneBuilder::AddId(const std::string& id, GameObject& o, Scope& scope) {
    // The first holder keeps the id. An entry with an id and a repeat above 1 also ends up here as
    // a duplicate, since its copies share one scope.
    const auto [it, added] = scope.ids.emplace(id, &o);
    if (!added)
        Error(scope, &o, "id",
              "the id \"" + id + "\" is already given to " + PathIn(*it->second, scope));
}

void SceneBuilder::AddComponents(GameObject& o, const ObjectPlan& plan, Scope& scope, bool merge) {
    for (const ComponentPlan& c : plan.components) {
        // On a prefab instance, fields for a component the root already has go to that component;
        // a second one of the type is not added.
        Component* component = merge ? o.GetComponent(*c.type) : nullptr;
        if (!component) component = &o.AddComponent(*c.type);
        for (const FieldPlan& f : c.fields)
            pending_.push_back({component, f.field, &f.value, &scope});
    }
}

void SceneBuilder::BuildChildren(GameObject& o, const ObjectPlan& plan, Scope& scope) {
    for (const ObjectPlan& child : plan.children) BuildEntry(child, &o, scope, Vec3(0), false);
}

// Properties take effect at once, while fields are queued for Finish. An override that fails is
// reported and skipped, and the remaining ones are still tried.
void SceneBuilder::ApplyOverrides(GameObject& instance, const ObjectPlan& plan, Scope& scope) {
    for (const OverridePlan& ov : plan.overrides) {
        const std::string field = "overrides." + ov.key;
        GameObject* target = &instance;
        try {
            std::string sofar;
            for (const std::string& segment : ov.path) {
                target = FindSegment(target->Children(), segment, sofar);
                sofar += "/" + segment;
            }
        } catch (const FieldError& e) {
            Error(scope, &instance, field, std::string(e.what()) + " in the prefab instance");
            continue;
        }
        if (ov.field) {
            Component* component = target->GetComponent(*ov.type);
            if (!component) {
                Error(scope, &instance, field, "the object has no " + ov.type->name);
                continue;
            }
            // The scope is that of the file that wrote the override, not the prefab's, so a
            // reference in the value is resolved from that file's top.
            pending_.push_back({component, ov.field, &ov.value, &scope});
        } else {
            ApplyProperty(*target, ov.property, ov.value, scope, field);
        }
    }
}

bool SceneBuilder::ApplyProperty(GameObject& o, const std::string& property,
                                 const nlohmann::json& value, Scope& scope,
                                 const std::string& field) {
    // Values were checked when the file was read.
    if (property == "name") {
        o.SetName(value.get<std::string>());
    } else if (property == "tag") {
        o.SetTag(value.get<std::string>());
    } else if (property == "layer") {
        o.SetLayer(world_.LayerIndex(value.get<std::string>()));
    } else if (property == "active") {
        // A top object is held inactive until Finish, so only its noted flag may change here;
        // activating it now would be too early.
        if (auto top = topIndex_.find(&o); top != topIndex_.end())
            topActive_[top->second].second = value.get<bool>();
        else
            o.SetActive(value.get<bool>());
    } else if (property == "position") {
        o.SetLocalPosition(ToVec3(value));
    } else if (property == "rotation") {
        o.SetLocalEulerAngles(ToVec3(value));
    } else if (property == "scale") {
        o.SetLocalScale(ToVec3(value));
    } else {
        Error(scope, &o, field, "unknown property \"" + property + "\"");
        return false;
    }
    return true;
}

// Accepts a name found among the scene's materials, the shared ones or those the world already
// has. The scene's are passed in separately because they reach the world's library only after a
// successful Finish. Fields of other kinds pass.
bool SceneBuilder::CheckMaterials(const FieldInfo& field, const nlohmann::json& value,
                                  std::string& message) const {
    auto known = [&](const nlohmann::json& name) {
        if (!name.is_string()) return true;  // the field's own load reports the type
        const auto& n = name.get_ref<const std::string&>();
        if ((sceneMaterials_ && sceneMaterials_->count(n)) || assets_.Materials().count(n) ||
            MaterialLibrary::Of(world_).Find(n))
            return true;
        message = "unknown material \"" + n + "\"";
        return false;
    };
    if (field.kind == "material") return known(value);
    if (field.kind == "list(material)" && value.is_array())
        for (const auto& v : value)
            if (!known(v)) return false;
    return true;
}

// Inside a prefab the path starts at the instance's root, so the same mistake reads alike in each
// instance and AddError can drop the repeats.
std::string SceneBuilder::PathIn(const GameObject& o, const Scope& scope) const {
    return scope.root ? ObjectPath(o, scope.root) : ObjectPath(o, nullptr, &scope.roots);
}

void SceneBuilder::Error(const Scope& scope, const GameObject* o, const std::string& field,
                         const std::string& message) {
    // A flag of its own is needed because AddError may drop the entry as a repeat or past the
    // limit, so the length of errors_ does not show a failure.
    failed_ = true;
    AddError(errors_, {*scope.file, o ? PathIn(*o, scope) : "", field, message});
}

bool SceneBuilder::Finish() {
    for (const PendingField& p : pending_) {
        GameObject& self = p.component->Object();
        auto fail = [&](const std::string& message) {
            Error(*p.scope, &self, p.component->Type().name + "." + p.field->name, message);
        };
        std::string message;
        if (!CheckMaterials(*p.field, *p.value, message)) {
            fail(message);
            continue;
        }
        try {
            // An exception from one load, such as a JSON type error, becomes a finding and the
            // queue goes on, so one run can report several bad fields.
            p.field->load(*p.component, *p.value, Context(*p.scope, self));
        } catch (const std::exception& e) {
            fail(e.what());
        }
    }
    pending_.clear();
    if (failed_) {
        for (GameObject* top : tops_) world_.Destroy(*top);
        return false;
    }
    // These flags already include what instance entries and overrides changed.
    for (auto& [object, active] : topActive_) object->SetActive(active);
    return true;
}

}  // namespace hw
