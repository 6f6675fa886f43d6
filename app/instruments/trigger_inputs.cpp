/*
 * Manages the separate trigger inputs of an instrument, each a trigger with an ID, a name and an
 * index. Reads and writes of an input's settings go to functions shared by all inputs, which
 * receive the input's index to tell them apart. The list creates the inputs, frees them, and
 * groups their changes. When saved, each input gets a container with its ID, and loading uses that
 * ID to find the input again.
 */
#include "instruments/trigger_inputs.h"

#include "core/iff/iff_helper.h"
#include "core/objects/exception.h"
#include "core/objects/numeric_helpers.h"
#include "instruments/trigger_texts.h"

namespace {

constexpr TSettingMask kCachable = 0xEFFDFFF, kCachableIndices = 0x1000000;

TTriggerInputSettings* MakeSettings(IInterface* controller, TPutFunction put, TGetFunction get, TGetSupports supports) {
  auto* settings = NewObject<TTriggerInputSettings>(controller, std::move(put), std::move(get), std::move(supports));
  settings->SetCachable(kCachable);
  settings->SetCachableIndices(kCachableIndices);
  return settings;
}

bool IsTriggerInputContainer(PChunkItem chunk) {
  return chunk && chunk->sID == iffid::RIFF && chunk->sTypeID == TFourChars("TINP");
}

}  // namespace

// The top byte may differ if one ID has 1 there and the other 0; the lower 24 bits must agree.
// 0x00300100 matches 0x01300100, but not 0x02300100.
bool TriggerIDMatches(uint32_t id, uint32_t stored) {
  return id == stored || ((id & 0xFFFFFF) == (stored & 0xFFFFFF) && ((id | stored) >> 24) == 1);
}

// ---- one input ----

TTriggerInput::TTriggerInput(IInterface* controller, TGetSupports nativeSupportsCurrent,
                             TGetSupports nativeSupportsNext, TPutFunctionIndex currentPut,
                             TGetFunctionIndex currentGet, TPutFunctionIndex nextPut, TGetFunctionIndex nextGet)
    : TTrigger(controller, std::move(nativeSupportsCurrent), std::move(nativeSupportsNext)),
      FSetTRCurrent(std::move(currentPut)),
      FSetTRNext(std::move(nextPut)),
      FGetTRCurrent(std::move(currentGet)),
      FGetTRNext(std::move(nextGet)) {
  // The functions capture this and read FIndex at each call, not now. That is why the list can set
  // the index after construction.
  FSettings[sgCur] = MakeSettings(
      controller, [this](TSettingIndex s, int64_t n) { return FSetTRCurrent(s, FIndex, n); },
      [this](TSettingIndex s, int64_t& n) { return FGetTRCurrent(s, FIndex, n); },
      [this](uint32_t options) { return NativeSupportsCurrent(options); });
  FSettings[sgNext] = MakeSettings(
      controller, [this](TSettingIndex s, int64_t n) { return FSetTRNext(s, FIndex, n); },
      [this](TSettingIndex s, int64_t& n) { return FGetTRNext(s, FIndex, n); },
      [this](uint32_t options) { return NativeSupportsNext(options); });
}

bool TTriggerInput::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ITriggerInput::IID) return Provide<ITriggerInput>(this, obj);
  return TTrigger::GetOwnInterface(iid, obj);
}

ComPtr<ITriggerInputSettings> TTriggerInput::GetTriggerSettings(TSettingsGroup level) {
  auto* settings = static_cast<TTriggerInputSettings*>(FSettings[level == sgCur ? sgCur : sgNext]);
  return ComPtr<ITriggerInputSettings>(static_cast<ITriggerInputSettings*>(settings));
}

// The text for the ID replaces any name given before, so a special name has to be set after the
// ID.
void TTriggerInput::SetID(uint32_t id) {
  FID = id;
  FName = TriggerInputIDToText(id, {}, false);
}

void TTriggerInput::Init() {
  TCachedSettings* next = Next();
  next->HoldChanges();
  next->Put(trigger_setting::Used, 0);
  int64_t kinds = 0;
  // Picks the lowest kind on offer: for kinds 0b0110 the lowest bit is 1, so Kind becomes 2. With
  // an empty or unreadable mask Kind stays as it is, as there is no lowest bit to take. The hold
  // around both writes lets them be reported together.
  if (next->Get(trigger_setting::Kinds, kinds) >= 0 && kinds != 0)
    next->Put(trigger_setting::Kind, int64_t(1) << LowestSetBit(uint64_t(kinds)));
  next->ReleaseChanges();
}

TSettingMask TTriggerInput::NativeSupportsCurrent(uint32_t options) {
  // The index plus one goes into the bits from 16 up, so that input index 0 (0x10000) differs from
  // options without an index. The base class adds the trigger kind.
  return TTrigger::NativeSupportsCurrent(options | (uint32_t(FIndex + 1) << 16));
}

TSettingMask TTriggerInput::NativeSupportsNext(uint32_t options) {
  return TTrigger::NativeSupportsNext(options | (uint32_t(FIndex + 1) << 16));
}

uint32_t TTriggerInput::SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& parentChunk, uint32_t dwOptions) {
  // AChunk is moved into the new container, so the ID and the settings written by the base class
  // land inside it. Clearing parentChunk tells the levels that follow that the container exists.
  if (parentChunk) {
    AChunk = AIFF->AddStdChunkIn(AChunk, iffid::RIFF, "TINP");
    parentChunk = false;
  }
  TIFFHelper(AIFF, AChunk).WriteDWORD("TIID", FID);
  return TTrigger::SaveToIFFStream(AIFF, AChunk, parentChunk, dwOptions);
}

// ---- the list ----

TCustomTriggerInputs::TCustomTriggerInputs(IInterface* controller, TGetSupports nativeSupportsCurrent,
                                           TGetSupports nativeSupportsNext, TPutFunctionIndex currentPut,
                                           TGetFunctionIndex currentGet, TPutFunctionIndex nextPut,
                                           TGetFunctionIndex nextGet)
    : TOwnInterfacedObject(controller),
      FNativeSupportsGetCurrentFunction(std::move(nativeSupportsCurrent)),
      FNativeSupportsGetNextFunction(std::move(nativeSupportsNext)),
      FSetTRCurrent(std::move(currentPut)),
      FSetTRNext(std::move(nextPut)),
      FGetTRCurrent(std::move(currentGet)),
      FGetTRNext(std::move(nextGet)) {}

TCustomTriggerInputs::~TCustomTriggerInputs() {
  for (TTriggerInput* input : FInputObjects) input->Free();
}

bool TCustomTriggerInputs::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ITriggerInputs::IID) return Provide<ITriggerInputs>(this, obj);
  return TOwnInterfacedObject::GetOwnInterface(iid, obj);
}

TTriggerInput* TCustomTriggerInputs::GetInputObject(int32_t index) const {
  // The range check raises an exception, so GetInput does not answer null for a bad index.
  if (index < 0 || index >= int32_t(FInputObjects.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FInputObjects[size_t(index)];
}

ComPtr<ITriggerInput> TCustomTriggerInputs::GetInput(int32_t index) {
  return ComPtr<ITriggerInput>(static_cast<ITriggerInput*>(GetInputObject(index)));
}

void TCustomTriggerInputs::SetCount(int32_t count) {
  // The list grows but does not shrink: a count at or below the present one changes nothing, and
  // existing inputs keep their settings.
  for (int32_t position = GetCount(); position < count; ++position) {
    auto* input =
        NewObject<TTriggerInput>(Controller().get(), FNativeSupportsGetCurrentFunction, FNativeSupportsGetNextFunction,
                                 FSetTRCurrent, FGetTRCurrent, FSetTRNext, FGetTRNext);
    // FIndexOffset is used at this moment, so it must be set before the inputs are created. It
    // shifts the index passed to the owner's functions, not the position in the list. The name
    // uses the position: 48 is the character code of 0, so position 2 gives "Input 2".
    input->SetIndex(position + FIndexOffset);
    input->SetName(QStringLiteral("Input ") + QChar(48 + position));
    FInputObjects.push_back(input);
  }
}

void TCustomTriggerInputs::Init() {
  for (TTriggerInput* input : FInputObjects) input->Init();
}

void TCustomTriggerInputs::HoldChanges() {
  for (TTriggerInput* input : FInputObjects) {
    input->Current()->HoldChanges();
    input->Next()->HoldChanges();
  }
}

void TCustomTriggerInputs::ReleaseChanges() {
  for (TTriggerInput* input : FInputObjects) {
    input->Current()->ReleaseChanges();
    input->Next()->ReleaseChanges();
  }
}

uint32_t TCustomTriggerInputs::SaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  for (TTriggerInput* input : FInputObjects) {
    // Saving an input moves the chunk it is given into that input's container. A fresh copy for
    // each input keeps the containers side by side instead of nested.
    PChunkItem chunk = AChunk;
    bool parentChunk = true;
    input->SaveToIFFStream(AIFF, chunk, parentChunk, dwOptions);
  }
  return 0;
}

uint32_t TCustomTriggerInputs::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // All inputs are held before the first chunk is read, and the destructor below releases them
  // even after an exception, so listeners do not see a partly loaded list.
  HoldChanges();
  struct TRelease {
    TCustomTriggerInputs* inputs;
    ~TRelease() { inputs->ReleaseChanges(); }
  } release{this};
  for (int32_t i = 0; i < AIFF->GetChildCount(AChunk); ++i) {
    PChunkItem container = AIFF->GetChunk(AChunk, i);
    if (!IsTriggerInputContainer(container)) continue;
    uint32_t stored = 0;
    // A container without an ID cannot be assigned and is skipped, as is one whose ID no input
    // has.
    if (!TIFFHelper(AIFF, container).Read("TIID", &stored, sizeof(stored))) continue;
    for (TTriggerInput* input : FInputObjects)
      if (TriggerIDMatches(input->GetID(), stored)) {
        // Inputs are found by ID and not by position, so the order in the stream does not matter.
        // The first match takes the container.
        input->LoadFromIFFStream(AIFF, container, dwOptions);
        break;
      }
  }
  return 0;
}
