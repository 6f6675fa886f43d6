/*
 * Builds the rows of an object by walking its edit items in list order and picking the row class
 * from the item's name; the two public builders differ only in the instrument column flag.
 */
#include "ui/editrows/standalone_instrument_controls.h"

#include "objectmodel/items/item_interfaces.h"
#include "signals/processing_class_guids.h"
#include "ui/editrows/edit_row_factory.h"
#include "ui/editrows/event_actions_row.h"
#include "ui/editrows/measurements_row.h"

namespace {

void BuildRows(IInterface* AObject, QWidget* AParent, bool instrumentColumn) {
  const ComPtr<IKxInterfaceItemList> items = GetEditRowInterfaceItems(AObject);
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    const ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(i);
    if (!item) continue;
    // The match is exact and case-sensitive, so an item named otherwise falls through to the
    // general factory.
    const QString name = item->GetItemName();
    if (name == QLatin1String("Measurements"))
      TKxPropertyEditRowFrameMeasurements::CreateControl(item.get(), AParent, instrumentColumn);
    else if (name == QLatin1String("EventActions"))
      TKxPropertyEditRowFrameEventActions::CreateControl(item.get(), AParent);
    else
      CreateInterfaceItemEditRowFrame(item.get(), AParent);
  }
}

}  // namespace

void BuildStandaloneInstrumentEditRows(IInterface* AObject, QWidget* AParent) { BuildRows(AObject, AParent, false); }
void BuildStandaloneInstrumentsMonitorEditRows(IInterface* AObject, QWidget* AParent) {
  BuildRows(AObject, AParent, true);
}

// Has to run before CreateObjectEditRows is called for these classes, which finds its builder by
// class identifier.
void RegisterStandaloneInstrumentControls() {
  RegisterEditRowControlsFunction(class_guids::StandaloneInstrument, &BuildStandaloneInstrumentEditRows);
  RegisterEditRowControlsFunction(class_guids::StandaloneInstrumentsMonitor,
                                  &BuildStandaloneInstrumentsMonitorEditRows);
}
