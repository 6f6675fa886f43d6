#include "signals/line_color.h"

namespace {
TLineColorLookup& Lookup() {
  static TLineColorLookup lookup;
  return lookup;
}
}  // namespace

void SetLineColorLookup(TLineColorLookup lookup) { Lookup() = std::move(lookup); }

std::optional<TColor> LineColorOf(ISink* sink) {
  return Lookup() && sink ? Lookup()(sink) : std::nullopt;
}
