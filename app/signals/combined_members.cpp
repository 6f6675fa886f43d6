/*
 * Keeps one process-wide lookup in a function-local static, created on first use, and forwards
 * each query to it.
 */
#include "signals/combined_members.h"

namespace {
TCombinedMembersLookup& Lookup() {
  static TCombinedMembersLookup lookup;
  return lookup;
}
}  // namespace

void SetCombinedMembersLookup(TCombinedMembersLookup lookup) { Lookup() = std::move(lookup); }

QList<TCombinedMember> GetCombinedMembers(uint32_t serialNumber) {
  return Lookup() ? Lookup()(serialNumber) : QList<TCombinedMember>();
}
