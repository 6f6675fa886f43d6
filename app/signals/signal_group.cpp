/*
 * Saves and reloads a group of signal objects and keeps its input and output lists in step with
 * its members. Saving writes member positions, inputs, outputs and connections, then the members
 * themselves. Loading has to create the members first, because connections, inputs and outputs are
 * stored as positions and can only be resolved against live members. A mapping built during
 * creation translates stored positions when some members could not be created. The concrete group
 * adds a removal hook that drops whatever a departing member contributed to the two lists.
 */
#include "signals/signal_group.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "signals/connection_list.h"
#include "signals/signal_registry.h"

#include <vector>

namespace {

// Added to the save options of members for which IsEntry is false.
constexpr uint32_t kFedFromInside = 0x2000;

// Nested chunks of other types are not treated as members when loading.
bool IsMemberContainerType(const TFourChars& type) {
  return type == TFourChars("SRC ") || type == TFourChars("SINK") || type == TFourChars("MIMO") ||
         type == TFourChars("MSMO");
}

// The chunk is a 32-bit count followed by 8 bytes per entry, so two entries take 20 bytes. An
// empty list removes the chunk, so that no older list stays behind.
void WriteIndexList(TIFFHelper& h, const TFourChars& id, const std::vector<TObjectIndices>& entries) {
  if (entries.empty()) {
    h.Remove(id);
    return;
  }
  QByteArray data;
  const int32_t count = int32_t(entries.size());
  data.append(reinterpret_cast<const char*>(&count), 4);
  data.append(reinterpret_cast<const char*>(entries.data()), qsizetype(entries.size() * 8));
  h.Write(id, data.constData(), uint32_t(data.size()));
}

// The stored positions of a list; entries beyond what the chunk holds are not read.
std::vector<TObjectIndices> ReadIndexList(TIFFHelper& h, const TFourChars& id) {
  const uint32_t size = h.GetSize(id);
  if (size < 4) return {};
  QByteArray data(qsizetype(size), 0);
  h.Read(id, data.data(), size);
  int32_t count = 0;
  std::memcpy(&count, data.constData(), 4);
  // The stored count is limited to the whole entries present: a 20-byte chunk holds (20 - 4) / 8 =
  // 2, so a count of 5 reads 2 and a negative count reads none.
  const int64_t available = (int64_t(size) - 4) / 8;
  std::vector<TObjectIndices> entries(size_t(std::clamp<int64_t>(count, 0, available)));
  if (!entries.empty()) std::memcpy(entries.data(), data.constData() + 4, entries.size() * 8);
  return entries;
}

}  // namespace

TCustomMSMO::TCustomMSMO(IInterface* controller)
    : TCustomSignal(controller),
      FSinks(new TObjectReferences(true), FreeReferences),
      FOutputs(new TObjectReferences(true), FreeReferences),
      FSubObjects(new TObjectReferences(true), FreeReferences) {}

// For a TCustomSignalGroup the lists are already empty here, because its own destructor clears
// them while the object captured by the removal hook is still whole.
TCustomMSMO::~TCustomMSMO() { Clear(); }

bool TCustomMSMO::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IMSMO::IID) return Provide<IMSMO>(this, obj);
  if (iid == ISinkContainer::IID) return Provide<ISinkContainer>(this, obj);
  if (iid == ISourceContainer::IID) return Provide<ISourceContainer>(this, obj);
  return TCustomSignal::GetOwnInterface(iid, obj);
}

// Inputs and outputs go before the members, so a removal hook run for a member finds nothing left
// to drop from them.
void TCustomMSMO::Clear() {
  FSinks->Clear();
  FOutputs->Clear();
  FSubObjects->Clear();
}

ComPtr<ISink> TCustomMSMO::GetSink(int32_t index) { return QueryAs<ISink>(FSinks->Sources(index)); }
ComPtr<ISource> TCustomMSMO::GetOutput(int32_t index) { return QueryAs<ISource>(FOutputs->Sources(index)); }
ComPtr<IInterface> TCustomMSMO::GetSubObject(int32_t index) { return ComPtr<IInterface>(FSubObjects->Sources(index)); }
// The lists are searched by IInterface pointer, so a pointer to another interface of the object
// has to be queried for it first.
int32_t TCustomMSMO::IndexOfSink(ISink* sink) { return FSinks->IndexOf(QueryAs<IInterface>(sink).get()); }
int32_t TCustomMSMO::IndexOfOutput(ISource* output) { return FOutputs->IndexOf(QueryAs<IInterface>(output).get()); }
int32_t TCustomMSMO::IndexOfSubObject(IInterface* object) {
  return object ? FSubObjects->IndexOf(QueryAs<IInterface>(object).get()) : -1;
}

ComPtr<ISignal> TCustomMSMO::DoCreateSignalFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  return OnCreateSignalFromIFFStream ? OnCreateSignalFromIFFStream(this, AIFF, AChunk, dwOptions) : nullptr;
}

// An entry is fed from outside: a sink (or sink container with sinks) without any source, or
// with a source that is neither a member nor contained in one.
bool TCustomMSMO::IsEntry(IInterface* member) {
  std::vector<ComPtr<ISink>> sinks;
  // A member that is itself a sink is judged by its own sources alone. One that offers no sinks at
  // all, such as a pure source, ends up as no entry.
  if (ComPtr<ISink> sink = QueryAs<ISink>(member)) {
    sinks.push_back(sink);
  } else if (ComPtr<ISinkContainer> container = QueryAs<ISinkContainer>(member)) {
    for (int32_t j = 0; j < container->GetSinkCount(); ++j) sinks.push_back(container->GetSink(j));
  }
  for (const ComPtr<ISink>& sink : sinks) {
    if (sink->GetSourceCount() == 0) return true;
    for (int32_t i = 0; i < sink->GetSourceCount(); ++i) {
      ComPtr<ISource> source = sink->GetSource(i);
      ComPtr<IInterface> holder = source->GetContainer();
      // One outside source is enough, even if the others are members. A source that is not a
      // member still counts as inside when its container is one, as with an output of a member
      // block.
      if (IndexOfSubObject(source.get()) < 0 && (!holder || IndexOfSubObject(holder.get()) < 0)) return true;
    }
  }
  return false;
}

uint32_t TCustomMSMO::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // An embedded group leaves out the base class data and returns 0, but still writes its members
  // and wiring.
  const uint32_t result = FEmbedded ? 0 : TCustomSignal::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  // Positions count all members, while only those that are signals are listed and saved: with
  // signals at 0 and 2 and a plain container at 1, the list is 0, 2.
  std::vector<int32_t> signalMembers;
  for (int32_t i = 0; i < GetSubObjectCount(); ++i)
    if (QueryAs<ISignal>(FSubObjects->Sources(i))) signalMembers.push_back(i);
  QByteArray sidx;
  const int32_t count = int32_t(signalMembers.size());
  sidx.append(reinterpret_cast<const char*>(&count), 4);
  sidx.append(reinterpret_cast<const char*>(signalMembers.data()), qsizetype(signalMembers.size() * 4));
  h.Write("SIDX", sidx.constData(), uint32_t(sidx.size()));

  std::vector<TObjectIndices> inputs, outputs;
  for (int32_t i = 0; i < GetSinkCount(); ++i) inputs.push_back(IndicesOfSink(this, GetSink(i).get()));
  for (int32_t i = 0; i < GetOutputCount(); ++i) outputs.push_back(IndicesOfSource(this, GetOutput(i).get()));
  WriteIndexList(h, "RIDX", inputs);
  WriteIndexList(h, "TIDX", outputs);
  TMSMOConnectionList::CreateFromMSMO(this).SaveToIFFStream(*AIFF, AChunk, true);

  for (int32_t i : signalMembers) {
    ComPtr<ISignal> member = QueryAs<ISignal>(FSubObjects->Sources(i));
    PChunkItem chunk = AChunk;
    bool parent = true;
    member->SaveToIFFStream(AIFF, chunk, parent, IsEntry(member.get()) ? dwOptions : dwOptions | kFedFromInside);
  }
  return result;
}

uint32_t TCustomMSMO::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // Loading replaces the content, so members from before cannot shift the positions resolved
  // below.
  Clear();
  const uint32_t result = TCustomSignal::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  std::unique_ptr<TCustomConnectionList> connections;
  // Read now but applied only after the member loop, since the connections refer to members that
  // do not exist yet.
  if (PChunkItem clst = AIFF->FindChunkIn(AChunk, {TFourChars("CLST")})) {
    connections = std::make_unique<TCustomConnectionList>();
    connections->LoadFromIFFStream(*AIFF, clst);
  }
  TObjectIndicesLoadToLive mapping;
  for (int32_t i = 0; i < AIFF->GetChildCount(AChunk); ++i) {
    PChunkItem child = AIFF->GetChunk(AChunk, i);
    if (!child || child->sID != iffid::RIFF || !IsMemberContainerType(child->sTypeID)) continue;
    // The registry is asked first; the group's own handler gets only the chunks it yields no
    // signal for.
    ComPtr<ISignal> member = AvailableSignals().CreateSignalFromIFFStream(AIFF, child, 0);
    if (!member) member = DoCreateSignalFromIFFStream(AIFF, child, 0);
    // Failures are recorded too, which keeps stored positions aligned: if the second of three
    // members fails, the stored third one is live member 1.
    mapping.Add(bool(member));
    if (member) Add(member.get());
  }
  if (connections) MSMOConnectionListApply(this, *connections, mapping);
  // Positions that resolve to no live sink are skipped.
  for (const TObjectIndices& at : ReadIndexList(h, "RIDX"))
    if (ComPtr<ISink> sink = SinkFromIndices(at, this, mapping)) AddInput(sink.get());
  if (h.Contains("TIDX")) {
    for (const TObjectIndices& at : ReadIndexList(h, "TIDX"))
      if (ComPtr<ISource> source = SourceFromIndices(at, this, mapping)) AddOutput(source.get());
    // Reported once after the whole list, and only when the chunk exists.
    Changed(change::Outputs);
  }
  return result;
}

TCustomSignalGroup::TCustomSignalGroup(IInterface* controller) : TCustomMSMO(controller) {
  FSubObjects->OnObjectRemoved = [this](TObjectReferences*, IInterface* object, int32_t index) {
    ObjectRemoved(object, index);
  };
}

void TCustomSignalGroup::ObjectRemoved(IInterface* object, int32_t) {
  HoldChanges(false);
  // The destructor ends the hold on every way out of the method, including an exception.
  struct TRelease {
    TCustomSignalGroup* g;
    ~TRelease() { g->ReleaseChanges(); }
  } release{this};
  // The container is reset only while it is still this group, so a member already placed in
  // another one keeps its new container.
  if (ComPtr<ISignal> signal = QueryAs<ISignal>(object))
    if (signal->GetContainer().get() == OwnUnknown()) signal->SetContainer(nullptr);
  const auto removeOutput = [this](ISource* output) {
    // A change is reported only if the source really was an output of the group; removing inputs
    // reports none here.
    if (output && FOutputs->Remove(QueryAs<IInterface>(output).get())) Changed(change::Outputs);
  };
  const auto removeInput = [this](ISink* input) {
    if (input) FSinks->Remove(QueryAs<IInterface>(input).get());
  };
  const auto removeOutputsOf = [&](ISourceContainer* c) {
    for (int32_t i = 0; i < c->GetOutputCount(); ++i) removeOutput(c->GetOutput(i).get());
  };
  const auto removeInputsOf = [&](ISinkContainer* c) {
    for (int32_t i = 0; i < c->GetSinkCount(); ++i) removeInput(c->GetSink(i).get());
  };
  // The order of the tests matters because an object can answer to several interfaces and only the
  // first match is handled. An IMIMO is also a sink, so testing ISink earlier would remove its
  // input and leave its outputs in the group.
  if (ComPtr<IMSMO> msmo = QueryAs<IMSMO>(object)) {
    removeInputsOf(msmo.get());
    removeOutputsOf(msmo.get());
  } else if (ComPtr<ISource> source = QueryAs<ISource>(object)) {
    removeOutput(source.get());
  } else if (ComPtr<IMIMO> mimo = QueryAs<IMIMO>(object)) {
    removeInput(mimo.get());
    removeOutputsOf(mimo.get());
  } else if (ComPtr<ISink> sink = QueryAs<ISink>(object)) {
    removeInput(sink.get());
  } else if (ComPtr<ISourceContainer> outputs = QueryAs<ISourceContainer>(object)) {
    removeOutputsOf(outputs.get());
  } else if (ComPtr<ISinkContainer> inputs = QueryAs<ISinkContainer>(object)) {
    removeInputsOf(inputs.get());
  }
}
