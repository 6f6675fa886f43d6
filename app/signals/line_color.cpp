/*
 * Keeps the lookup in a function-local static, so it can be installed even during static
 * initialisation; a null sink never reaches it.
 */
#include "signals/line_color.h"

namespace {
TLineColorLookup& LineColorLookup() {
  static TLineColorLookup lookup;
  return lookup;
}
}  // namespace

void SetLineColorLookup(TLineColorLookup lookup) { LineColorLookup() = std::move(lookup); }

std::optional<TColor> LineColorOf(ISink* sink) {
  return LineColorLookup() && sink ? LineColorLookup()(sink) : std::nullopt;
}
