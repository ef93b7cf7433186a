// The kind of bird a level asks for.
#pragma once

#include "engine/core/FieldTraits.h"

enum class TaskType { chicken = 0, duck = 1 };

HW_ENUM_NAMES(TaskType, "chicken", "duck");
