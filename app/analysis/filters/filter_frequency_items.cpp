/*
 * Holds the helpers for the three frequency items: the test for band responses, the summary text
 * and the connection of a change sink.
 */
#include "analysis/filters/filter_frequency_items.h"

#include "objectmodel/items/control_state.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_texts.h"

#include "libkorvex-m.h"

bool IsBandFilterResponse(TFilterIIRResponse response) {
  return response == KORVEX_M_FILTERTYPE_BAND_PASS || response == KORVEX_M_FILTERTYPE_BAND_STOP;
}

QString FilterFrequencySummary(TKxInterfaceItemListObjectForward* items, bool band, bool shortForm) {
  const auto text = [items](const char* item) { return PropertyToUIString(GetPropertyByName(items, item).get(), 0); };
  QString name = band ? text("CenterFrequency") + " (" + text("Bandwidth") + ")" : text("CutoffFrequency");
  // Spaces inside the item texts go too: "1 kHz (200 Hz)" becomes "1kHz(200Hz)".
  if (shortForm) name.remove(u' ');
  return name;
}

void WatchFrequencyUserInput(TKxChangedEventSinkMulti* sink, TKxInterfaceItemListObjectForward* items) {
  // An item that yields no state is passed over, and the remaining ones are still connected.
  for (const char* item : {"CutoffFrequency", "CenterFrequency", "Bandwidth"})
    if (ComPtr<IKxAttribute> state = PropertyControlState(items->InterfaceItemObjectOf(item), "UserInput", true))
      sink->TryConnect(state.get());
}
