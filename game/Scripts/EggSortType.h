// The flock's formation.
#pragma once

#include "engine/core/FieldTraits.h"

// Numbers the flock's layouts; the text names below follow the same order.
enum class EggSortType { line = 0, circle = 1, square = 2 };

HW_ENUM_NAMES(EggSortType, "line", "circle", "square");
