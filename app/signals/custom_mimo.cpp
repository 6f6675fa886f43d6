/*
 * Relays what happens at a block's sources to the outputs it owns, and what happens at the outputs
 * back to the block. Source notifications pick the affected outputs by FMode: all of them, the one
 * at the source's position, or, in custom mode, mostly none. In the other direction, an output
 * that loses a sink calls back and may get the block disconnected or deleted. Outputs are raw
 * pointers released with Free, so several methods that set off callbacks work on a copy of the
 * list or keep a reference to the block.
 */
#include "signals/custom_mimo.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/text_ids.h"
#include "signals/outputs.h"

namespace {
// Runs on scope exit, also when an error passes through.
template <class F>
struct TFinally {
  F f;
  // f must not throw: a destructor is noexcept by default, so an escaping exception would end the
  // program.
  ~TFinally() { f(); }
};
// Deduces F from a lambda in braces, as the struct has no constructor to deduce it from.
template <class F>
TFinally(F) -> TFinally<F>;
}  // namespace

TCustomMIMO::TCustomMIMO(IInterface* controller) : TCustomSink(controller) {}

TCustomMIMO::~TCustomMIMO() {
  for (TCustomBaseOutput* output : FOutputs) output->Free();
}

bool TCustomMIMO::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IMIMO::IID) return Provide<IMIMO>(this, obj);
  if (iid == ISourceContainer::IID) return Provide<ISourceContainer>(this, obj);
  return TCustomSink::GetOwnInterface(iid, obj);
}

const TPublishedClass* TCustomMIMO::PublishedClass() const {
  // Built on the first call and shared by all instances. The qualified base call avoids virtual
  // dispatch, which would lead back into this unfinished initialization.
  static const TPublishedClass cls = [this] {
    TPublishedClass c(QStringLiteral("TCustomMIMO"), TCustomSink::PublishedClass());
    c.Publish<TCustomMIMO>().Method("DisconnectAllSinks", &TCustomMIMO::DisconnectAllSinks);
    return c;
  }();
  return &cls;
}

template <class F>
void TCustomMIMO::ForEachOutput(F&& f) const {
  // Walks a copy, so f may change FOutputs without invalidating the loop. The copied pointers hold
  // no references, so f must not free an output still to be visited.
  for (TCustomBaseOutput* output : std::vector<TCustomBaseOutput*>(FOutputs)) f(output);
}

void TCustomMIMO::InitObjects() {
  TCustomSink::InitObjects();
  ForEachOutput([](TCustomBaseOutput* o) { o->InitObjects(); });
}

void TCustomMIMO::ConnectEvents() {
  TCustomSink::ConnectEvents();
  ForEachOutput([](TCustomBaseOutput* o) { o->ConnectEvents(); });
}

// The output is ignored, so all outputs get the same time; 0 means that no source is connected.
double TCustomMIMO::GetOutputNewDateTime(TCustomOutput*) {
  ComPtr<ISource> first = GetSource(0);
  return first ? first->GetDateTime() : 0;
}

ComPtr<ISource> TCustomMIMO::GetOutput(int32_t index) {
  TCustomBaseOutput* output = GetOutputObj(index);
  return output ? ComPtr<ISource>(static_cast<ISource*>(output)) : nullptr;
}

TCustomBaseOutput* TCustomMIMO::GetOutputObj(int32_t index) const {
  return index >= 0 && index < int32_t(FOutputs.size()) ? FOutputs[size_t(index)] : nullptr;
}

int32_t TCustomMIMO::IndexOfOutput(ISource* output) {
  // The search compares ISource pointers, so the argument is first brought to that interface.
  ComPtr<ISource> wanted = QueryAs<ISource>(output);
  for (size_t i = 0; i < FOutputs.size(); ++i)
    if (static_cast<ISource*>(FOutputs[i]) == wanted.get()) return int32_t(i);
  return -1;
}

// Takes ownership of output. An index that is negative or not below the current count appends.
TCustomBaseOutput* TCustomMIMO::InsertOutput(TCustomBaseOutput* output, int32_t index) {
  output->OnDisconnectedSink = [this](TCustomSource*) { OutputSinkDisconnected(); };
  if (index < 0 || index >= GetOutputCount())
    FOutputs.push_back(output);
  else
    FOutputs.insert(FOutputs.begin() + index, output);
  output->FMIMO = this;
  output->SetName(TCustomSink::GetName());
  // The command to disconnect all sinks is offered from the second output on, and DeleteOutput
  // withdraws it when the count falls back to one.
  if (GetOutputCount() == 1) {
    InterfaceItems()->UnRegisterInterfaceItem("DisconnectAllSinks");
  } else if (GetOutputCount() == 2) {
    InterfaceItems()->RegisterInterfaceItem(this, "DisconnectAllSinks", KXID_DISCONNECT_ALL_SINKS, 2400);
    // The other output is no longer the only one: its name changes.
    FOutputs[FOutputs[0] == output ? 1 : 0]->Changed(change::General);
  }
  if (FIsOutputCountVariable) output->InterfaceItems()->RegisterInterfaceItem(output, "Delete", KXID_DELETE, 1300);
  Changed(change::Outputs);
  return output;
}

TCustomOutput* TCustomMIMO::AddOutput(uint32_t dataTypeSI, int32_t index) {
  auto* output = NewObject<TCustomOutput>(this);
  // The type is set before the insertion, so whoever reacts to the change notice already finds it.
  output->SetDataTypeSI(dataTypeSI);
  InsertOutput(output, index);
  return output;
}

void TCustomMIMO::DeleteOutput(int32_t index) {
  // A bad index throws here, before anything has changed; a negative one becomes a huge size_t and
  // throws too.
  TCustomBaseOutput* output = FOutputs.at(size_t(index));
  // The output is still in the list while it announces its going, so its index can be found. It is
  // erased before Free, so the list never holds a freed pointer.
  output->HideNotify();
  FOutputs.erase(FOutputs.begin() + index);
  output->Free();
  if (GetOutputCount() == 1) {
    InterfaceItems()->UnRegisterInterfaceItem("DisconnectAllSinks");
    // The remaining output may now go by the block's name alone, so its name has to be refreshed.
    FOutputs[0]->Changed(change::General);
  }
  Changed(change::Outputs);
}

void TCustomMIMO::OutputSinkDisconnected() {
  if (!FDisconnectOnNoSink && !FDeleteOnNoSink) return;
  // A single remaining sink on any output keeps the block as it is.
  for (TCustomBaseOutput* output : FOutputs)
    if (output->GetSinkCount() > 0) return;
  if (FDisconnectOnNoSink) DisconnectSources();
  // Deletion comes last, as disconnecting the sources still needs the block.
  if (FDeleteOnNoSink) Delete();
}

uint32_t TCustomMIMO::DisconnectSinks() {
  // Losing the last sink can lead through OutputSinkDisconnected to Delete, so the block holds
  // itself until the loop is done.
  ComPtr<IInterface> keepAlive(OwnUnknown());
  for (auto it = FOutputs.rbegin(); it != FOutputs.rend(); ++it) (*it)->Changing();
  // Each output is fetched anew by index, because callbacks may shorten the list; an index that no
  // longer exists gives null and is skipped.
  for (int32_t i = GetOutputCount() - 1; i >= 0; --i)
    if (TCustomBaseOutput* output = GetOutputObj(i))
      if (const uint32_t result = output->DisconnectSinks(); result != connect_result::Done) return result;
  return connect_result::Done;
}

void TCustomMIMO::HideNotify() {
  ComPtr<IInterface> keepAlive(OwnUnknown());
  const std::vector<TCustomBaseOutput*> outputs = FOutputs;
  for (TCustomBaseOutput* o : outputs) o->HoldChanges(false);
  // Declared after outputs and keepAlive, so it runs before either is destroyed.
  TFinally release{[&] {
    for (TCustomBaseOutput* o : outputs) o->ReleaseChanges();
  }};
  TCustomSink::HideNotify();
  for (TCustomBaseOutput* o : outputs) o->HideNotify();
}

void TCustomMIMO::Changed(uint32_t changes) {
  TCustomSink::Changed(changes);
  // Output names are built from the block's name, so a general change is theirs as well; other
  // kinds are not passed on here.
  if (changes & change::General) ForEachOutput([](TCustomBaseOutput* o) { o->Changed(change::General); });
}

void TCustomMIMO::SetAlias(const QString& value) {
  const QString old = GetAlias();
  TCustomSink::SetAlias(value);
  // The alias is read back rather than taken from value, so the output gets what the base actually
  // stored. With several outputs it is not copied.
  if (old != GetAlias() && GetOutputCount() == 1) FOutputs[0]->SetAlias(GetAlias());
}

void TCustomMIMO::SourceConnected() {
  if (FCopyDataDistribution) {
    // With several sources feeding all outputs there is no single distribution to copy, so only a
    // sole source passes its own on.
    if (FMode == mmAllToAll && GetSourceCount() == 1) {
      const int32_t distribution = GetSource(0)->GetDataDistribution();
      ForEachOutput([&](TCustomBaseOutput* o) { o->SetDataDistribution(distribution); });
    } else if (FMode == mmOneToOne && GetOutputCount() >= GetSourceCount() && GetSourceCount() > 0) {
      // The newest source is taken to be the last. With 3 sources and 4 outputs, last is 2 and
      // output 2 takes the distribution of source 2; with more sources than outputs nothing is
      // copied.
      const int32_t last = GetSourceCount() - 1;
      FOutputs[size_t(last)]->SetDataDistribution(GetSource(last)->GetDataDistribution());
    }
  }
  ForEachOutput([](TCustomBaseOutput* o) { o->Changed(change::General); });
  TCustomSink::SourceConnected();
}

void TCustomMIMO::SourceDisconnected() {
  ComPtr<IInterface> keepAlive(OwnUnknown());
  // Replacing the only source can bring the count to zero for a moment; the flag keeps the sinks
  // connected through that.
  if (FDisconnectOnNoSources && GetSourceCount() == 0 && !FReconnecting) DisconnectSinks();
  ForEachOutput([](TCustomBaseOutput* o) { o->Changed(change::General); });
  TCustomSink::SourceDisconnected();
}

uint32_t TCustomMIMO::ReconnectSource(int32_t index, ISource* source) {
  FReconnecting = true;
  // Clears the flag on an exception too; left set, it would keep later disconnections from
  // reaching the sinks.
  TFinally clear{[this] { FReconnecting = false; }};
  return TCustomSink::ReconnectSource(index, source);
}

bool TCustomMIMO::Compatible(ISource* source) {
  if (!TCustomSink::Compatible(source)) return false;
  // Feeding the block from one of its own outputs would be the shortest loop.
  if (IndexOfOutput(source) >= 0) return false;
  // An output of another block: refuse what would close a loop through that block.
  if (ComPtr<ISink> block = QueryAs<ISink>(source)) {
    // If an output of this block is already an input there, connecting back would close the
    // circle.
    for (TCustomBaseOutput* output : FOutputs)
      if (block->IsInput(output, false)) return false;
    if (block->IsInput(source, false)) return false;
  }
  return true;
}

void TCustomMIMO::SourceChanging(void*, IInterface* source) {
  if (FMode == mmAllToAll) {
    ForEachOutput([](TCustomBaseOutput* o) { o->Changing(); });
  } else if (FMode == mmOneToOne) {
    // Source i belongs to output i; a source beyond the last output finds null and announces
    // nothing.
    if (TCustomBaseOutput* output = GetOutputObj(IndexOfSource(QueryAs<ISource>(source).get()))) output->Changing();
  }
}

// Unlike SourceChanging, this reaches the outputs in every mode, custom included.
void TCustomMIMO::SourcesChanging(void*) {
  ForEachOutput([](TCustomBaseOutput* o) { o->Changing(); });
}

void TCustomMIMO::DoSourceChanged(void* sender, IInterface* source, uint32_t changes) {
  // Returns before the base is called, so in custom mode the base handling does not run either.
  // The same holds for a one-to-one source without an output.
  if (FMode == mmCustom) return;
  std::vector<TCustomBaseOutput*> held;
  if (FMode == mmAllToAll) {
    held = FOutputs;
  } else if (TCustomBaseOutput* output = GetOutputObj(IndexOfSource(QueryAs<ISource>(source).get()))) {
    held.push_back(output);
  } else {
    return;
  }
  const bool fireChanging = FMode == mmAllToAll && held.size() > 1;
  for (TCustomBaseOutput* o : held) o->HoldChanges(fireChanging);
  // The affected outputs stay held during the base call and are released even if it throws, since
  // an output left held would keep its changes back.
  TFinally release{[&] {
    for (TCustomBaseOutput* o : held) o->ReleaseChanges();
  }};
  TCustomSink::DoSourceChanged(sender, source, changes);
}

void TCustomMIMO::SourceChanged(ISource* source, uint32_t changes) {
  TCustomSink::SourceChanged(source, changes);
  if (FMode == mmAllToAll) {
    if (changes & change::NewData) {
      // All sources contribute to all outputs, so their kinds are joined bit by bit: sources
      // answering 1 and 4 give 5. One-to-one outputs take only their own source's kind.
      uint32_t kinds = 0;
      for (int32_t i = 0; i < GetSourceCount(); ++i) kinds |= GetSource(i)->GetDataProtectionKind();
      ForEachOutput([&](TCustomBaseOutput* o) { o->SetDataProtectionKind(kinds); });
    }
    ForEachOutput([&](TCustomBaseOutput* o) { o->ChangeSourceProperties(source, changes); });
  } else if (FMode == mmOneToOne) {
    if (TCustomBaseOutput* output = GetOutputObj(IndexOfSource(source))) {
      if (changes & change::NewData) output->SetDataProtectionKind(source->GetDataProtectionKind());
      output->ChangeSourceProperties(source, changes);
    }
  }
}

QString TCustomMIMO::GetSourcesNameOf(ISource* output, int32_t nDepth, TNameFlags options) {
  // GetSourcesName passes a null output and so gets the base's text for the sources. Only
  // one-to-one mode narrows it to the paired source, and an output without a partner gets an empty
  // string.
  if (!output || FMode != mmOneToOne) return TCustomSink::GetSourcesName(nDepth, options);
  const int32_t n = std::min(GetSourceCount(), GetOutputCount());
  const int32_t index = IndexOfOutput(output);
  if (index < 0 || index >= n) return QString();
  return "( " + GetSource(index)->GetName(nDepth, TNameFlags(options & ~nfNoPrefix)) + " )";
}

// The cases go from the shortest name to the longest: the source's name for a transparent block,
// the block's name for a sole output, the block with its paired source, and last the block's name,
// a dot and the output's own name or number.
QString TCustomMIMO::GetOutputName(ISource* output, int32_t nDepth, TNameFlags options) {
  const int32_t index = IndexOfOutput(output);
  if (FIsNameTransparent && (FMode == mmOneToOne || GetOutputCount() == 1) && index >= 0 &&
      index < std::min(GetSourceCount(), GetOutputCount()))
    return GetSource(index)->GetName(nDepth, options);
  if (GetOutputCount() == 1 && !GetHaveOutputsOwnName()) return GetName(nDepth, options);
  if (FMode == mmOneToOne)
    return TCustomSignal::GetName(0, options) +
           GetSourcesNameOf(output, nDepth, TNameFlags(options & ~(nfNoPrefix | nfPostFix)));
  QString name = GetName(nDepth, options) + ".";
  if (GetHaveOutputsOwnName()) {
    if (TCustomBaseOutput* own = GetOutputObj(index)) name += own->GetName(0, TNameFlags(options | nfNoPrefix));
  } else if (index >= 0) {
    // Numbers shown to the user start at 1, so the output at index 0 ends in ".1".
    name += QString::number(index + 1);
  }
  return name;
}

uint32_t TCustomMIMO::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  ComPtr<IInterface> keepAlive(OwnUnknown());
  // Holds every output while loading. The holds are dropped on return, before keepAlive lets go of
  // the block.
  std::vector<ComPtr<IInterface>> holds;
  for (TCustomBaseOutput* o : FOutputs)
    holds.emplace_back(static_cast<IInterface*>(NewObject<THoldSignal>(static_cast<ISignal*>(o), false)));
  return TCustomSink::LoadFromIFFStream(AIFF, AChunk, dwOptions);
}

uint32_t TCustomMIMO::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper(AIFF, AChunk).WriteWordBool("DNSI", FDeleteOnNoSink);
  for (TCustomBaseOutput* o : FOutputs) {
    // Set afresh in each round, so every output starts from the block's chunk even if the call
    // alters its arguments.
    PChunkItem chunk = AChunk;
    bool parent = true;
    o->SaveToIFFStream(AIFF, chunk, parent, dwOptions);
  }
  return result;
}

// Creates no outputs: the stored ones are matched by number to those already present, so a
// descendant must have added its outputs before this runs.
uint32_t TCustomMIMO::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  for (int32_t i = 0; i < AIFF->GetChildCount(AChunk); ++i) {
    PChunkItem child = AIFF->GetChunk(AChunk, i);
    if (!child || child->sID != iffid::RIFF || child->sTypeID != TFourChars("SRC ")) continue;
    TIFFHelper h(AIFF, child);
    // A nested source without a complete output number is passed over; a number that matches no
    // output is ignored below.
    if (h.GetSize("OUT#") < 4) continue;
    if (TCustomBaseOutput* output = GetOutputObj(h.ReadLongInt("OUT#", -1)))
      output->LoadFromIFFStream(AIFF, child, dwOptions);
  }
  // A missing entry turns the option off instead of keeping the current value.
  FDeleteOnNoSink = TIFFHelper(AIFF, AChunk).ReadWordBool("DNSI", false);
  return result;
}
