// The entry points of the window module (app/WindowModule.h), which holds the window's code; the
// program finds them by these names.
#include "app/WindowModule.h"
#include "app/WindowRun.h"
#include "engine/backends/Window.h"

extern "C" {
extern const hw::WindowModule hatchway_window_module;
const hw::WindowModule hatchway_window_module = {&hw::RunInWindow, &hw::PreferenceFolder};
}
