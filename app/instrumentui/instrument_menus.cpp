/*
 * Turns a setting kind into the name of an object property and hands it to AddPropertyValueItems
 * together with the menu. Each builder brings its own table, so the same number differs between
 * them: 4 is DataSize for an instrument and TimeOut for a trigger.
 */
#include "instrumentui/instrument_menus.h"

#include "graph/settings_menu_hooks.h"

#include <QString>

namespace {

struct TMenuKind {
  int32_t kind;
  const char* property;
};

// Unit and time per division step through the ranges and measurement times they follow from.
constexpr TMenuKind kInstrumentKinds[] = {{3, "SampleFrequency"}, {4, "DataSize"}, {6, "Resolution"},
                                          {9, "Range"},           {10, "Range"},   {11, "MeasurementTime"},
                                          {12, "MeasurementTime"}};
constexpr TMenuKind kTriggerKinds[] = {{1, "PreSamples"}, {4, "TimeOut"}, {5, "Source"}};

template <size_t N>
void Build(const TMenuKind (&kinds)[N], QMenu* menu, IInterface* object, int32_t kind, uint32_t flags) {
  // A kind that is not in the table matches nothing and leaves the menu untouched. Of flags, only
  // bit 0 is passed on.
  for (const TMenuKind& entry : kinds)
    if (entry.kind == kind) AddPropertyValueItems(menu, object, QString::fromLatin1(entry.property), (flags & 1) != 0);
}

}  // namespace

void BuildInstrumentMenu(QMenu* menu, IInterface* object, int32_t kind, uint32_t flags) {
  Build(kInstrumentKinds, menu, object, kind, flags);
}

void BuildTriggerMenu(QMenu* menu, IInterface* object, int32_t kind, uint32_t flags) {
  Build(kTriggerKinds, menu, object, kind, flags);
}
