#include "ui/objecteditform/object_edit_form_rows.h"

#include "signals/processing_class_guids.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"
#include "signals/source_sink.h"
#include "ui/sourcerows/channels_edit_row.h"
#include "ui/sourcerows/math_sources_edit_row.h"
#include "ui/sourcerows/source_edit_row.h"
#include "ui/sourcerows/source_to_graph_edit_row.h"

#include <algorithm>
#include <array>

namespace {

// Decoders show their output in their own windows, not as a trace.
bool IsProtocolDecoder(IInterface* object) {
  static constexpr std::array kDecoders{class_guids::IOCANDecoder,  class_guids::IOSerialAnalyzer,
                                        class_guids::IOI2CAnalyzer, class_guids::IOSPI,
                                        class_guids::IOLINDecoder,  class_guids::IODMX512Decoder,
                                        class_guids::IOSENTDecoder, class_guids::IOFlexRayDecoder};
  const ComPtr<IControlledObject> controlled = QueryAs<IControlledObject>(object);
  return controlled && std::ranges::find(kDecoders, controlled->GetClassGUID()) != kDecoders.end();
}

}  // namespace

void CreateWiringRows(IInterface* object, QWidget* parent) {
  if (const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(object))
    TChannelsEditRowFrame::CreateControl(instrument.get(), parent);
  else if (const ComPtr<ISink> sink = QueryAs<ISink>(object); sink && QueryAs<ICustomMath>(object))
    TMathSourcesEditRowFrame::CreateControl(sink.get(), parent);
  else if (sink)
    TSourceEditRowFrame::CreateControl(sink.get(), parent);
  if (const ComPtr<IMIMO> block = QueryAs<IMIMO>(object);
      block && !IsProtocolDecoder(object) && block->GetOutputCount() == 1)
    TSourceToGraphEditRowFrame::CreateControl(block->GetOutput(0).get(), parent);
}
