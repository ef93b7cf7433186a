// The table of named materials that mesh renderers refer to: a colour per name. It starts with a
// built-in palette ("green", "red", "white", ...); scene files may add or override entries while
// loading. The renderer looks colours up when it builds the frame's draw list.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace hw {

class MaterialTable {
  public:
    MaterialTable();
    // The table every world's renderer reads.
    static MaterialTable& Global();

    void Set(std::string name, Vec4 color);
    // The colour of a material; unknown names read as the "Default" colour.
    Vec4 Color(std::string_view name) const;
    bool Has(std::string_view name) const { return colors_.find(name) != colors_.end(); }
    // Puts the built-in palette back and forgets every other entry.
    void Reset();

  private:
    std::map<std::string, Vec4, std::less<>> colors_;
};

}  // namespace hw
