#pragma once
// The failures of reading and adding numbers.

#include "core/common/exception.h"

namespace kavro {

// A text that is not the number it should be.
KAVRO_EXCEPTION_CLASS(EConvertError, Exception)
// A number too large for the fixed-point currency reading.
KAVRO_EXCEPTION_CLASS(EOverflow, Exception)

}  // namespace kavro
