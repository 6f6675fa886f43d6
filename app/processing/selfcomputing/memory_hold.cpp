#include "processing/selfcomputing/memory_hold.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/objects/numeric_helpers.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "objectmodel/items/ui_categories.h"
#include "processing/processing_block_constants.h"
#include "processing/selfcomputing/classic_block.h"
#include "signals/active_signals.h"
#include "signals/outputs.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstring>

namespace {
constexpr int32_t kMemoryHoldHelpContext = 1462, kMemoryHoldImageIndex = 308;
constexpr uint32_t kAllTypes = 0x1FFFFF;
}  // namespace

TCustomMemHold::TCustomMemHold(IInterface*, int32_t numPorts)
    : TCustomMIMO(nullptr),
      FNumPorts(numPorts),
      FData(size_t(numPorts)),
      FEmpty(size_t(numPorts), true),
      FChanges(size_t(numPorts), 0) {
  FMode = mmOneToOne;
  EventSink().SetWaitOnAll(false);
  SetNameID(KXID_MEMORY_HOLD);
  SetDescriptionID(KXID_MEMORY_HOLD_DESCRIPTION);
  SetHelpContext(kMemoryHoldHelpContext);
  FImageIndex = kMemoryHoldImageIndex;
  SetSupportedDataTypesSI(kAllTypes);
  for (int32_t i = 0; i < numPorts; ++i) AddOutput(0);
}

const TPublishedClass* TCustomMemHold::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TCustomMemHold;
    TPublishedClass c(QStringLiteral("TCustomMemHold"), TCustomMIMO::PublishedClass());
    c.Publish<T>().Method("Sample", &T::Sample);
    return c;
  }();
  return &cls;
}

void TCustomMemHold::CreateObjects() {
  TCustomMIMO::CreateObjects();
  InterfaceItems()->RegisterInterfaceItem(this, "Sample", KXID_COPY_OBJECTS, kUICategorySettings);
  InterfaceItems()->SetEnabled("Sample", false);
}

// ---- held data ----

int64_t TCustomMemHold::GetOutputDataSize(TCustomOutput* output) {
  const int32_t port = IndexOfOutput(output);
  if (FElementSize <= 0 || port < 0) return 0;
  return int64_t(FData[size_t(port)].size()) / FElementSize;
}

bool TCustomMemHold::SetOutputDataSize(TCustomOutput* output, int64_t size) {
  const int32_t port = IndexOfOutput(output);
  if (FElementSize <= 0 || port < 0 || size < 0) return false;
  // A port stored with another type than the first one (a damaged record) would write its
  // samples past the buffer: it holds nothing.
  const int32_t own = DataTypeSize(output->GetDataTypeSI());
  if (own != 0 && own != FElementSize) return false;
  if (size != GetOutputDataSize(output)) {
    FData[size_t(port)].resize(size_t(size) * size_t(FElementSize));
    GetOutputObj(0)->Changed(change::DataSize);
    Changed(change::DataSize);
  }
  return true;
}

void* TCustomMemHold::GetOutputDataPointer(TCustomOutput* output) {
  const int32_t port = IndexOfOutput(output);
  if (port < 0 || FData[size_t(port)].empty()) return nullptr;
  return FData[size_t(port)].data();
}

void TCustomMemHold::Sample() {
  if (GetSourceCount() < FNumPorts) return;
  ComPtr<IInterface> keepAlive(OwnUnknown());
  for (int32_t i = 0; i < GetOutputCount(); ++i) GetOutputObj(i)->HoldChanges(false);
  const auto release = qScopeGuard([this] {
    for (int32_t i = 0; i < GetOutputCount(); ++i) GetOutputObj(i)->ReleaseChanges();
  });
  for (int32_t i = 0; i < FNumPorts; ++i) {
    ComPtr<ISource> source = GetSource(i);
    TCustomMIMO::SourceChanged(source.get(), FChanges[size_t(i)]);
    if ((FChanges[size_t(i)] & change::NewData) && source->GetDataSize() > 0) {
      std::vector<uint8_t>& held = FData[size_t(i)];
      const auto* samples = static_cast<const uint8_t*>(SourceDataPointer(source.get()));
      const int64_t available = source->GetDataSize() * int64_t(DataTypeSize(source->GetDataTypeSI()));
      const size_t bytes = std::min<size_t>(held.size(), size_t(std::max<int64_t>(available, 0)));
      if (samples && bytes > 0) std::memcpy(held.data(), samples, bytes);
      FEmpty[size_t(i)] = false;
    }
    FChanges[size_t(i)] = 0;
  }
}

void TCustomMemHold::MarkEmpty() { std::fill(FEmpty.begin(), FEmpty.end(), true); }

ComPtr<ISignal> TCustomMemHold::Clone(bool withData) {
  ComPtr<ISignal> clone = TCustomMIMO::Clone(withData);
  if (!withData)
    if (auto* hold = dynamic_cast<TCustomMemHold*>(clone.get())) hold->MarkEmpty();
  return clone;
}

// ---- sources ----

void TCustomMemHold::SourceConnected() {
  ComPtr<ISource> first = GetSource(0);
  if (GetSourceCount() == 1) {
    uint32_t types = first->GetDataTypeSI() & GetSupportedDataTypesSI() & 0x7FFFFFFF;
    FElementSize = DataTypeSize(types);
    if (FElementSize <= 0) {
      const int32_t lowest = LowestSetBit(types);
      types = lowest >= 0 ? uint32_t(1) << lowest : 0;
      FElementSize = DataTypeSize(types);
    }
    SetSupportedDataTypesSI(types);
    for (int32_t i = 0; i < GetOutputCount(); ++i) GetOutputObj(i)->SetDataTypeSI(types);
    FDomain = first->GetDomain();
    GetOutputObj(0)->SetDomain(FDomain);
  }
  EventSink().PretendChanges(GetSource(GetSourceCount() - 1).get(), kAllButContinuation);
  InterfaceItems()->SetEnabled("Sample", GetSourceCount() == FNumPorts);
  TCustomMIMO::SourceConnected();
}

void TCustomMemHold::SourceDisconnected() {
  SetSupportedDataTypesSI(kAllTypes);
  InterfaceItems()->SetEnabled("Sample", GetSourceCount() == FNumPorts);
  TCustomMIMO::SourceDisconnected();
}

void TCustomMemHold::UpdateSampleItem() {
  TKxInterfaceItemObject* item = InterfaceItems()->InterfaceItemObjectOf("Sample");
  if (!item || GetSourceCount() == 0) return;
  const TNameFlags options = TNameFlags(nfAliasIfAvailable | nfShort);
  QString text = UIString(KXID_COPY_OBJECTS) + " " + GetSource(0)->GetName(0, options);
  if (GetSourceCount() > 1) text += " " + UIString(KXID_VERSUS) + " " + GetSource(1)->GetName(0, options);
  item->SetItemDisplayName(text);
}

void TCustomMemHold::SourceChanged(ISource* source, uint32_t changes) {
  const int32_t port = IndexOfSource(source);
  if (port < 0 || port >= FNumPorts) return;
  if (changes & change::General) UpdateSampleItem();
  uint32_t& collected = FChanges[size_t(port)];
  collected |= (changes & kAllButContinuation) | change::FinalPart;
  if (FEmpty[size_t(port)] && (collected & change::NewData)) {
    Sample();
    return;
  }
  TCustomMIMO::SourceChanged(source, collected & change::General);
  collected &= ~change::General;
}

bool TMemHoldPorts::Compatible(ISource* source) {
  return source->GetDomain() == dmTime && TCustomMIMO::Compatible(source);
}

TMemHoldPorts::TMemHoldPorts(IInterface* controller, int32_t numPorts) : TCustomMemHold(controller, numPorts) {
  SetMaxSourceCount(numPorts);
}

// ---- storage ----

uint32_t TCustomMemHold::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The outputs size their held data while they load: the element size must be known first.
  for (int32_t i = 0; i < AIFF->GetChildCount(AChunk); ++i) {
    PChunkItem child = AIFF->GetChunk(AChunk, i);
    if (!child || child->sID != iffid::RIFF || child->sTypeID != TFourChars("SRC ")) continue;
    TIFFHelper h(AIFF, child);
    if (h.GetSize("DATY") != 2) continue;
    FElementSize = DataTypeSize(VarTypeToDataType(h.ReadWord("DATY", 0)));
    break;
  }
  const uint32_t result = TCustomMIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  if (h.GetSize("COLR") >= 4) FSourceLineColor = h.ReadLongInt("COLR", FSourceLineColor);
  // Loaded data count as held data.
  std::fill(FEmpty.begin(), FEmpty.end(), false);
  return result;
}

uint32_t TCustomMemHold::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The held samples cannot be recomputed: they are always stored.
  const uint32_t result = TCustomMIMO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper(AIFF, AChunk).WriteLongInt("COLR", FSourceLineColor);
  return result;
}

void TIOMemHoldBase::Duplicate() {
  ComPtr<TIOMemHoldExtern> copy(NewObject<TIOMemHoldExtern>(nullptr));
  auto* memory = new TMemoryStream;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(memory, true, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  SaveToIFFStream(iff.get(), chunk, parent, 0);
  copy->LoadFromIFFStream(iff.get(), chunk, 0);
  ActiveSignals().Add(copy.get());
}
