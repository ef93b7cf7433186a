// Named boolean animation parameters of a character ("isRunning"); the renderer poses the model
// from them.
#pragma once

#include <map>
#include <string>

#include "engine/core/Component.h"

namespace hw {

class Animator : public Component {
  public:
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }

    static void Describe(TypeBuilder<Animator>& t) { t.Name("Animator"); }

  private:
    std::map<std::string, bool> bools_;
};

}  // namespace hw
