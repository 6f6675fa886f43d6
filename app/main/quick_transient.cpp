/*
 * Switches the active instrument between block measurement and streaming into data collectors.
 * Going on, the mode changes first, then each chosen channel gets a collector whose first output
 * is drawn on an empty graph. Going off, block mode returns first, then every collector on the
 * instrument's channels loses the sinks of its output, which lets it delete itself. The
 * instrument's next settings are the only record of the state; the action's check mark is set from
 * them at the end of a switch.
 */
#include "main/quick_transient.h"

#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/message_dialogs.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/sink_line.h"
#include "main/device_settings_loading.h"
#include "main/main_form.h"
#include "main/quick_functions.h"
#include "main/quick_objects.h"
#include "signals/active_signals.h"
#include "signals/processing_class_guids.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/scope_settings.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"

#include <cmath>

namespace {

constexpr double kRecordedSeconds = 3600;

// Null without an instrument or settings. The switching functions below use the result unchecked,
// so SwitchTransientRecording tests it before it calls them.
ComPtr<IInstrumentSettings> ModeSettings(IInstrument* instrument) {
  return instrument ? instrument->GetNextInstrumentSettings() : nullptr;
}

// Changes the measuring mode; a running instrument is stopped for it and runs on continuously.
void SetMeasuringMode(IInstrument* instrument, TMeasuringMode mode) {
  // Read before the stop, since afterwards the instrument would no longer report that it was
  // measuring. An instrument that stood still is not started by the mode change.
  const bool wasMeasuring = InstrumentIsMeasuring(instrument);
  instrument->SetSetting4(0);
  ModeSettings(instrument)->SetMode(mode);
  if (wasMeasuring) instrument->RequestMeasurements(-1);
}

// The question depends on the direction: leaving the stream warns that it stops, while entering it
// names the device and asks for the switch. True only for OK.
bool UserAgrees(IInstrument* instrument, bool streaming) {
  const QList<uint32_t> ids = streaming ? QList<uint32_t>{KXID_SWITCHING_TO_BLOCK_MODE_STOPS}
                                        : QList<uint32_t>{KXID_MEASURES_IN_BLOCK_MODE, KXID_SWITCH_TO_STREAM_MODE};
  QVariantList args;
  if (!streaming)
    if (const auto device = QueryAs<IKXObject>(instrument)) args << device->GetName(0, TNameFlags(nfAliasIfAvailable));
  if (MessageDlgIDs(ids, TMessageKind::Confirmation, Buttons({mbOK, mbCancel}), 0, args, true) == mrOk) return true;
  // A refusal is not kept as the remembered answer; otherwise the function would stay refused
  // without asking again.
  ForgetAnswer(ids);
  return false;
}

// The channel's data collector, or a new one that holds an hour of its samples at the rate of the
// stream, which the next settings hold until the stream's first part puts them in force.
ComPtr<IMIMO> ChannelCollector(IInstrument* instrument, ISource* channel) {
  // An existing collector is reused as it stands, with its data size unchanged, so a channel does
  // not get a second one.
  for (int32_t i = 0; i < channel->GetSinkCount(); ++i) {
    const ComPtr<ISink> sink = channel->GetSink(i);
    if (QueryAs<IDataCollector>(sink.get())) return QueryAs<IMIMO>(sink.get());
  }
  const ComPtr<IMIMO> collector = QueryAs<IMIMO>(AvailableSignals().CreateSignal(class_guids::IODataCollector).get());
  if (!collector) return nullptr;
  if (const auto kx = QueryAs<IKXObject>(collector.get())) kx->SetAutoCreated(true);
  if (const auto loadable = QueryAs<ILoadable>(collector.get())) {
    // SwitchOn must have set the streaming mode before this, or the rate read here would be that
    // of block mode. At 1000 samples per second the collector gets 3600 × 1000 = 3,600,000
    // samples.
    const double streamRate = instrument->GetNextInstrumentSettings()->GetSampleFrequency();
    loadable->SetDataSize(std::llround(kRecordedSeconds * streamRate));
  }
  if (collector->ConnectSource(channel) != connect_result::Done) {
    // The collector joins the active signals only after it is connected, so a refused one is
    // dropped here without having to be taken out of them.
    DropQuickObject(collector.get());
    return nullptr;
  }
  ActiveSignals().Add(collector.get());
  return collector;
}

void SwitchOn(TLMSMainForm& form, IInstrument* instrument) {
  // The graph is fetched before the mode is touched: without one, the instrument keeps measuring
  // as it was.
  TDXGraph* graph = form.View()->GetEmptyGraph(-1);
  if (!graph) return;
  PrepareQuickGraph(*graph, instrument);
  if (ModeSettings(instrument)->GetMode() == mmBlock) SetMeasuringMode(instrument, mmStream);
  graph->SetGraphType(gtFrequency);
  const int32_t count = int32_t(instrument->GetChannelCount());
  // The side follows from the count of all the instrument's channels, not of the chosen ones. With
  // four channels, channel 1 (0-based) gives Round(1.1 / 4) = 0 and goes left, channel 2 gives
  // Round(2.1 / 4) = 1 and goes right. A channel without a source or collector is left out and the
  // others go on.
  for (const int32_t channel : SelectQuickChannels(instrument, ReadQuickChannelOptions())) {
    const ComPtr<ISource> source = QuickChannelSource(instrument, channel);
    const ComPtr<IMIMO> collector = source ? ChannelCollector(instrument, source.get()) : nullptr;
    if (const ComPtr<ISource> output = QuickOutput0(collector.get()))
      graph->Add(output.get(), QuickChannelSide(channel, count));
  }
}

// Finds the graph by the identity of its lines, as a sink is given here only as an interface; null
// when the sink is not a line of a graph in this view.
TDXGraph* GraphHolding(TDXView& view, ISink* sink) {
  for (int32_t g = 0; g < view.GraphCount(); ++g) {
    TDXGraph* graph = view.GetGraph(g);
    for (int32_t i = 0; i < graph->LineCount(); ++i)
      if (SameObject(graph->GetLine(i), sink)) return graph;
  }
  return nullptr;
}

void SwitchOff(TLMSMainForm& form, IInstrument* instrument) {
  if (ModeSettings(instrument)->GetMode() == mmStream) SetMeasuringMode(instrument, mmBlock);
  // The collectors are gathered before the first one is taken apart, because a collector that goes
  // also leaves the sink list being walked. The list's references keep each one alive until the
  // end of the function. All channels are searched, not just those the options would choose now.
  std::vector<ComPtr<IMIMO>> collectors;
  for (int32_t c = 0; c < int32_t(instrument->GetChannelCount()); ++c)
    if (const ComPtr<ISource> channel = QuickChannelSource(instrument, c))
      for (int32_t i = 0; i < channel->GetSinkCount(); ++i) {
        const ComPtr<ISink> sink = channel->GetSink(i);
        if (QueryAs<IDataCollector>(sink.get()))
          if (const auto collector = QueryAs<IMIMO>(sink.get())) collectors.push_back(collector);
      }
  for (const ComPtr<IMIMO>& collector : collectors) {
    // Set before the sinks are disconnected, so that losing the last one triggers the deletion,
    // also for a collector that was not made here.
    collector->SetDeleteOnNoSink(true);
    const ComPtr<ISource> output = QuickOutput0(collector.get());
    // The collector goes with the last sink of its output.
    for (int32_t left = output ? output->GetSinkCount() : 0; left > 0;) {
      // Index 0 is taken each time because the list shrinks as sinks let go. With two sinks, left
      // goes 2, 1, 0; if the count stays at 2, the loop ends.
      const ComPtr<ISink> sink = output->GetSink(0);
      // Looked up while the sink is still connected, since disconnecting may take the line off its
      // graph.
      TDXGraph* graph = form.View() ? GraphHolding(*form.View(), sink.get()) : nullptr;
      sink->DisconnectSource(output.get());
      if (graph && graph->LineCount() <= 1) graph->deleteLater();
      const int32_t now = output->GetSinkCount();
      if (now >= left) break;  // a sink that does not let go ends the loop
      left = now;
    }
  }
}

}  // namespace

bool TransientRecordingAvailable(IInstrument* instrument) {
  const ComPtr<IInstrumentSettings> settings = ModeSettings(instrument);
  if (!settings || !QuickClassAvailable(class_guids::IODataCollector)) return false;
  // An instrument that already streams counts even if its mode cannot be set; otherwise the mode
  // must be among the settings it supports natively.
  return settings->GetMode() == mmStream || (settings->GetNativeSupportsSet() & SettingBit(scope_setting::Mode));
}

bool TransientRecordingOn(IInstrument* instrument) {
  const ComPtr<IInstrumentSettings> settings = ModeSettings(instrument);
  return settings && settings->GetMode() == mmStream;
}

// The direction comes from the action's check mark, the wording of the question from the
// instrument's mode. A refusal leaves both as they are.
void SwitchTransientRecording(TLMSMainForm& form) {
  const ComPtr<IInstrument> instrument = ActiveInstrument(form);
  TKXAction* action = form.FindAction(QStringLiteral("FAcQuickFunctions%1").arg(kQuickTransientEntry));
  if (!instrument || !action || !form.View() || !ModeSettings(instrument.get())) return;
  const bool on = action->isChecked();
  if (!UserAgrees(instrument.get(), TransientRecordingOn(instrument.get()))) return;
  on ? SwitchOff(form, instrument.get()) : SwitchOn(form, instrument.get());
  // Read back from the instrument, as switching on may have ended early for want of a graph.
  action->setChecked(TransientRecordingAvailable(instrument.get()) && TransientRecordingOn(instrument.get()));
}
