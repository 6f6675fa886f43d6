/*
 * Keeps an instrument's trigger outputs and stores each one's ID, enabled state and event in a
 * container of its own. The list creates outputs through a replaceable class function, numbers
 * them by position and owns them. On loading it walks the child containers, finds the output by
 * the stored ID and lets that output read its state, so IDs must be set before a load.
 */
#include "instruments/trigger_outputs.h"

#include "core/iff/iff_helper.h"
#include "core/objects/exception.h"
#include "core/objects/numeric_helpers.h"
#include "instruments/trigger_inputs.h"
#include "instruments/trigger_texts.h"

#include <algorithm>

namespace {

// The type is checked as well as the chunk ID because other containers can share the RIFF ID; a
// null chunk is rejected first.
bool IsTriggerOutputContainer(PChunkItem chunk) {
  return chunk && chunk->sID == iffid::RIFF && chunk->sTypeID == TFourChars("TOUT");
}

}  // namespace

// ---- one output ----

bool TCustomTriggerOutput::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ITriggerOutput::IID) return Provide<ITriggerOutput>(this, obj);
  return TOwnInterfacedObject::GetOwnInterface(iid, obj);
}

// The description is built on the first call and shared by all instances, so it must not depend on
// the state of one object.
const TPublishedClass* TCustomTriggerOutput::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TCustomTriggerOutput;
    TPublishedClass c(QStringLiteral("TCustomTriggerOutput"));
    c.Publish<T>()
        .Property(
            "Enabled", [](const T& t) { return t.FEnabled; }, [](T& t, bool v) { t.SetEnabled(v); })
        .Property(
            "Event", TypeInfoTriggerOutputEvent(), [](const T& t) { return t.FEvent; },
            [](T& t, TTriggerOutputEvent v) { t.SetEvent(v); })
        .Property(
            "Events", TypeInfoTriggerOutputEvents(), [](const T& t) { return uint32_t(t.FEvents); },
            [](T& t, uint32_t v) { t.FEvents = TTriggerOutputEvents(v); });
    return c;
  }();
  return &cls;
}

// Replaces the name, as SetID does, so whichever of the two is called last decides it; a custom
// name has to be set after both.
void TCustomTriggerOutput::SetIndex(int32_t index) {
  FIndex = index;
  FName = QStringLiteral("Output ") + QChar(48 + index);
}

void TCustomTriggerOutput::SetID(uint32_t id) {
  FID = id;
  FName = TriggerOutputIDToText(id, {}, false);
}

uint32_t TCustomTriggerOutput::SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& parentChunk) {
  // Both arguments are references: the caller's chunk now points to the new container and the flag
  // is cleared, so further writes land beside these without adding another container.
  if (parentChunk) {
    AChunk = AIFF->AddStdChunkIn(AChunk, iffid::RIFF, "TOUT");
    parentChunk = false;
  }
  TIFFHelper h(AIFF, AChunk);
  h.WriteDWORD("TOID", FID);
  // The event is stored as a one-bit mask, not as its number: event 2 is written as 4, and loading
  // takes the bit position back.
  const int32_t state[2] = {FEnabled ? -1 : 0, int32_t(1u << FEvent)};
  h.Write("TOSE", state, sizeof(state));
  return 0;
}

void TCustomTriggerOutput::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk) {
  // These defaults stand when "TOSE" is missing; mask 1 has bit 0 set and so means event 0.
  int32_t state[2] = {0, 1};
  TIFFHelper(AIFF, AChunk).ReadN("TOSE", state, sizeof(state));
  // State goes through the virtual setters rather than into the fields, so a descendant that
  // overrides them also receives loaded values.
  SetEnabled(state[0] != 0);
  const int32_t lowest = LowestSetBit(uint32_t(state[1]));
  SetEvent(TTriggerOutputEvent(std::clamp(lowest, int32_t(toeGeneratorStart), int32_t(toeOscilloscopeTriggered))));
}

// ---- the list ----

TCustomTriggerOutputs::TCustomTriggerOutputs(IInterface* controller)
    : TOwnInterfacedObject(controller), FOutputObjectClass(TriggerOutputClassOf<TCustomTriggerOutput>()) {}

TCustomTriggerOutputs::~TCustomTriggerOutputs() {
  for (TCustomTriggerOutput* output : FOutputObjects) output->Free();
}

bool TCustomTriggerOutputs::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ITriggerOutputs::IID) return Provide<ITriggerOutputs>(this, obj);
  return TOwnInterfacedObject::GetOwnInterface(iid, obj);
}

TCustomTriggerOutput* TCustomTriggerOutputs::GetOutputObject(int32_t index) const {
  // The check comes before the cast to size_t, which would turn a negative index into a huge one.
  if (index < 0 || index >= int32_t(FOutputObjects.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FOutputObjects[size_t(index)];
}

ComPtr<ITriggerOutput> TCustomTriggerOutputs::GetOutput(int32_t index) {
  return ComPtr<ITriggerOutput>(static_cast<ITriggerOutput*>(GetOutputObject(index)));
}

void TCustomTriggerOutputs::SetCount(int32_t count) {
  // Starting at the current count makes a smaller or equal count do nothing. Existing outputs keep
  // their address and class, even if the output class was changed in between.
  for (int32_t position = GetCount(); position < count; ++position) {
    TCustomTriggerOutput* output = FOutputObjectClass(Controller().get());
    output->SetIndex(position);
    FOutputObjects.push_back(output);
  }
}

uint32_t TCustomTriggerOutputs::SaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk) {
  for (TCustomTriggerOutput* output : FOutputObjects) {
    // A fresh copy is needed for each output because saving redirects it to the new container; a
    // shared variable would nest the second output inside the first.
    PChunkItem chunk = AChunk;
    bool parentChunk = true;
    output->SaveToIFFStream(AIFF, chunk, parentChunk);
  }
  return 0;
}

uint32_t TCustomTriggerOutputs::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk) {
  for (int32_t i = 0; i < AIFF->GetChildCount(AChunk); ++i) {
    PChunkItem container = AIFF->GetChunk(AChunk, i);
    if (!IsTriggerOutputContainer(container)) continue;
    uint32_t stored = 0;
    // A container without an ID cannot be assigned to an output and is skipped.
    if (!TIFFHelper(AIFF, container).Read("TOID", &stored, sizeof(stored))) continue;
    for (TCustomTriggerOutput* output : FOutputObjects)
      if (TriggerIDMatches(output->GetID(), stored)) {
        output->LoadFromIFFStream(AIFF, container);
        // Ends only the search for an output, so if two containers carry the same ID, the later
        // one overwrites the state loaded from the earlier.
        break;
      }
  }
  return 0;
}
