#pragma once
// The failures of the in-memory tables, and of the numbers in their cells.

#include "core/common/exception.h"
#include "core/common/number_errors.h"

namespace kavro {

// A value a field cannot take, or an operation the table's state does not allow.
KAVRO_EXCEPTION_CLASS(EDatabaseError, Exception)
// A table has run out of room for its text.
KAVRO_EXCEPTION_CLASS(EOutOfMemory, Exception)

}  // namespace kavro
