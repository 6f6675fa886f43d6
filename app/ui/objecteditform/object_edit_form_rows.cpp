/*
 * Chooses by interface which wiring rows an object gets, and hands each new row to the given
 * parent.
 */
#include "ui/objecteditform/object_edit_form_rows.h"

#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"
#include "ui/sourcerows/channels_edit_row.h"
#include "ui/sourcerows/math_sources_edit_row.h"
#include "ui/sourcerows/source_edit_row.h"
#include "ui/sourcerows/source_to_graph_edit_row.h"

void CreateWiringRows(IInterface* object, QWidget* parent) {
  // At most one of these three rows is made: an instrument that is also a sink gets just its
  // channels.
  if (const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(object))
    TChannelsEditRowFrame::CreateControl(instrument.get(), parent);
  else if (const ComPtr<ISink> sink = QueryAs<ISink>(object); sink && QueryAs<ICustomMath>(object))
    TMathSourcesEditRowFrame::CreateControl(sink.get(), parent);
  else if (sink)
    TSourceEditRowFrame::CreateControl(sink.get(), parent);
  // Tested apart from the chain above, so a processing block can have both a source row and this
  // one.
  if (const ComPtr<IMIMO> block = QueryAs<IMIMO>(object);
      block && !HasSignalCapability(object, scOutputInOwnWindows) && block->GetOutputCount() == 1)
    TSourceToGraphEditRowFrame::CreateControl(block->GetOutput(0).get(), parent);
}
