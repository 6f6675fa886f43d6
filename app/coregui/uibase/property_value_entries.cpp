/*
 * Turns a property's listed values into checkable menu entries and carries a choice back to the
 * property. AddValueEntries creates the entries, ApplyValueEntry writes the chosen one, and
 * CheckValueEntries brings the marks in line with the current value. The meaning of an entry's
 * Value depends on the property's kind: for a set it is the number of a bit, otherwise the value
 * itself, with an empty one standing for the user's own value.
 */
#include "coregui/uibase/property_value_entries.h"

#include <QActionGroup>
#include <QMenu>

#include "core/routines/variant_array.h"
#include "coregui/uibase/menu_captions.h"
#include "coregui/uibase/property_user_value.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/items/property_presets.h"
#include "objectmodel/items/property_values.h"

namespace {

// A property without type information counts as tkUnknown and so takes the general path in the
// functions below.
TTypeKind KindOf(IKxProperty* property) {
  const PTypeInfo kind = property->GetKind();
  return kind ? kind->Kind : TTypeKind::tkUnknown;
}

}  // namespace

QList<TKxInterfaceItemMenuItemSub*> AddValueEntries(QMenu* menu, const TKxPropertyUIValues& list,
                                                    const bool* forceEnabled, bool menuLayout) {
  QList<TKxInterfaceItemMenuItemSub*> entries;
  auto* radios = menuLayout ? new QActionGroup(menu) : nullptr;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TKxPropertyUISubValue& value = list.Items(i);
    // A break on the first entry adds no separator, since the menu would then begin with one.
    if (menuLayout && value.IsBreak() && !menu->isEmpty()) menu->addSeparator();
    const bool rightAligned = menuLayout && value.Alignment();
    const QString caption = rightAligned ? QStringLiteral(" ") + QChar(8) + value.Caption() : value.Caption();
    auto* entry = new TKxInterfaceItemMenuItemSub(MenuItemText(caption), menu);
    entry->Value = value.Value();
    entry->ImageIndex = value.ImageIndex();
    entry->setEnabled(forceEnabled ? *forceEnabled : value.Enabled());
    // Every entry is checkable, so Qt toggles its mark on a click before the handler runs; callers
    // pass the earlier state as wasChecked.
    entry->setCheckable(true);
    entry->setChecked(value.Checked());
    if (radios && value.RadioItem()) radios->addAction(entry);
    menu->addAction(entry);
    entries.append(entry);
  }
  return entries;
}

void ApplyValueEntry(IKxProperty* property, const TKxInterfaceItemMenuItemSub* entry, bool wasChecked,
                     const QString* tracePrefix) {
  const QString traceName = tracePrefix ? *tracePrefix + property->GetItemName() : QString();
  switch (KindOf(property)) {
    case TTypeKind::tkEnumeration:
      property->SetValue(entry->Value);
      if (tracePrefix) TUsageStatistics::TraceValue(traceName, entry->Value);
      return;
    case TTypeKind::tkSet: {
      const int64_t ordinal = VarToInt64(entry->Value);
      // Only bits 0 to 63 exist in the 64-bit value, and a shift by any other count would be
      // undefined, so such an entry is ignored.
      if (ordinal < 0 || ordinal > 63) return;
      const QVariant current = property->GetValue();
      const int64_t bits = VarIsEmpty(current) ? 0 : VarToInt64(current);
      // Clearing and setting the bit itself, not subtracting or adding its value: a check mark
      // that missed a change must not carry into the other members.
      const int64_t bit = int64_t(1) << ordinal;
      // From bits 5, clearing ordinal 2 gives 1 and setting ordinal 1 gives 7. If a stale mark
      // asks to clear ordinal 1, the value stays 5, where subtracting 2 would have given 3.
      property->SetValue(QVariant(qlonglong(wasChecked ? bits & ~bit : bits | bit)));
      if (tracePrefix)
        TUsageStatistics::TraceAction(
            traceName + (wasChecked ? QStringLiteral(".ClearBit") : QStringLiteral(".SetBit")), qlonglong(ordinal));
      return;
    }
    default:
      if (VarIsEmpty(entry->Value)) {
        if (!tracePrefix) {
          EditPropertyUserDefinedValue(property, nullptr);
          return;
        }
        // The editor records its own trace, so the prefix is provided through a guard that has to
        // live until the editor returns.
        TTracePrefixGuard prefix(*tracePrefix);
        EditPropertyUserDefinedValue(property, nullptr);
        return;
      }
      property->SetValue(entry->Value);
      if (tracePrefix) TUsageStatistics::TraceValue(traceName, entry->Value);
  }
}

int CheckValueEntries(IKxProperty* property, const QList<TKxInterfaceItemMenuItemSub*>& entries) {
  const QVariant value = property->GetValue();
  if (VarIsEmpty(value)) {
    for (QAction* entry : entries) entry->setChecked(false);
    return -1;
  }
  if (KindOf(property) == TTypeKind::tkSet) {
    const int64_t bits = VarToInt64(value);
    for (TKxInterfaceItemMenuItemSub* entry : entries) {
      const int64_t ordinal = VarToInt64(entry->Value);
      // Bits 5 check the entries with ordinals 0 and 2; the range test comes first to keep the
      // shift defined.
      entry->setChecked(ordinal >= 0 && ordinal < 64 && (bits >> ordinal) & 1);
    }
    return -1;
  }
  // The first equal entry wins; a user-defined entry before it stands for values that match none.
  int checked = -1;
  int matched = -1;
  // With entries empty, 1, 2 the value 2 first notes index 0, then checks and returns index 2. The
  // value 7 matches none, so index 0 is checked but -1 is returned.
  for (int i = 0; i < entries.size() && matched < 0; ++i) {
    if (VarIsEmpty(entries[i]->Value)) {
      if (checked < 0) checked = i;
    } else if (PropertyValuesEqual(entries[i]->Value, value, 0)) {
      matched = checked = i;
    }
  }
  if (checked >= 0) entries[checked]->setChecked(true);
  return matched;
}
