// A prepared sound: a clip name and a volume. Play restarts the clip on this source's own voice,
// so a second Play while it sounds cuts it and starts again.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace hw {

class AudioSource : public Component {
  public:
    std::string clip;
    float volume = 1.0f;

    void Play();

    static void Describe(TypeBuilder<AudioSource>& t);

  private:
    int voice_ = -1;
};

}  // namespace hw
