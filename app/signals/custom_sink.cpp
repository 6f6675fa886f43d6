/*
 * Keeps a sink's source list, input objects and event subscriptions in step while connections come
 * and go. Both ends take part in a connection: ConnectSource adds the source and calls its
 * ConnectSink, and when that calls back, FIsConnecting answers the nested call with Done.
 * DisconnectSourceByIndex and FIsDisconnecting work the same way when a connection ends. A
 * completed change of either kind arrives in SourcesStateChanged, which updates the user actions
 * and tells the listeners. Change notices from the sources come in through FEventSink and reach
 * the SourceChanged hook by way of DoSourceChanged.
 */
#include "signals/custom_sink.h"

#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "signals/object_selection.h"
#include "signals/signal_list_routines.h"
#include "signals/sink_input.h"

#include <utility>

namespace {}

TCustomSink::TCustomSink(IInterface* controller)
    : TCustomSignal(controller), FEventSink(std::make_unique<TSourceEventsMultiSink>()) {
  // The callbacks capture this and call virtual methods, so descendants react by overriding.
  // BeforeDestruction disconnects FEventSink before the members go, so that none of them reaches a
  // half-destroyed object.
  FEventSink->OnChangingEvent = [this](void* sender, IInterface* source) { SourceChanging(sender, source); };
  FEventSink->OnSourcesChanging = [this](void* sender) { SourcesChanging(sender); };
  FEventSink->OnChangedEvent = [this](void* sender, IInterface* source, uint32_t changes) {
    DoSourceChanged(sender, source, changes);
  };
  FEventSink->OnSourcesChanged = [this](void* sender) { SourcesChanged(sender); };
  SetNameID(KXID_SINK);
}

bool TCustomSink::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ISink::IID) return Provide<ISink>(this, obj);
  return TCustomSignal::GetOwnInterface(iid, obj);
}

const TPublishedClass* TCustomSink::PublishedClass() const {
  // The parent's table is fetched with a qualified call. A plain virtual call would come back into
  // this method while the static is still being built.
  static const TPublishedClass cls = [this] {
    TPublishedClass c(QStringLiteral("TCustomSink"), TCustomSignal::PublishedClass());
    c.Publish<TCustomSink>()
        .Method("DisconnectAllSources", &TCustomSink::DisconnectAllSources)
        .Method("DisconnectSourcesDialog", &TCustomSink::DisconnectSourcesDialog);
    return c;
  }();
  return &cls;
}

void TCustomSink::CreateObjects() {
  TCustomSignal::CreateObjects();
  InterfaceItems()->RegisterInterfaceItem(this, "DisconnectAllSources", KXID_DISCONNECT_ALL_SOURCES, 2500);
  InterfaceItems()->SetEnabled("DisconnectAllSources", false);
  InterfaceItems()->RegisterInterfaceItem(this, "DisconnectSourcesDialog", KXID_DISCONNECT_SOURCES_DIALOG, 2500);
  InterfaceItems()->SetGroupable("DisconnectSourcesDialog", false);
  InterfaceItems()->SetEnabled("DisconnectSourcesDialog", false);
  UpdateDialogVisibility();
  // With the default limit of 1 this creates the single input before any source is connected.
  UpdateInputs();
}

void TCustomSink::UpdateDialogVisibility() {
  InterfaceItems()->SetVisible("DisconnectSourcesDialog", FMaxSourceCount == 0 || FMaxSourceCount > 1);
}

ComPtr<ISinkInput> TCustomSink::GetInput(int32_t index) {
  if (index < 0 || index >= GetInputCount()) return nullptr;
  return ComPtr<ISinkInput>(FInputs[size_t(index)].get());
}

void TCustomSink::UpdateInputs() {
  // A limit of 0 means unlimited. Two sources then give three inputs, the last one free for the
  // next source, while a limit of 4 gives four inputs however many are in use.
  const size_t wanted = size_t(FMaxSourceCount != 0 ? FMaxSourceCount : GetSourceCount() + 1);
  while (FInputs.size() > wanted) {
    // GetInput hands out counted references, so an input can outlive this list; it is cleared
    // before the list lets go of it.
    FInputs.back()->Clear();
    FInputs.pop_back();
  }
  while (FInputs.size() < wanted) {
    ComPtr<TCustomSinkInput> input(NewObject<TSinkInputCustomSink>());
    // The index is the list size before the push, so the first input gets 0 and indexes match
    // positions in FInputs.
    input->SetInputIndex(int32_t(FInputs.size()));
    input->SetSink(this);
    FInputs.push_back(input);
  }
}

void TCustomSink::ClearInputs() {
  while (!FInputs.empty()) {
    FInputs.back()->Clear();
    FInputs.pop_back();
  }
}

void TCustomSink::DisconnectSourcesDialog() {
  if (!ObjectSelectionFormAvailable()) return;
  ComPtr<IInterface> keepAlive(OwnUnknown());
  TInterfaceList sources;
  // Through GetSource: a sink whose sources are derived lists them as well.
  for (int32_t i = 0; i < GetSourceCount(); ++i) sources.append(QueryAs<IInterface>(GetSource(i).get()));
  const QString caption =
      GetName(0, TNameFlags(nfAliasIfAvailable | nfShort)) + " ; " + UIString(KXID_DISCONNECT_SOURCES_DIALOG);
  // Disconnects by object and not by position, because each removal shifts the positions behind
  // it. A source that has left in the meantime is not found, and the call does nothing.
  for (const ComPtr<IInterface>& ticked : SelectObjects(caption, sources))
    DisconnectSource(QueryAs<ISource>(ticked.get()).get());
}

void TCustomSink::BeforeDestruction() {
  TOwnInterfacedObject::BeforeDestruction();  // marks the object destroying: holds cannot free it twice
  while (!FSources.empty()) {
    const size_t before = FSources.size();
    DisconnectSourceByIndex(GetSourceCount() - 1);
    // A disconnection that removed nothing, such as one refused because another is still running,
    // would keep this loop going forever; the entry is then dropped directly.
    if (FSources.size() == before) FSources.pop_back();
  }
  ClearInputs();
  FEventSink->DisconnectAll();
  TCustomSignal::BeforeDestruction();
}

ComPtr<ISource> TCustomSink::GetSource(int32_t index) {
  if (index < 0 || index >= GetSourceCount()) return nullptr;
  return FSources[size_t(index)];
}

int32_t TCustomSink::IndexOfSource(ISource* source) const {
  // Queried first so that pointers to the same interface are compared. A source connected more
  // than once is found at its first position.
  ComPtr<ISource> wanted = QueryAs<ISource>(source);
  for (size_t i = 0; i < FSources.size(); ++i)
    if (FSources[i].get() == wanted.get()) return int32_t(i);
  return -1;
}

void TCustomSink::SetMaxSourceCount(int32_t value) {
  if (value == FMaxSourceCount) return;
  // Surplus sources leave from the end, so the first ones keep their positions: with four
  // connected and a new limit of 2, index 3 goes and then index 2. The new limit is stored before
  // UpdateInputs, which reads it.
  if (value > 0)
    while (GetSourceCount() > value) DisconnectSourceByIndex(GetSourceCount() - 1);
  FMaxSourceCount = value;
  UpdateInputs();
  UpdateDialogVisibility();
}

bool TCustomSink::Compatible(ISource* source) {
  // The supported types are a bit mask, and 0 accepts every type. A mask of 6 accepts a source of
  // type 4, as 6 & 4 is 4, but not one of type 1.
  const bool kindFits = FSupportedDataTypesSI == 0 || (FSupportedDataTypesSI & source->GetDataTypeSI()) != 0;
  return kindFits && (FMultiConnect || IndexOfSource(source) < 0);
}

uint32_t TCustomSink::ConnectSource(ISource* source) {
  if (FIsConnecting) return connect_result::Done;
  if (!source) return connect_result::NoObject;
  FIsConnecting = true;
  if (!FMultiConnect && IndexOfSource(source) >= 0) return FIsConnecting = false, connect_result::Done;
  // The refusals come before the holds and before any list is touched, so a refused source leaves
  // no trace and sends no notice.
  if (FMaxSourceCount != 0 && GetSourceCount() >= FMaxSourceCount)
    return FIsConnecting = false, connect_result::LimitReached;
  if (!Compatible(source)) return FIsConnecting = false, connect_result::NotCompatible;

  ComPtr<ISource> keep(source);
  HoldChanges(true);
  source->HoldChanges(true);
  // Runs on every way out, exceptions included. It is declared after keep and so is destroyed
  // first, which means the source is still referenced when its changes are released.
  struct TEnd {
    TCustomSink* sink;
    ISource* source;
    ~TEnd() {
      sink->ReleaseChanges();
      source->ReleaseChanges();
      sink->FIsConnecting = false;
    }
  } end{this, source};
  // The source has to be in the list before its ConnectSink runs, because that call can look back
  // at this sink's sources, for example to read input colours.
  FSources.push_back(keep);
  UpdateInputs();
  FEventSink->Connect(source);
  const uint32_t result = source->ConnectSink(this);
  if (result != connect_result::Done) {
    // Searches from the back to find the entry just added. With multiple connections allowed, an
    // earlier connection of the same source must stay.
    const auto it = std::find(FSources.rbegin(), FSources.rend(), keep);
    if (it != FSources.rend()) FSources.erase(std::next(it).base());
    FEventSink->Disconnect(source);
    UpdateInputs();
  } else {
    SourceConnected();
  }
  return result;
}

uint32_t TCustomSink::DisconnectSourceByIndex(int32_t index) {
  if (FIsDisconnecting) return connect_result::Done;
  // The hooks and the source may drop the last outside reference to this sink, and
  // SourceDisconnected may delete it, so it holds itself until the method returns.
  ComPtr<IInterface> keepAlive(OwnUnknown());
  if (index < 0 || index >= GetSourceCount()) return connect_result::Done;
  FIsDisconnecting = true;
  ComPtr<ISource> source = FSources[size_t(index)];
  uint32_t result;
  try {
    // The hook runs while the source is still in the list, so its index is valid there.
    DisconnectingSource(index);
    FEventSink->Disconnect(source.get());
    FSources.erase(FSources.begin() + index);
    UpdateInputs();
    result = source->DisconnectSink(this);
  } catch (...) {
    // A flag left set would turn every later disconnection into a silent Done.
    FIsDisconnecting = false;
    throw;
  }
  // Cleared before the notification, so that a listener can disconnect further sources from inside
  // it.
  FIsDisconnecting = false;
  SourceDisconnected();
  return result;
}

uint32_t TCustomSink::DisconnectSource(ISource* source) {
  if (!source) return connect_result::NoObject;
  // A source that is not connected gives index -1, which counts as Done.
  return DisconnectSourceByIndex(IndexOfSource(source));
}

uint32_t TCustomSink::DisconnectSources() {
  ComPtr<IInterface> keepAlive(OwnUnknown());
  while (!FSources.empty()) {
    const uint32_t result = DisconnectSourceByIndex(GetSourceCount() - 1);
    if (result != connect_result::Done) return result;
  }
  return connect_result::Done;
}

uint32_t TCustomSink::ReconnectSource(int32_t index, ISource* source) {
  HoldChanges(true);
  struct TRelease {
    TCustomSink* s;
    ~TRelease() { s->ReleaseChanges(); }
  } release{this};
  const ComPtr<ISource> previous = GetSource(index);
  std::vector<ComPtr<ISource>> later;
  // Connecting only appends, so the sources behind the index are taken off and put back to keep
  // the order. With A, B, C and X replacing index 1, C and B leave, then X and C join, giving A,
  // X, C. If X is refused, B returns in its place.
  for (int32_t i = index + 1; i < GetSourceCount(); ++i) later.push_back(FSources[size_t(i)]);
  for (int32_t i = GetSourceCount() - 1; i >= index && i >= 0; --i) DisconnectSourceByIndex(i);
  const uint32_t result = ConnectSource(source);
  if (result != connect_result::Done && previous) ConnectSource(previous.get());
  for (const ComPtr<ISource>& s : later) ConnectSource(s.get());
  return result;
}

bool TCustomSink::IsInput(ISource* source, bool onlyDirect) { return IsSourceInputOf(source, this, onlyDirect); }

TColor TCustomSink::GetInputColor(int32_t index) {
  ComPtr<ISource> source = GetSource(index);
  return source ? source->GetColor() : -1;
}

QString TCustomSink::GetSourcesName(int32_t nDepth, TNameFlags options) {
  if (FSources.empty()) return QString();
  QStringList names;
  // Stripped here too, since this method can be called without going through GetName.
  for (const ComPtr<ISource>& s : FSources) names << s->GetName(nDepth, TNameFlags(options & ~nfNoPrefix));
  return "( " + names.join(", ") + " )";
}

QString TCustomSink::GetName(int32_t nDepth, TNameFlags options) {
  QString name = TCustomSignal::GetName(nDepth, options);
  // An alias stands for the whole chain, so no sources follow it. Depth 1 adds the sources' own
  // names, which are asked for with depth 0; a negative depth is passed on unchanged and so never
  // runs out.
  if (nDepth == 0 || ((options & nfAliasIfAvailable) && !GetAlias().isEmpty())) return name;
  return name + GetSourcesName(nDepth > 0 ? nDepth - 1 : nDepth, TNameFlags(options & ~(nfNoPrefix | nfPostFix)));
}

void TCustomSink::HideNotify() {
  ComPtr<IInterface> keepAlive(OwnUnknown());
  TCustomSignal::HideNotify();
  DisconnectSources();
  ClearInputs();
}

void TCustomSink::SourcesStateChanged(const std::function<void(TCustomSink*)>& event) {
  InterfaceItems()->SetEnabled("DisconnectAllSources", !FSources.empty());
  InterfaceItems()->SetEnabled("DisconnectSourcesDialog", FSources.size() > 1);
  Changed(change::SinkSources);
  if (event) event(this);
  SourcesChangedEvent.Fire(this);
}

void TCustomSink::ExchangeSources(int32_t a, int32_t b) {
  if (a == b || a < 0 || b < 0 || a >= GetSourceCount() || b >= GetSourceCount()) return;
  std::swap(FSources[size_t(a)], FSources[size_t(b)]);
  // The null event means that no connect or disconnect callback runs, only the change notice and
  // SourcesChangedEvent.
  SourcesStateChanged(nullptr);
}

void TCustomSink::SourceConnected() { SourcesStateChanged(OnConnectSource); }

void TCustomSink::DisconnectingSource(int32_t index) {
  if (OnDisconnectingSource) OnDisconnectingSource(this, index);
}

void TCustomSink::SourceDisconnected() {
  SourcesStateChanged(OnDisconnectedSource);
  // Comes after the listeners were told. It relies on the reference that DisconnectSourceByIndex
  // holds.
  if (FDeleteOnNoSources && FSources.empty()) Delete();
}

void TCustomSink::DoSourceChanged(void*, IInterface* source, uint32_t changes) {
  // However many changes the SourceChanged hook reports, they leave this sink as one notice.
  HoldChanges(false);
  struct TRelease {
    TCustomSink* s;
    ~TRelease() { s->ReleaseChanges(); }
  } release{this};
  SourceChanged(QueryAs<ISource>(source).get(), changes);
}

void TCustomSink::AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) {
  // Replays the sources' properties so that what descendants derive from them fits the loaded
  // state. The list is copied because handlers may alter it, and the base call comes last because
  // it ends the hold that gathers the resulting changes.
  for (const ComPtr<ISource>& s : std::vector<ComPtr<ISource>>(FSources))
    FEventSink->PretendChanges(s.get(), change::AllButData);
  TCustomSignal::AfterLoadFromIFFStream(AIFF, AChunk, dwOptions, Result);
}

uint32_t TCustomSink::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSignal::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  FDeleteOnNoSources = TIFFHelper(AIFF, AChunk).ReadWordBool("DNSO", false);
  return result;
}

uint32_t TCustomSink::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSignal::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper(AIFF, AChunk).WriteWordBool("DNSO", FDeleteOnNoSources);
  return result;
}
