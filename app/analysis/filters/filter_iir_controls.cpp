/*
 * Builds the settings rows of an IIR filter object, one for each interface item found, and adds a
 * response graph directly before the OutputRange row. Registration ties the builder to the
 * filter's class GUID.
 */
#include "analysis/filters/filter_iir_controls.h"

#include "analysis/filters/filter_iir_graph.h"
#include "objectmodel/items/item_interfaces.h"
#include "signals/processing_class_guids.h"
#include "ui/editrows/button_group_rows.h"
#include "ui/editrows/edit_row_factory.h"

// The graph branch does not skip its item, so OutputRange still gets its ordinary row below the
// graph. An object without IIOFilterIIR gets the same rows but no graph.
void BuildFilterIIREditRows(IInterface* AObject, QWidget* AParent) {
  const ComPtr<IKxInterfaceItemList> items = GetEditRowInterfaceItems(AObject);
  const ComPtr<IIOFilterIIR> filter = QueryAs<IIOFilterIIR>(AObject);
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    const ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(i);
    if (!item) continue;
    const QString name = item->GetItemName();
    if (name == QLatin1String("OutputRange") && filter) {
      auto* graph = new TFilterIIRGraph(AParent);
      graph->setObjectName(RunTimeControlName(graph));
      graph->setContentsMargins(8, 0, 8, 0);
      graph->SetFilter(filter.get());
    }
    if (name == QLatin1String("Response"))
      TKxPropertyEditRowFrameButtonGroup::CreateControl(item.get(), AParent, 4);
    else
      CreateInterfaceItemEditRowFrame(item.get(), AParent);
  }
}

void RegisterFilterIIRControls() { RegisterEditRowControlsFunction(class_guids::IOFilterIIR, &BuildFilterIIREditRows); }
