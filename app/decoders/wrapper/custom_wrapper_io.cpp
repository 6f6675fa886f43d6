/*
 * Relays data through an inner block that can be swapped while the outer connections stay. New
 * data on an own source is copied to the private source at the same index, which the inner block
 * reads; the inner block's outputs feed private sinks, which hand the data to the own outputs. The
 * pairing rests on equal positions in the lists, so sources and sinks are added and removed
 * together with what they stand for. Connecting an inner block first tears down the old one, then
 * sizes the outputs, wires both sides and announces the replacement.
 */
#include "decoders/wrapper/custom_wrapper_io.h"

#include "core/iff/iff_load_save.h"
#include "core/iff/iff_stream.h"
#include "core/objects/common_interfaces.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/item_list_object.h"
#include "signals/signal_registry.h"
#include "workers/bridges/data_outputs.h"

namespace {

// Data from a source of the newer kind; other sources contribute none.
void PassDataOf(ISource* ASource, TKXDataOutputBase* ATarget) {
  // A sink that was let go has a null output, so a late change ends here.
  if (!ATarget) return;
  if (const ComPtr<ISource2> source = QueryAs<ISource2>(ASource)) ATarget->SetNewData(source->GetData());
}

void SendHideNotify(IInterface* AObject) {
  if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(AObject)) hide->HideNotify();
}

constexpr uint32_t kWrapperPassedChanges = 0x18000000;  // settings and colour of the sources

}  // namespace

// Every change passes the source's data on, whatever its change bits say.
void TInternalOutputSink::SourceChanged(ISource* source, uint32_t changes) {
  TCustomSink::SourceChanged(source, changes);
  PassDataOf(source, FOutput);
}

TCustomWrapperIO::TCustomWrapperIO(IInterface* controller)
    : TCustomMIMO(controller),
      FOutputClass([](TCustomMIMO* owner) -> TCustomBaseOutput* { return NewObject<TKXDataOutputDual>(owner); }) {}

TCustomWrapperIO::~TCustomWrapperIO() { ReleaseInternalOutputSinks(); }

void TCustomWrapperIO::HideNotify() {
  ReleaseInternalOutputSinks();
  TCustomMIMO::HideNotify();
}

// The output pointer is cleared before the hide notification, so nothing the sink still receives
// can reach an output. The published outputs themselves are not removed here.
void TCustomWrapperIO::ReleaseInternalOutputSinks() {
  for (const ComPtr<TInternalOutputSink>& sink : FInternalOutputSinks) {
    sink->SetOutput(nullptr);
    SendHideNotify(static_cast<ISink*>(sink.get()));
  }
  FInternalOutputSinks.clear();
}

// Surplus outputs go from the highest index down, so the indices still to be deleted do not shift.
// Missing ones are counted by sinks: with 1 sink and ACount 3, k runs 2, 1 and two pairs are
// added.
void TCustomWrapperIO::SetOutputCount(int32_t ACount) {
  for (int32_t i = GetOutputCount() - 1; i >= ACount; --i) DeleteOutput(i);
  for (int32_t k = ACount - int32_t(FInternalOutputSinks.size()); k > 0; --k) {
    const ComPtr<TInternalOutputSink> sink(NewObject<TInternalOutputSink>(nullptr));
    FInternalOutputSinks.push_back(sink);
    TCustomBaseOutput* output = InsertOutput(FOutputClass(this), -1);
    sink->SetOutput(dynamic_cast<TKXDataOutputBase*>(output));
  }
}

void TCustomWrapperIO::DeleteOutput(int32_t index) {
  TCustomMIMO::DeleteOutput(index);
  if (index < 0 || index >= int32_t(FInternalOutputSinks.size())) return;
  // The local reference keeps the sink alive after the erase. Later sinks move down one place:
  // with three, deleting index 1 puts sink 2 at index 1.
  const ComPtr<TInternalOutputSink> sink = FInternalOutputSinks[size_t(index)];
  FInternalOutputSinks.erase(FInternalOutputSinks.begin() + index);
  sink->SetOutput(nullptr);
  SendHideNotify(static_cast<ISink*>(sink.get()));
}

void TCustomWrapperIO::SourceConnected() {
  TCustomMIMO::SourceConnected();
  AddInternalInputSource();
}

// Hands over the data the own source already holds, so the inner block need not wait for the next
// change.
void TCustomWrapperIO::AddInternalInputSource() {
  const ComPtr<TKXDataOutput> source(NewObject<TKXDataOutput>(nullptr));
  FInternalInputSources.push_back(source);
  PassDataOf(GetSource(int32_t(FInternalInputSources.size()) - 1).get(), source.get());
}

void TCustomWrapperIO::DisconnectingSource(int32_t index) {
  TCustomMIMO::DisconnectingSource(index);
  if (index < 0 || index >= int32_t(FInternalInputSources.size())) return;
  const ComPtr<TKXDataOutput> source = FInternalInputSources[size_t(index)];
  FInternalInputSources.erase(FInternalInputSources.begin() + index);
  source->DisconnectSinks();
}

// Only the masked bits reach the base class; new data takes the private source instead, and the
// inner block's result comes back through the sinks.
void TCustomWrapperIO::SourceChanged(ISource* source, uint32_t changes) {
  TCustomMIMO::SourceChanged(source, changes & kWrapperPassedChanges);
  if (!(changes & change::NewData)) return;
  for (int32_t i = 0; i < GetSourceCount() && i < int32_t(FInternalInputSources.size()); ++i)
    if (SameObject(GetSource(i).get(), source)) {
      PassDataOf(source, FInternalInputSources[size_t(i)].get());
      return;
    }
}

TCustomWrapperMIMO::TCustomWrapperMIMO(IInterface* controller)
    : TCustomWrapperIO(controller), FEventSink(std::make_unique<TSourceEventsSingleSink>()) {
  FEventSink->OnChangedEvent = [this](void*, IInterface* source, uint32_t changes) { WrappedChanged(source, changes); };
}

TCustomWrapperMIMO::~TCustomWrapperMIMO() { ReleaseWrapped(); }

void TCustomWrapperMIMO::HideNotify() {
  ConnectWrapped(nullptr);
  FEventSink.reset();
  TCustomWrapperIO::HideNotify();
}

// Events are disconnected first, so the teardown is not reported to WrappedChanged. FWrapped is
// already null when the old block is told to hide, and the local reference keeps that block alive
// until then.
void TCustomWrapperMIMO::ReleaseWrapped() {
  if (!FWrapped) return;
  if (FEventSink) FEventSink->Disconnect();
  for (const ComPtr<IKxInterfaceItem>& item : FWrappedInterfaceItems)
    InterfaceItems()->UnRegisterForwardInterfaceItem(item.get());
  FWrappedInterfaceItems.clear();
  const ComPtr<IMIMO> old = std::exchange(FWrapped, nullptr);
  SendHideNotify(old.get());
}

void TCustomWrapperMIMO::ConnectWrapped(const ComPtr<IMIMO>& AWrapped) {
  // Connecting the same block again changes nothing and sends no notification.
  if (SameObject(AWrapped.get(), FWrapped.get())) return;
  ReleaseWrapped();
  FWrapped = AWrapped;
  if (FWrapped) {
    SetMaxSourceCount(FWrapped->GetMaxSourceCount());
    SetOutputCount(FWrapped->GetOutputCount());
    for (const ComPtr<TKXDataOutput>& source : FInternalInputSources) FWrapped->ConnectSource(source.get());
    const int32_t linked = std::min(FWrapped->GetOutputCount(), InternalOutputSinkCount());
    for (int32_t i = 0; i < linked; ++i) FInternalOutputSinks[size_t(i)]->ConnectSource(FWrapped->GetOutput(i).get());
    if (const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(FWrapped.get())) {
      TKxInterfaceItemListObjectForward* own = InterfaceItems();
      for (int32_t i = 0; i < items->GetCount(); ++i) {
        const ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(i);
        // Names are compared before any inner item is registered, so the test sees only the items
        // already in the list.
        if (item && !own->InterfaceItemOf(item->GetItemName())) FWrappedInterfaceItems.push_back(item);
      }
      for (const ComPtr<IKxInterfaceItem>& item : FWrappedInterfaceItems) own->RegisterForwardInterfaceItem(item.get());
    }
    // Connected last, so changes caused by the wiring do not reach WrappedChanged.
    if (FEventSink) FEventSink->TryConnect(FWrapped.get());
  }
  Changed(kWrappedReplaced);
}

// Covers sources that arrive while an inner block is present; earlier ones are wired by
// ConnectWrapped.
void TCustomWrapperMIMO::AddInternalInputSource() {
  TCustomWrapperIO::AddInternalInputSource();
  if (FWrapped) FWrapped->ConnectSource(FInternalInputSources.back().get());
}

uint32_t TCustomWrapperMIMO::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWrapperIO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  if (const ComPtr<IIFFLoadSave> wrapped = QueryAs<IIFFLoadSave>(FWrapped.get())) {
    PChunkItem chunk = AChunk;
    bool parent = true;
    wrapped->SaveToIFFStream(AIFF, chunk, parent, dwOptions);
  }
  return result;
}

uint32_t TCustomWrapperMIMO::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomWrapperIO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  const PChunkItem container = AIFF->FindStdChunkIn(AChunk, {"RIFF", "MIMO"}, 1);
  // Without a container the current inner block stays; a container that yields no usable block
  // removes it.
  if (!container) return result;
  ComPtr<ISignal> created;
  try {
    created = AvailableSignals().CreateSignalFromIFFStream(AIFF, container, dwOptions);
  } catch (const Exception&) {
    created = nullptr;  // a damaged inner block loads as none
  }
  ConnectWrapped(QueryAs<IMIMO>(created.get()));
  return result;
}
