/*
 * Turns objects into paths and single path segments back into objects, with one shared numbering:
 * siblings of the same name are counted from 0 in list order. ObjectPath climbs from the object to
 * the top and asks PathSegment for each level's piece; FindSegment goes the other way for one
 * level, and its callers do the walk down. A path leads back to its object only while the siblings
 * keep their order.
 */
#include "engine/scene/ObjectPath.h"

#include <charconv>

#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace hw {

std::string PathSegment(const GameObject& object, std::span<GameObject* const> siblings) {
    int index = -1, count = 0;
    // Among siblings Door, Egg, Egg the second Egg ends with index 1 and count 2 and becomes
    // "Egg[1]". A name borne once, or an object that is not in the list, stays bare.
    for (const GameObject* s : siblings) {
        if (s->Name() != object.Name()) continue;
        if (s == &object) index = count;
        ++count;
    }
    if (count <= 1 || index < 0) return object.Name();
    return object.Name() + "[" + std::to_string(index) + "]";
}

std::string ObjectPath(const GameObject& object, const GameObject* top,
                       const std::vector<GameObject*>* roots) {
    if (&object == top) return "/";
    std::vector<std::string> segments;
    std::vector<GameObject*> worldRoots;
    for (const GameObject* o = &object; o && o != top; o = o->Parent()) {
        if (o->Parent()) {
            segments.push_back(PathSegment(*o, o->Parent()->Children()));
        } else {
            // Reached only by an object without a parent, which also ends the loop, so the world's
            // roots are fetched at most once.
            if (!roots) {
                worldRoots = o->GetWorld().Roots();
                roots = &worldRoots;
            }
            segments.push_back(PathSegment(*o, *roots));
        }
    }
    std::string path;
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) path += "/" + *it;
    return path;
}

GameObject* FindSegment(std::span<GameObject* const> candidates, std::string_view segment,
                        const std::string& pathSoFar) {
    std::string_view name = segment;
    int index = -1;
    // "Egg[2]" splits into the name "Egg" and index 2; "Egg[x]", "Egg[]" and "Egg[-1]" are
    // refused. Without brackets index stays -1.
    if (!segment.empty() && segment.back() == ']') {
        const auto open = segment.rfind('[');
        if (open != std::string_view::npos) {
            const char* first = segment.data() + open + 1;
            const char* last = segment.data() + segment.size() - 1;
            auto [p, ec] = std::from_chars(first, last, index);
            if (ec != std::errc() || p != last || index < 0)
                throw FieldError("bad index in \"" + std::string(segment) + "\"");
            name = segment.substr(0, open);
        }
    }
    GameObject* found = nullptr;
    int count = 0;
    for (GameObject* c : candidates) {
        if (c->Name() != name) continue;
        // Without an index the first match is kept, but counting goes on so that a second one
        // makes the segment ambiguous.
        if (count == index || (index < 0 && count == 0)) found = c;
        ++count;
    }
    const std::string full = pathSoFar + "/" + std::string(segment);
    if (index < 0 && count > 1)
        throw FieldError(full + " is ambiguous: " + std::to_string(count) +
                         " objects bear that name (write " + std::string(name) +
                         "[0] .. or give the object an id)");
    if (!found) throw FieldError("no object at " + full);
    return found;
}

}  // namespace hw
