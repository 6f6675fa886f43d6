/*
 * Keeps the throw and its error header out of the inline rounding.
 */
#include "arrays/sample_rounding.h"

#include "objectmodel/values/math_errors.h"

void RaiseInvalidRounding() { throw EInvalidOp(); }
