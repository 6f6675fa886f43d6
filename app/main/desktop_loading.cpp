#include "main/desktop_loading.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"
#include "core/resources/text_ids.h"
#include "core/tasks/string_poster.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/message_dialogs.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/view_layout_persistence.h"
#include "instruments/model_product_ids.h"
#include "main/desktop_device_matching.h"
#include "main/desktop_writer.h"
#include "main/device_settings_loading.h"
#include "main/file_loading.h"
#include "main/instrument_combination.h"
#include "main/instrument_dock.h"
#include "main/loading_scope.h"
#include "main/main_form.h"
#include "main/object_panel.h"
#include "main/stored_devices.h"
#include "objectmodel/routines/desktop_routines.h"
#include "scheme/object_scheme.h"
#include "services/app_settings.h"
#include "services/desktop_key_mapper.h"
#include "services/hide_panel.h"
#include "signals/active_signals.h"
#include "signals/connection_list.h"
#include "signals/devices/device_list.h"
#include "signals/function_generator_interfaces.h"
#include "signals/graph_signals.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_group.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_registry.h"
#include "sinks/files/object_file_routines.h"
#include "ui/attachments/object_attachments_io.h"
#include "ui/objecteditform/object_edit_forms.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

const TFourChars kWIND{"WIND"}, kSPPI{"SPPI"};
constexpr int64_t kMaxWindowExtent = 32767;

std::vector<PChunkItem> TopContainers(PChunkItem desk, const TFourChars& type) {
  std::vector<PChunkItem> found;
  for (PChunkItem chunk = desk->pDeeper; chunk; chunk = chunk->pLower)
    if (IsContainer(chunk, type)) found.push_back(chunk);
  return found;
}

std::vector<TDemoDeviceChunkInfo> StoredEntries(TIFFStream* stream, const std::vector<PChunkItem>& containers) {
  std::vector<TDemoDeviceChunkInfo> entries(containers.size());
  for (size_t i = 0; i < containers.size(); ++i) ReadDemoDeviceChunkInfo(stream, containers[i], entries[i]);
  return entries;
}

TOpenDeviceFacts FactsOf(IInterface* device, uint32_t channelCount) {
  TOpenDeviceFacts facts;
  facts.ChannelCount = channelCount;
  if (const TCustomDeviceListItem* item = DeviceListItemOf(device)) {
    facts.Number = item->Number;
    facts.ProductID = item->ID;
  }
  facts.LibraryDevice = QueryAs<ILibKorvexDevice>(device) != nullptr;
  return facts;
}

// The member entries of each combined entry, read from the instrument containers inside it.
std::vector<std::vector<TDemoDeviceChunkInfo>> MemberEntries(TIFFStream* stream,
                                                             const std::vector<PChunkItem>& containers,
                                                             const std::vector<TDemoDeviceChunkInfo>& entries) {
  std::vector<std::vector<TDemoDeviceChunkInfo>> members(entries.size());
  for (size_t e = 0; e < entries.size(); ++e)
    if (entries[e].dwKind == kCombinedDeviceKind)
      members[e] = StoredEntries(stream, TopContainers(containers[e], iffid::INST));
  return members;
}

// A desktop made with instruments coupled into one asks to couple the open ones again.
void OfferToCombineInstruments(TLMSMainForm& form, const std::vector<TDemoDeviceChunkInfo>& entries,
                               const std::vector<std::vector<TDemoDeviceChunkInfo>>& members) {
  std::vector<TOpenDeviceFacts> facts;
  for (const ComPtr<IInstrument>& instrument : GetOpenInstruments())
    facts.push_back(FactsOf(instrument.get(), instrument->GetChannelCount()));
  if (!OfferToCombine(entries, members, facts)) return;
  if (MessageDlgIDs(
          {KXID_DESKTOP_HOLDS_COMBINED_INSTRUMENT, KXID_CONNECTED_INSTRUMENTS_CAN_COMBINE, KXID_COMBINE_THEM_NOW},
          TMessageKind::Confirmation, Buttons({mbYes, mbNo}), 0, {}, true, false, QStringLiteral("\r\n")) != mrYes)
    return;
  CombineCoupledInstruments(form);
}

// Ends the desktop load on every path: nothing waits to be started by a load that failed.
struct TDesktopLoadScope {
  explicit TDesktopLoadScope(TMainFormLoadState& state) : state(state) { state.FLoadingDeskTop = true; }
  ~TDesktopLoadScope() {
    state.FLoadingDeskTop = false;
    state.FInstrumentsToStartAfterLoadingDesktop.clear();
  }
  TLoadingStatus status;
  TMainFormLoadState& state;
};

void ApplySidePanel(TLMSMainForm& form, TIFFStream* stream, PChunkItem desk) {
  TIFFHelper helper(stream, desk);
  const TShowObjectTree show = GetShowObjectTree();
  if (helper.GetSize(iffid::TREE) >= 4 && form.HidePanel() &&
      (show == sotAlwaysSetFileOverrides || show == sotNeverSetFileOverrides))
    form.HidePanel()->SetMinimized(helper.ReadDWORD(iffid::TREE, 1) == 0);
  const auto width = [&helper](const TFourChars& id) {
    return helper.GetSize(id) >= 4 ? std::optional(int32_t(helper.ReadDWORD(id, 0))) : std::nullopt;
  };
  const int32_t mode = helper.GetSize(iffid::OVMO) >= 4 ? int32_t(helper.ReadDWORD(iffid::OVMO, 0)) : 0;
  ApplyObjectPanelLayout(form, mode == ovmScheme ? ovmScheme : ovmTree, width(iffid::TREW), width(iffid::SCHW));
}

// Pairs the stored instruments with the open ones; stops those left free.
std::vector<ComPtr<IInstrument>> AssignInstruments(TLMSMainForm& form,
                                                   const std::vector<TDemoDeviceChunkInfo>& entries) {
  // Read again: an accepted combination has changed the open instruments.
  const std::vector<ComPtr<IInstrument>> open = GetOpenInstruments();
  std::vector<TOpenDeviceFacts> facts;
  for (const ComPtr<IInstrument>& instrument : open)
    facts.push_back(FactsOf(instrument.get(), instrument->GetChannelCount()));
  const TDeviceAssignment match =
      MatchStoredInstruments(entries, facts, ClassicCouplingSameGroup, [](int32_t, int32_t) {
        return MessageDlgIDs({KXID_STORED_INSTRUMENT_USES_MORE, KXID_SETTINGS_MAY_NOT_FIT, KXID_USE_A_DEMO_INSTRUMENT},
                             TMessageKind::Warning, Buttons({mbYes, mbNo}), 0, {}, true) == mrYes;
      });
  std::vector<ComPtr<IInstrument>> assigned(entries.size());
  bool demoMade = false;
  for (size_t e = 0; e < entries.size(); ++e) {
    if (match.Assigned[e] >= 0) {
      assigned[e] = open[size_t(match.Assigned[e])];
    } else if (match.Assigned[e] == kNewDemoDevice) {
      assigned[e] = CreateDemoInstrument(entries[e]);
      demoMade = demoMade || assigned[e];
    }
  }
  if (demoMade) form.PostDemoInstrumentInfo();
  for (size_t d = 0; d < open.size(); ++d)
    if (!match.Taken[d]) open[d]->SetSetting4(0);
  return assigned;
}

std::vector<ComPtr<IInterface>> AssignGenerators(const std::vector<TDemoDeviceChunkInfo>& entries) {
  const std::vector<ComPtr<IInterface>> open = GetOpenFunctionGenerators();
  std::vector<TOpenDeviceFacts> facts;
  std::vector<bool> taken;
  for (const ComPtr<IInterface>& generator : open) {
    facts.push_back(FactsOf(generator.get(), 0));
    const bool loadable = QueryAs<IIFFLoadSave>(generator.get()) != nullptr;
    taken.push_back(!loadable);
    if (!loadable) ReleaseGenerator(generator.get());
  }
  const TDeviceAssignment match = MatchStoredGenerators(entries, facts, taken, ClassicCouplingSameGroup);
  std::vector<ComPtr<IInterface>> assigned(entries.size());
  for (size_t e = 0; e < entries.size(); ++e)
    if (match.Assigned[e] >= 0) assigned[e] = open[size_t(match.Assigned[e])];
  for (size_t d = 0; d < open.size(); ++d)
    if (!match.Taken[d]) ReleaseGenerator(open[d].get());
  return assigned;
}

// Where a graph of an older desktop stood: in the view, or in a window of its own at bounds
// (scaled from the saving screen's density and kept on the desktop).
struct TGraphPosition {
  bool bOwnWindow = false;
  QRect Bounds;
};

TGraphPosition GraphPosition(TIFFStream* stream, PChunkItem graph) {
  TIFFHelper helper(stream, graph);
  TGraphPosition position;
  position.bOwnWindow = helper.GetSize(kWIND) >= 4 && helper.ReadDWORD(kWIND, 0) != 0;
  int32_t stored[4] = {};
  if (helper.GetSize(iffid::RECT) < sizeof stored || !helper.Read(iffid::RECT, stored, sizeof stored)) return position;
  TRect bounds = ScaleRectForDpi({stored[0], stored[1], stored[2], stored[3]}, helper.ReadWord(kSPPI, 96));
  if (position.bOwnWindow) bounds = RectOnDesktop(bounds);
  const int64_t width = int64_t(bounds.Right) - bounds.Left, height = int64_t(bounds.Bottom) - bounds.Top;
  // Damaged bounds leave the window where the platform puts it.
  if (width > 0 && height > 0 && width <= kMaxWindowExtent && height <= kMaxWindowExtent)
    position.Bounds = QRect(bounds.Left, bounds.Top, int32_t(width), int32_t(height));
  return position;
}

// Into a window of its own at the stored bounds, when there are any.
void MoveToOwnWindow(TDXGraph& graph, const TGraphPosition& position) {
  graph.MoveToOwnForm(position.Bounds.isEmpty() ? nullptr : &position.Bounds);
}

// Older desktops: one graph per stored graph. Surplus graphs are freed from the last (one
// stays); with too few, the graphs there move to their own windows where their positions say
// so, and the missing ones follow, in their own windows or in the view.
void RebuildOlderGraphs(TDXView& view, TIFFStream* stream, const std::vector<PChunkItem>& graphs) {
  std::vector<TGraphPosition> positions;
  for (const PChunkItem graph : graphs) positions.push_back(GraphPosition(stream, graph));
  // The view always keeps a graph.
  if (view.GraphCount() == 0) view.CreateEmptyGraph(-1);
  const int32_t existing = view.GraphCount();
  if (int32_t(positions.size()) == existing) return;
  if (existing > int32_t(positions.size())) {
    const int32_t wanted = std::max<int32_t>(1, int32_t(positions.size()));
    while (view.GraphCount() > wanted) view.DeleteGraph(view.GetGraph(view.GraphCount() - 1));
    return;
  }
  for (int32_t g = 0; g < existing; ++g) {
    const TGraphPosition& position = positions[size_t(g)];
    TDXGraph* graph = view.GetGraph(g);
    if (!position.bOwnWindow || graph->IsGraphOnOwnForm()) continue;
    // The view keeps a graph of its own.
    if (!graph->LeavingAllowed()) view.CreateEmptyGraph(-1);
    MoveToOwnWindow(*graph, position);
  }
  // A graph added to keep the view filled counts among the stored ones.
  for (size_t g = size_t(view.GraphCount()); g < positions.size(); ++g) {
    TDXGraph* graph = view.CreateEmptyGraph(-1);
    if (!graph) break;
    if (positions[g].bOwnWindow) MoveToOwnWindow(*graph, positions[g]);
  }
}

// The one graph a cleared workspace keeps, directly in the view, that never held a trace or a
// comment (the start's) is as a new one: it takes the first stored graph's place instead of being
// destroyed for one made anew (a graph's destruction and construction at every start).
TDXGraph* ClearedGraph(TDXView& view) {
  if (view.GraphCount() != 1) return nullptr;
  TDXGraph* graph = view.GetGraph(0);
  return graph->parentWidget() == &view && !graph->HeldLinesOrComments() ? graph : nullptr;
}

// A laid-out desktop: the view's panels and splitters first; each stored graph then takes its
// place among them, or a window of its own when its place is gone.
void LoadViewLayout(TDXView& view, TIFFStream* stream, PChunkItem layout, const std::vector<PChunkItem>& graphs) {
  TDXGraph* reused = graphs.empty() ? nullptr : ClearedGraph(view);
  if (!reused)
    while (view.GraphCount() > 0) view.DeleteGraph(view.GetGraph(view.GraphCount() - 1));
  TTagObjectDynArray ids;
  LoadLayoutControlsFromIFFStream(view, stream, layout, ids);
  for (const PChunkItem chunk : graphs) {
    TDXGraph* graph = std::exchange(reused, nullptr);
    // Parentless, as a new graph is: the stored layout says where it goes.
    if (graph)
      graph->setParent(nullptr);
    else
      graph = view.CreateDXGraph();
    LoadControlLayoutFromIFF(graph, stream, chunk, ids);
    if (graph->parentWidget()) continue;
    const QRect bounds = graph->geometry();
    graph->MoveToOwnForm(&bounds);
  }
  AfterLayoutLoaded(view);
}

void RebuildGraphs(TDXView& view, TIFFStream* stream, PChunkItem desk, const std::vector<PChunkItem>& graphs) {
  if (PChunkItem layout = stream->FindStdChunkIn(desk, {iffid::RIFF, iffid::VWLO}, 1))
    LoadViewLayout(view, stream, layout, graphs);
  else
    RebuildOlderGraphs(view, stream, graphs);
}

// The scheme shows the desktop's objects in their stored order, scrolled to its start by the load.
void LoadObjectSchemeOrder(TLMSMainForm& form, TIFFStream* stream, PChunkItem desk, IObjectStorageKeyMapper& mapper) {
  TObjectScheme* scheme = ObjectSchemeOf(form);
  const PChunkItem layout = stream->FindStdChunkIn(desk, {iffid::RIFF, kSISC}, 1);
  if (!scheme || !layout) return;
  scheme->LoadFromIFFStream(stream, layout, mapper);
}

// A stored object that could not be made is left out of the desktop; the debug log says which
// (its place among the stored objects, its kind and class) and why.
void ReportDroppedObject(TIFFStream* stream, PChunkItem chunk, int32_t position) {
  TIFFHelper helper(stream, chunk);
  const QString object = QStringLiteral("The desktop's stored object %1 (\"%2\"")
                             .arg(position)
                             .arg(QString::fromLatin1(chunk->sTypeID.ToBytes()));
  if (helper.GetSize(iffid::CLID) < 16) {
    PostDebugLine(object + QStringLiteral(") was not loaded: it names no class."));
    return;
  }
  PostDebugLine(object + QStringLiteral(", class %1) was not loaded: no class of that identity is registered.")
                             .arg(helper.ReadGUID(iffid::CLID, QUuid()).toString(QUuid::WithBraces).toUpper()));
}

}  // namespace

void ReleaseGenerator(IInterface* device) {
  const ComPtr<IFunctionGenerator> generator = QueryAs<IFunctionGenerator>(device);
  if (!generator) return;
  if (const auto window = QueryAs<IFunctionGeneratorControlForm>(generator.get())) window->CloseControlForm();
  if (const ComPtr<IFGSettings> settings = generator->GetCurrent()) settings->SetOutputOn(false);
}

int32_t LoadDesktop(TLMSMainForm& form, TIFFStream* stream, PChunkItem desk, uint32_t flags) {
  TMainFormLoadState& state = LoadState(form);
  TDesktopLoadScope scope(state);
  ClearWorkspace(form);
  ApplySidePanel(form, stream, desk);

  const std::vector<PChunkItem> instrumentChunks = TopContainers(desk, iffid::INST);
  const std::vector<TDemoDeviceChunkInfo> instrumentEntries = StoredEntries(stream, instrumentChunks);
  OfferToCombineInstruments(form, instrumentEntries, MemberEntries(stream, instrumentChunks, instrumentEntries));
  const std::vector<ComPtr<IInstrument>> instruments = AssignInstruments(form, instrumentEntries);
  const std::vector<PChunkItem> generatorChunks = TopContainers(desk, iffid::AWG);
  const std::vector<ComPtr<IInterface>> generators = AssignGenerators(StoredEntries(stream, generatorChunks));

  const std::vector<PChunkItem> graphChunks = TopContainers(desk, iffid::GRPH);
  if (form.View()) RebuildGraphs(*form.View(), stream, desk, graphChunks);

  const size_t openGenerators = GetOpenFunctionGenerators().size();
  for (size_t i = 0; i < generatorChunks.size() && i < openGenerators; ++i)
    if (const ComPtr<IIFFLoadSave> generator = QueryAs<IIFFLoadSave>(generators[i].get()))
      LoadObjectFromIFF(generator.get(), stream, generatorChunks[i], flags);

  const ComPtr<TCustomSignalGroup> group(NewObject<TCustomSignalGroup>(nullptr));
  TObjectIndicesLoadToLive loadToLive;
  size_t instrumentIndex = 0;
  int32_t graphIndex = 0, storedObjects = 0;
  group->BeginUpdate();
  try {
    for (PChunkItem chunk = desk->pDeeper; chunk; chunk = chunk->pLower) {
      if (chunk->sID != iffid::RIFF) continue;
      const TFourChars& type = chunk->sTypeID;
      if (type == iffid::INST) {
        const ComPtr<IInstrument>& instrument = instruments[instrumentIndex++];
        const ComPtr<ISourceContainer> channels = QueryAs<ISourceContainer>(instrument.get());
        loadToLive.Add(channels != nullptr);
        if (!instrument) continue;
        LoadInstrumentSettings(form, instrument.get(), stream, chunk, flags);
        if (channels) group->AddSourceContainer(channels.get());
      } else if (type == iffid::GRPH) {
        TDXGraph* graph = form.View() ? form.View()->GetGraph(graphIndex++) : nullptr;
        if (!graph) {
          loadToLive.Add(false);
          continue;
        }
        graph->DeleteLines();
        graph->LoadFromIFFStream(stream, chunk, flags);
        // The traces just loaded stand for the graph, as they did when it was saved: the
        // connections name them.
        const ComPtr<ISinkContainer> traces = graph->GetSinkContainer();
        loadToLive.Add(traces != nullptr);
        if (traces) group->AddSinkContainer(traces.get());
      } else if (type == iffid::SRC || type == iffid::SINK || type == iffid::MIMO || type == iffid::MSMO) {
        const ComPtr<ISignal> signal = AvailableSignals().CreateSignalFromIFFStream(stream, chunk, flags);
        loadToLive.Add(signal != nullptr);
        ++storedObjects;
        if (signal)
          group->Add(signal.get());
        else
          ReportDroppedObject(stream, chunk, storedObjects);
      }
    }
  } catch (...) {
    group->EndUpdate();
    throw;
  }
  group->EndUpdate();

  if (PChunkItem list = stream->FindChunkIn(desk, {iffid::CLST})) {
    TMSMOConnectionList connections;
    if (connections.LoadFromIFFStream(*stream, list)) MSMOConnectionListApply(group.get(), connections, loadToLive);
  }
  for (int32_t i = 0; i < group->GetSubObjectCount(); ++i) {
    const ComPtr<IInterface> member = group->GetSubObject(i);
    const ComPtr<ISignal> signal = QueryAs<ISignal>(member.get());
    if (signal && !QueryAs<IGraphSignals>(member.get()) && !QueryAs<IProxy>(member.get()))
      ActiveSignals().Add(signal.get());
  }
  const ComPtr<TDesktopObjectStorageKeyMapper> mapper(
      NewObject<TDesktopObjectStorageKeyMapper>(group.get(), &loadToLive));
  RegisterInstrumentActionCompanions(form, mapper.get());
  if (form.View()) form.View()->RegisterObjects(mapper.get());
  // The parts that name objects by storage key follow the companions.
  LoadCompanions(stream, desk, *mapper);
  LoadObjectEditForms(stream, desk, mapper.get());
  LoadObjectAttachments(stream, desk, mapper.get());
  LoadObjectSchemeOrder(form, stream, desk, *mapper);

  const std::vector<ComPtr<IInstrument>> toStart = std::move(state.FInstrumentsToStartAfterLoadingDesktop);
  state.FInstrumentsToStartAfterLoadingDesktop.clear();
  state.FLoadingDeskTop = false;
  for (const ComPtr<IInstrument>& instrument : toStart) instrument->RequestMeasurements(-1);
  return 0;
}
