#pragma once
// The number format of the locale the environment names: LC_ALL, else LC_NUMERIC, else LANG
// (the first that is set and not empty); "C", "POSIX" or nothing give a point.

#include "core/table/number_format.h"

namespace kavro {

NumberFormat numberFormatFromEnvironment();

}  // namespace kavro
