/*
 * Carries out the numbered quick functions of the main window: graphs, spectra, meters, decoders,
 * transient recording and math channels for the active instrument. InstallQuickFunctions ties each
 * action to its entry number, and a click then runs through ExecuteQuickFunction, which hands
 * math, decoder and transient entries to their own switches. The active instrument is kept per
 * window in a holder, and SetActiveInstrument replaces it and refreshes first what is enabled,
 * then what is checked. Math check marks are not stored but worked out again from the blocks and
 * graph lines that exist. Blocks made here are marked as auto-created, which also sorts them from
 * others when the custom math list is built.
 */
#include "main/quick_functions.h"

#include "core/objects/kx_object.h"
#include "core/objects/object_references.h"
#include "core/resources/app_config.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/coupled_scale.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/event_guard.h"
#include "graph/sink_line.h"
#include "main/form_part.h"
#include "main/instrument_arrival.h"
#include "main/main_form.h"
#include "main/math_dialog.h"
#include "main/quick_decoders.h"
#include "main/quick_objects.h"
#include "main/quick_transient.h"
#include "objectmodel/routines/general_routines.h"
#include "services/settingspages/quick_functions_frame.h"
#include "signals/active_signals.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/scope_settings.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"

#include <QMenu>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

// The index is the entry number, so the order must agree with the cases of ExecuteQuickFunction
// and with kMasks: entry 6 is "WindowCAN", entries 9 to 14 are the math channels.
constexpr std::array<const char*, kQuickFunctionCount> kUsageKeys = {
    "GraphNew",     "GraphYt",   "GraphXY",   "GraphFFT",  "GraphTransient", "WindowMeter", "WindowCAN", "WindowI2C",
    "WindowSerial", "Ch1 + Ch2", "Ch1 - Ch2", "Ch2 - Ch1", "Ch1 * Ch2",      "Ch1 / Ch2",   "Ch2 / Ch1"};
constexpr int32_t kFirstMath = 9;

bool IsMathEntry(int32_t entry) { return entry >= kFirstMath && entry < kQuickFunctionCount; }
// Tests the upper bound alone, so entry 3 would pass as well; callers make sure first that the
// entry is a math one.
bool IsAddSubtractEntry(int32_t entry) { return entry <= 11; }
// The entry must be 9 to 14, or the index leaves the table. Sum and product have mask 0, channel 1
// before channel 2 has mask 2, the reverse has mask 1. Entry 13, "Ch1 / Ch2", reads index 4 and
// gets 2.
uint32_t MathMask(int32_t entry) {
  static constexpr std::array<uint32_t, 6> kMasks = {0, 2, 1, 0, 2, 1};
  return kMasks[size_t(entry - kFirstMath)];
}
QUuid MathClass(int32_t entry) { return IsAddSubtractEntry(entry) ? kIOAddSubtractClass : kIOMultiplyDivideClass; }

TKXAction* QuickAction(TLMSMainForm& form, int32_t entry) {
  return form.FindAction(QStringLiteral("FAcQuickFunctions%1").arg(entry));
}

// Reads the settings in force now, not those to apply next. A missing channel or missing settings
// count as not enabled.
bool ChannelEnabled(IInstrument* instrument, int32_t index) {
  const ComPtr<IChannel> channel = instrument->GetChannel(index);
  const ComPtr<IChannelSettings> settings = channel ? channel->GetCurrentChannelSettings() : nullptr;
  return settings && settings->GetEnabled();
}

// Enabled now, or able to be switched on through the settings to apply next.
bool ChannelUsable(IInstrument* instrument, int32_t index) {
  const ComPtr<IChannel> channel = instrument->GetChannel(index);
  if (!channel) return false;
  if (ChannelEnabled(instrument, index)) return true;
  // A disabled channel still counts when its next settings list Enabled among what can be set, so
  // a two-channel function is not greyed out just because channel 2 is off at the moment.
  const ComPtr<IChannelSettings> next = channel->GetNextChannelSettings();
  return next && (next->GetSupportsSet() & SettingBit(scope_setting::Enabled));
}

// Looks at the first two channels alone, as the XY graph and the math channels use no others. Null
// gives false, so the result of ActiveInstrument can be passed in unchecked.
bool TwoChannelsUsable(IInstrument* instrument) {
  return instrument && instrument->GetChannelCount() > 1 && ChannelUsable(instrument, 0) &&
         ChannelUsable(instrument, 1);
}

TDXGraph* GraphForEntry(TDXView& view, int32_t entry, IInstrument* instrument) {
  // Entry 0 creates a graph on each call, while the other entries ask for an empty one. Entry 0 is
  // also prepared without an instrument, since it may run when none is active. The result can be
  // null.
  TDXGraph* graph = entry == 0 ? view.CreateEmptyGraph(-1) : view.GetEmptyGraph(-1);
  if (graph) PrepareQuickGraph(*graph, entry == 0 ? nullptr : instrument);
  return graph;
}

// The spectrum of a channel: its flat-top spectrum when it has one, else a new one.
ComPtr<IMIMO> FlatTopSpectrum(ISource* channel) {
  for (int32_t i = 0; i < channel->GetSinkCount(); ++i) {
    const ComPtr<ISink> sink = channel->GetSink(i);
    const auto fft = QueryAs<IFFT>(sink.get());
    // The window type is the whole test, so a flat-top spectrum that was not made by a quick
    // function is shared too, and running the function again does not pile up blocks on the
    // channel.
    if (fft && fft->GetWindowType() == wtFlatTop) return QueryAs<IMIMO>(sink.get());
  }
  const ComPtr<IMIMO> block = QueryAs<IMIMO>(AvailableSignals().CreateSignal(kIOFFTClass).get());
  if (!block) return nullptr;
  if (const auto fft = QueryAs<IFFT>(block.get())) fft->SetWindowType(wtFlatTop);
  // The second argument marks the block to be deleted once no sink uses it, so a spectrum goes
  // when the last line showing it is closed.
  MarkAutoCreated(block.get(), true);
  // Connected before it joins the active signals: a block the channel refuses is dropped without
  // having been listed there.
  if (block->ConnectSource(channel) != connect_result::Done) {
    DropQuickObject(block.get());
    return nullptr;
  }
  ActiveSignals().Add(block.get());
  return block;
}

void ShowChannels(TDXGraph& graph, IInstrument* instrument, const std::vector<int32_t>& channels) {
  // The side follows from the instrument's full channel count, not from the number of channels
  // selected, so a channel keeps its side whichever others are shown.
  const int32_t count = int32_t(instrument->GetChannelCount());
  for (const int32_t channel : channels)
    if (const ComPtr<ISource> source = QuickChannelSource(instrument, channel))
      graph.Add(source.get(), QuickChannelSide(channel, count));
}

void ShowSpectra(TDXGraph& graph, IInstrument* instrument, const std::vector<int32_t>& channels) {
  const int32_t count = int32_t(instrument->GetChannelCount());
  for (const int32_t channel : channels) {
    const ComPtr<ISource> source = QuickChannelSource(instrument, channel);
    const ComPtr<IMIMO> spectrum = source ? FlatTopSpectrum(source.get()) : nullptr;
    const ComPtr<ISource> output = QuickOutput0(spectrum.get());
    // A channel whose spectrum could not be made is left out, and the remaining channels are still
    // shown.
    if (!output) continue;
    if (TSinkLine* line = graph.Add(output.get(), QuickChannelSide(channel, count)))
      if (TCoupledScale* scale = line->GetScale(0)) scale->SetLogarithmic(true, IOLogPreset_None);
  }
}

void NewMeter(IInstrument* instrument, const std::vector<int32_t>& channels) {
  const ComPtr<ISink> meter = QueryAs<ISink>(AvailableSignals().CreateSignal(kSinkMeterClass).get());
  if (!meter) return;
  // Joins the active signals before its sources are connected, the reverse of the spectrum. If a
  // connection throws, the meter stays with the channels connected so far.
  ActiveSignals().Add(meter.get());
  for (const int32_t channel : channels)
    if (const ComPtr<ISource> source = QuickChannelSource(instrument, channel)) meter->ConnectSource(source.get());
}

class TActiveInstrumentHolder : public QObject {
 public:
  using QObject::QObject;
  // The reference is released through its own Free, so the pointer carries a deleter that calls
  // it. Resetting the pointer also ends the OnObjectHiding callback stored in the reference.
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> ref{nullptr, [](TObjectRef* r) { r->Free(); }};
};

TActiveInstrumentHolder& ActiveHolder(TLMSMainForm& form) { return FormPart<TActiveInstrumentHolder>(form); }

// Whether a math block is one of the quick math channels: channel 1, then channel 2, mask 0 to 2.
bool IsQuickMathObject(ISink* block) {
  const auto math = QueryAs<ICustomMath>(block);
  if (!math || !(QueryAs<IAddSubtract>(block) || QueryAs<IMultiplyDivide>(block))) return false;
  // Masks above 2 belong to no quick entry, as kMasks holds 0, 1 and 2. Such a block is listed
  // among the custom math channels instead.
  if (block->GetSourceCount() < 2 || math->GetOperationMask() > 2) return false;
  const auto first = QueryAs<IChannel>(block->GetSource(0).get());
  const auto second = QueryAs<IChannel>(block->GetSource(1).get());
  // Channel numbers count from zero, so 0 and 1 are channels 1 and 2. The instrument is not
  // compared: a block on the first two channels of an inactive instrument counts as a quick one
  // too.
  return first && second && first->GetChannelNr() == 0 && second->GetChannelNr() == 1;
}

// Mask 0, the plain sum or product, has one image per class and all other masks share the second:
// a sum shows 213, a difference 216, a product 215, a quotient 214.
int32_t CustomMathImage(ISink* block) {
  const auto math = QueryAs<ICustomMath>(block);
  const bool plain = math && math->GetOperationMask() == 0;
  if (QueryAs<IAddSubtract>(block)) return plain ? 213 : 216;
  return plain ? 215 : 214;
}

// The entries of the custom math channels, one action per live block, shown in every math menu.
class TCustomMathActions : public QObject {
 public:
  using QObject::QObject;
  // The first member is the identity of the block without a reference to it. It serves for
  // comparison and must not be called through, as the block may be gone before the next update of
  // the list.
  std::vector<std::pair<IInterface*, TKXAction*>> entries;
};

TCustomMathActions& CustomMathActions(TLMSMainForm& form) { return FormPart<TCustomMathActions>(form); }

// Gathers the window's menus whose menu action bears the name, and the menu attached to the root
// action. A custom entry is added to all of them, so a new place for the math menu must be found
// by one of these two ways.
QList<QMenu*> MathMenus(TLMSMainForm& form) {
  QList<QMenu*> menus;
  for (QMenu* menu : form.findChildren<QMenu*>())
    if (menu->menuAction()->objectName() == QLatin1String("FMathFunctionRootTBMenuItem")) menus << menu;
  if (TKXAction* root = form.FindAction(QStringLiteral("FAcMathFunctionRoot")))
    if (root->menu()) menus << root->menu();
  return menus;
}

// The pointer is compared and not followed, so an identity whose object has gone simply finds no
// match. Losing its sources is what switches a custom block off.
void DisconnectLiveObject(IInterface* identity) {
  for (int32_t i = 0; i < ActiveSignals().Count(); ++i) {
    const ComPtr<ISignal> signal = ActiveSignals().GetSignal(i);
    if (Identity(signal.get()) != identity) continue;
    if (const auto sink = QueryAs<ISink>(signal.get())) sink->DisconnectSources();
    return;
  }
}

// Works in two passes: add an action for each custom block that has none, then delete the actions
// whose block is no longer among the active signals. Repeated calls therefore change nothing while
// the blocks stay the same.
void UpdateCustomMathList(TLMSMainForm& form) {
  auto& entries = CustomMathActions(form).entries;
  std::vector<IInterface*> live;
  for (int32_t i = 0; i < ActiveSignals().Count(); ++i) {
    const ComPtr<ISignal> signal = ActiveSignals().GetSignal(i);
    const auto block = QueryAs<ISink>(signal.get());
    const auto kx = QueryAs<IKXObject>(signal.get());
    IInterface* identity = Identity(signal.get());
    // Recorded before the filter below, so an entry lives as long as its block. A custom block
    // whose mask later makes it look like a quick one keeps its action.
    live.push_back(identity);
    if (!block || !kx || !QueryAs<ICustomMath>(signal.get()) || !kx->GetAutoCreated() || IsQuickMathObject(block.get()))
      continue;
    if (std::any_of(entries.begin(), entries.end(), [identity](const auto& e) { return e.first == identity; }))
      continue;
    auto* action = new TKXAction(kx->GetAlias(), &form);
    action->setCheckable(true);
    action->setChecked(true);
    action->setProperty("imageIndex", CustomMathImage(block.get()));
    // Captures the bare identity rather than a counted pointer: a menu entry holding a reference
    // would keep the block alive after its last user had gone.
    QObject::connect(action, &QAction::triggered, &form, [identity] { DisconnectLiveObject(identity); });
    for (QMenu* menu : MathMenus(form)) menu->addAction(action);
    entries.emplace_back(identity, action);
  }
  for (auto entry = entries.begin(); entry != entries.end();) {
    if (std::find(live.begin(), live.end(), entry->first) != live.end()) {
      ++entry;
      continue;
    }
    delete entry->second;  // leaves every menu that showed it
    entry = entries.erase(entry);
  }
}

}  // namespace

// Null has two meanings: no instrument was chosen, or the chosen one has gone while its reference
// is still held. SetActiveInstrument tells them apart by looking at the holder.
ComPtr<IInstrument> ActiveInstrument(TLMSMainForm& form) {
  const auto& ref = ActiveHolder(form).ref;
  return ref ? QueryAs<IInstrument>(ref->IFace().get()) : nullptr;
}

void SetActiveInstrument(TLMSMainForm& form, IInstrument* instrument) {
  if (form.Destroying()) return;
  TActiveInstrumentHolder& holder = ActiveHolder(form);
  const ComPtr<IInstrument> previous = ActiveInstrument(form);
  // An active instrument that went away still counts as one until it is replaced.
  const bool gone = holder.ref && !previous;
  // Without the test for gone, the call with null after an instrument vanished would compare null
  // with null and stop here, leaving the dead reference in place and the actions enabled.
  if (gone || !SameInterface(previous.get(), instrument)) {
    // Called while the holder still has the old reference, so ActiveInstrument answers with the
    // previous instrument during this call.
    ActiveInstrumentChanging(form, previous.get(), instrument);
    holder.ref.reset();
    if (instrument) {
      holder.ref.reset(new TObjectRef(instrument));
      // An instrument that goes leaves the window without an active one.
      // Unless the instrument dock made another one active meanwhile.
      holder.ref->OnObjectHiding = [&form](TObjectRef*) {
        // Queued because SetActiveInstrument frees the reference whose callback is running at this
        // moment. With the window as context, Qt drops the call if the window is destroyed first.
        QMetaObject::invokeMethod(
            &form,
            [&form] {
              if (!ActiveInstrument(form)) SetActiveInstrument(form, nullptr);
            },
            Qt::QueuedConnection);
      };
    }
    // Enabled comes before checked, because the check of the transient entry reads whether its
    // action is enabled.
    UpdateQuickFunctionsEnabled(form);
    UpdateQuickFunctionsChecked(form);
  }
  // Runs even when the instrument is unchanged, so choosing the active one again still brings up
  // its tab.
  SelectActiveInstrumentTab(form, instrument);
}

TQuickChannelOptions ReadQuickChannelOptions() {
  return {QuickFunctionsOnlyEnabledChannels, QuickFunctionsMaxChannels};
}

std::vector<int32_t> SelectQuickChannels(IInstrument* instrument, const TQuickChannelOptions& options) {
  std::vector<int32_t> channels;
  if (!instrument) return channels;
  // The limit cuts by position before the enabled test. With four channels, a limit of 2 and only
  // the fourth enabled, channels 1 and 2 are considered, neither passes, and the fallback below
  // returns channel 1.
  const int32_t considered = std::min(int32_t(instrument->GetChannelCount()), options.maxChannels);
  for (int32_t i = 0; i < considered; ++i)
    if (!options.onlyEnabled || ChannelEnabled(instrument, i)) channels.push_back(i);
  // Gives the function something to show when all considered channels are off. The list stays
  // empty for a null instrument, one without channels, or a limit of zero.
  if (channels.empty() && considered > 0) channels.push_back(0);
  return channels;
}

TAlign QuickChannelSide(int32_t channel, int32_t channelCount) {
  if (channelCount <= 0) return TAlign::alLeft;
  // The lower half goes left, the upper half right. With four channels the quotients are 0.025,
  // 0.275, 0.525 and 0.775, so two go to each side; with three, 0.03 and 0.37 go left and 0.7
  // right. The added 0.1 keeps the middle channel off the tie at 0.5.
  return std::lround((channel + 0.1) / channelCount) == 0 ? TAlign::alLeft : TAlign::alRight;
}

ComPtr<IMIMO> FindQuickMathObject(IInstrument* instrument, int32_t entry) {
  if (!IsMathEntry(entry) || !instrument || instrument->GetChannelCount() < 2) return nullptr;
  const ComPtr<ISource> first = QuickChannelSource(instrument, 0), second = QuickChannelSource(instrument, 1);
  if (!first || !second) return nullptr;
  // Searches by shape, not by the auto-created mark: a block made elsewhere with the same class,
  // sources and mask is found and reused too.
  for (int32_t i = 0; i < first->GetSinkCount(); ++i) {
    const ComPtr<ISink> sink = first->GetSink(i);
    const bool kind = IsAddSubtractEntry(entry) ? bool(QueryAs<IAddSubtract>(sink.get()))
                                                : bool(QueryAs<IMultiplyDivide>(sink.get()));
    const auto math = QueryAs<ICustomMath>(sink.get());
    if (!kind || !math || sink->GetSourceCount() != 2) continue;
    // The sink was reached from channel 1 and has two sources, so channel 2 in second place means
    // channel 1 is in the first. A block wired the other way round does not match.
    if (!SameObject(sink->GetSource(1).get(), second.get()) || math->GetOperationMask() != MathMask(entry)) continue;
    return QueryAs<IMIMO>(sink.get());
  }
  return nullptr;
}

bool GraphShows(TDXGraph* graph, ISource* source) {
  if (!graph || !source) return false;
  for (int32_t i = 0; i < graph->LineCount(); ++i) {
    TSinkLine* line = graph->GetLine(i);
    // A line with two sources, such as an XY trace, does not count as showing either of them.
    if (line && line->GetSourceCount() == 1 && SameObject(line->GetSource(0).get(), source)) return true;
  }
  return false;
}

// Picks the graph in steps: none if the output is already shown, else the first graph showing all
// the block's sources, else the last showing at least one, else an empty one. With channel 1 in
// the first graph and channel 2 in the second, the second is chosen.
void ConnectIOToGraph(TDXView& view, IMIMO* block) {
  const ComPtr<ISource> output = QuickOutput0(block);
  if (!output) return;
  for (int32_t g = 0; g < view.GraphCount(); ++g)
    if (GraphShows(view.GetGraph(g), output.get())) return;
  TDXGraph* chosen = nullptr;
  for (int32_t g = 0; g < view.GraphCount() && !chosen; ++g) {
    TDXGraph* graph = view.GetGraph(g);
    // Starts false for a block without sources; otherwise the loop below would have nothing to
    // refute and the first graph would be taken.
    bool all = block->GetSourceCount() > 0;
    for (int32_t s = 0; s < block->GetSourceCount() && all; ++s) all = GraphShows(graph, block->GetSource(s).get());
    if (all) chosen = graph;
  }
  for (int32_t g = view.GraphCount() - 1; g >= 0 && !chosen; --g)
    for (int32_t s = 0; s < block->GetSourceCount() && !chosen; ++s)
      if (GraphShows(view.GetGraph(g), block->GetSource(s).get())) chosen = view.GetGraph(g);
  if (!chosen) chosen = view.GetEmptyGraph(-1);
  if (chosen) chosen->Add(output.get(), TAlign::alLeft);
}

void ToggleMathChannel(TLMSMainForm& form, int32_t entry) {
  const ComPtr<IInstrument> instrument = ActiveInstrument(form);
  TKXAction* action = QuickAction(form, entry);
  if (!instrument || !action || !form.View() || !IsMathEntry(entry)) return;
  const QString usage = QString::fromLatin1(kUsageKeys[size_t(entry)]);
  ComPtr<IMIMO> block = FindQuickMathObject(instrument.get(), entry);
  const bool existed = bool(block);
  if (!block) {
    block = QueryAs<IMIMO>(AvailableSignals().CreateSignal(MathClass(entry)).get());
    if (!block) return;
    if (const auto kx = QueryAs<IKXObject>(block.get())) kx->SetAlias(action->text());
    MarkAutoCreated(block.get(), true);
    if (const auto math = QueryAs<ICustomMath>(block.get())) math->SetOperationMask(MathMask(entry));
    // Channel 1 must be connected first: FindQuickMathObject and IsQuickMathObject tell the
    // operands by their position, and the mask depends on it too.
    block->ConnectSource(QuickChannelSource(instrument.get(), 0).get());
    block->ConnectSource(QuickChannelSource(instrument.get(), 1).get());
    ActiveSignals().Add(block.get());
  }
  // What counts is a visible line, not the action's check. A block that exists but is in no graph,
  // such as the difference made for the CAN decoder, falls through and is shown instead of being
  // switched off.
  if (existed) {
    const ComPtr<ISource> output = QuickOutput0(block.get());
    TDXView& view = *form.View();
    for (int32_t g = 0; g < view.GraphCount(); ++g) {
      TDXGraph* graph = view.GetGraph(g);
      for (int32_t i = 0; i < graph->LineCount(); ++i) {
        TSinkLine* line = graph->GetLine(i);
        if (line->GetSourceCount() != 1 || !SameObject(line->GetSource(0).get(), output.get())) continue;
        action->setChecked(false);
        // The block goes with its last sink.
        line->HideNotify();
        TUsageStatistics::TraceAction(QStringLiteral("MainMenu.Tools.MathChannels.Disabled"), usage);
        return;
      }
    }
  }
  action->setChecked(true);
  ConnectIOToGraph(*form.View(), block.get());
  TUsageStatistics::TraceAction(QStringLiteral("MainMenu.Tools.MathChannels.Enabled"), usage);
}

void ExecuteQuickFunction(TLMSMainForm& form, int32_t entry) {
  if (entry < 0 || entry >= kQuickFunctionCount || !form.View()) return;
  const ComPtr<IInstrument> instrument = ActiveInstrument(form);
  // A new empty graph is the one entry that works without an instrument; the cases below rely on
  // this and use the instrument without testing it.
  if (entry > 0 && !instrument) return;
  // Leaves before the trace below, as ToggleMathChannel records its own usage with separate keys
  // for on and off.
  if (IsMathEntry(entry)) {
    ToggleMathChannel(form, entry);
    return;
  }
  TUsageStatistics::Trace(QStringLiteral("MainMenu.QuickFunctions.") + QString::fromLatin1(kUsageKeys[size_t(entry)]));
  TDXView& view = *form.View();
  const TQuickChannelOptions options = ReadQuickChannelOptions();
  switch (entry) {
    case 0: GraphForEntry(view, 0, nullptr); break;
    case 1:
      if (TDXGraph* graph = GraphForEntry(view, entry, instrument.get())) {
        graph->SetGraphType(gtTime);
        ShowChannels(*graph, instrument.get(), SelectQuickChannels(instrument.get(), options));
      }
      break;
    case 2:
      // Tested before a graph is requested, so an instrument with one channel does not leave an
      // empty graph behind.
      if (instrument->GetChannelCount() < 2) break;
      if (TDXGraph* graph = GraphForEntry(view, entry, instrument.get())) {
        graph->SetGraphType(gtXY);
        // Channel 1 horizontal, channel 2 vertical: an XY trace takes its vertical source first.
        graph->Add(QuickChannelSource(instrument.get(), 1).get(), QuickChannelSource(instrument.get(), 0).get(),
                   TAlign::alLeft);
      }
      break;
    case 3:
      if (TDXGraph* graph = GraphForEntry(view, entry, instrument.get())) {
        graph->SetGraphType(gtFrequency);
        ShowSpectra(*graph, instrument.get(), SelectQuickChannels(instrument.get(), options));
      }
      break;
    case kQuickTransientEntry: SwitchTransientRecording(form); break;
    case 5:
      // The objects made before a failure stay.
      try {
        NewMeter(instrument.get(), SelectQuickChannels(instrument.get(), options));
      } catch (const std::exception&) {
      }
      break;
    // As with the meter, a std::exception ends here and does not reach the ReportExceptions around
    // the click; objects already made are kept.
    case kQuickCANEntry:
    case kQuickI2CEntry:
    case kQuickSerialEntry: try { SwitchQuickDecoder(form, entry);
      } catch (const std::exception&) {
      }
      break;
    default: break;
  }
}

void UpdateQuickFunctionsEnabled(TLMSMainForm& form) {
  const ComPtr<IInstrument> instrument = ActiveInstrument(form);
  const bool active = bool(instrument);
  const bool two = TwoChannelsUsable(instrument.get());
  // The math menu mixes both kinds of block and needs both classes, while a single entry further
  // down needs just its own. Entry 0 is not touched here, as it needs no instrument.
  const bool math = QuickClassAvailable(kIOAddSubtractClass) && QuickClassAvailable(kIOMultiplyDivideClass);
  auto enable = [&form](int32_t entry, bool enabled) {
    if (TKXAction* action = QuickAction(form, entry)) action->setEnabled(enabled);
  };
  enable(1, active);
  enable(2, two);
  enable(3, active && QuickClassAvailable(kIOFFTClass));
  enable(5, active && QuickClassAvailable(kSinkMeterClass));
  enable(kQuickCANEntry, active && QuickDecoderAvailable(kQuickCANEntry));
  enable(kQuickI2CEntry, two && QuickDecoderAvailable(kQuickI2CEntry));
  enable(kQuickSerialEntry, active && QuickDecoderAvailable(kQuickSerialEntry));
  enable(kQuickTransientEntry, active && TransientRecordingAvailable(instrument.get()));
  for (int32_t entry = kFirstMath; entry < kQuickFunctionCount; ++entry)
    enable(entry, active && (IsAddSubtractEntry(entry) ? QuickClassAvailable(kIOAddSubtractClass)
                                                       : QuickClassAvailable(kIOMultiplyDivideClass)));
  for (const char* field : {"FAcMathFunctionRoot", "FAcMathFunctionCustom"})
    if (TKXAction* action = form.FindAction(QString::fromLatin1(field))) action->setEnabled(two && math);
  for (QMenu* menu : form.findChildren<QMenu*>())
    if (menu->menuAction()->objectName() == QLatin1String("FMathFunctionRootTBMenuItem")) menu->setEnabled(two && math);
  // These tools need both their configuration switch and an active instrument.
  const std::array<std::pair<const char*, bool>, 3> tools = {
      {{"FAcCrankShaftAngleSetup", AppConfigGeneralCrankshaftAngleDialog()},
       {"FAcDutyCycleSetup", AppConfigGeneralDutyCycleDialog()},
       {"FAcRPMSetup", AppConfigGeneralRPMDialog()}}};
  for (const auto& [field, configured] : tools)
    if (TKXAction* action = form.FindAction(QString::fromLatin1(field))) action->setEnabled(active && configured);
}

void UpdateQuickFunctionsChecked(TLMSMainForm& form) {
  const ComPtr<IInstrument> instrument = ActiveInstrument(form);
  // A disabled entry is shown unchecked whatever the recording state, so
  // UpdateQuickFunctionsEnabled has to run first when the instrument changes.
  if (TKXAction* transient = QuickAction(form, kQuickTransientEntry))
    transient->setChecked(transient->isEnabled() && TransientRecordingOn(instrument.get()));
  for (int32_t entry = kQuickCANEntry; entry <= kQuickSerialEntry; ++entry) UpdateQuickDecoderChecked(form, entry);
  for (int32_t entry = kFirstMath; entry < kQuickFunctionCount; ++entry) {
    TKXAction* action = QuickAction(form, entry);
    if (!action) continue;
    // Checked means that a graph shows the block's output. The block existing is not enough: the
    // difference feeding just a CAN decoder leaves "Ch1 - Ch2" unchecked.
    bool shown = false;
    if (instrument && form.View())
      if (const ComPtr<IMIMO> block = FindQuickMathObject(instrument.get(), entry)) {
        const ComPtr<ISource> output = QuickOutput0(block.get());
        for (int32_t g = 0; g < form.View()->GraphCount() && !shown; ++g)
          shown = GraphShows(form.View()->GetGraph(g), output.get());
      }
    action->setChecked(shown);
  }
  UpdateCustomMathList(form);
}

void InstallQuickFunctions(TLMSMainForm& form) {
  for (int32_t entry = 0; entry < kQuickFunctionCount; ++entry) {
    TKXAction* action = QuickAction(form, entry);
    if (!action) continue;
    const bool toggle = IsMathEntry(entry) || IsQuickDecoderEntry(entry) || entry == kQuickTransientEntry;
    if (toggle) action->setCheckable(true);
    // A click has already flipped the check: the command sees the state it switches from and
    // sets the new one itself.
    QObject::connect(action, &QAction::triggered, &form, [&form, action, entry, toggle](bool checked) {
      // For a checked entry, Qt clears the check and sends false; this sets it again, so
      // SwitchQuickDecoder reads "on" and switches off. A command that returns early thus leaves
      // the check as it was before the click. setChecked does not emit triggered, so the handler
      // is not entered again.
      if (toggle) action->setChecked(!checked);
      ReportExceptions([&form, entry] { ExecuteQuickFunction(form, entry); });
    });
  }
  if (TKXAction* root = form.FindAction(QStringLiteral("FAcMathFunctionRoot")))
    QObject::connect(root, &QAction::triggered, &form, [&form] { UpdateQuickFunctionsChecked(form); });
  // Lines and blocks can come and go without a call to this code, so the checks and the custom
  // list are brought up to date each time a math menu opens.
  for (QMenu* menu : MathMenus(form))
    QObject::connect(menu, &QMenu::aboutToShow, &form,
                     [&form] { ReportExceptions([&form] { UpdateQuickFunctionsChecked(form); }); });
  if (TKXAction* custom = form.FindAction(QStringLiteral("FAcMathFunctionCustom")))
    QObject::connect(custom, &QAction::triggered, &form,
                     [&form] { ReportExceptions([&form] { ShowMathDialog(form); }); });
  // Ctrl+1 .. Ctrl+0 make the open instrument of that number the active one.
  for (int32_t n = 1; n <= 10; ++n)
    if (TKXAction* select = form.FindAction(QStringLiteral("FAcSelectInstrument%1").arg(n)))
      QObject::connect(select, &QAction::triggered, &form, [&form, n] { SelectInstrument(form, n); });
}

void SelectInstrument(TLMSMainForm& form, int32_t number) {
  const std::vector<ComPtr<IInterface>> devices =
      GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope) | DeviceKindBit(dkGenerator));
  // Numbers start at 1 and follow the order of the open scopes and generators in the device list.
  // With two open, 2 picks the second and 3 does nothing.
  if (number < 1 || number > int32_t(devices.size())) return;
  if (const auto instrument = QueryAs<IInstrument>(devices[size_t(number - 1)].get()))
    SetActiveInstrument(form, instrument.get());
}
