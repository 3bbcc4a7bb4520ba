#pragma once
// The failures of opening and reading an audit file.

#include "core/common/exception.h"

namespace kavro {

// The file cannot be opened, read, decoded or parsed as XML.
KAVRO_EXCEPTION_CLASS(EDOMParseError, Exception)
// The root element is not the XAF 3.1 auditfile.
KAVRO_EXCEPTION_CLASS(EIntfCastError, Exception)
// A text element holds something other than one text or CDATA node.
KAVRO_EXCEPTION_CLASS(EXMLDocError, Exception)
// An integer element is empty or holds no whole number.
KAVRO_EXCEPTION_CLASS(EVariantTypeCastError, Exception)
// A list index outside 0 .. count-1.
KAVRO_EXCEPTION_CLASS(EListError, Exception)

}  // namespace kavro
