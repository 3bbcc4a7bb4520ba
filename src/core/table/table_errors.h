#pragma once
// The failures of the in-memory tables.

#include "core/common/exception.h"

namespace kavro {

// A value a field cannot take, or an operation the table's state does not allow.
KAVRO_EXCEPTION_CLASS(EDatabaseError, Exception)
// A table has run out of room for its text.
KAVRO_EXCEPTION_CLASS(EOutOfMemory, Exception)
// A text that is not the number it should be.
KAVRO_EXCEPTION_CLASS(EConvertError, Exception)
// A number too large for the fixed-point currency reading.
KAVRO_EXCEPTION_CLASS(EOverflow, Exception)

}  // namespace kavro
