/*
 * Keeps three lists in step: the worker's parameters, the block's outputs and the INI definitions.
 * Database rows, imported files and stored objects reach AddSPNOutput, which extends all three,
 * while DeleteOutput and Reset shrink them. Output k belongs to the worker's parameter k, so an
 * output is inserted at the index the worker returns. The definitions are saved with the object,
 * and loading replays them to rebuild worker and outputs.
 */
#include "buselements/j1939/io_j1939.h"

#include "buselements/filters/j1939_pgn_match.h"
#include "buselements/j1939/j1939_ini_text.h"
#include "buselements/j1939/j1939_spn_definition.h"
#include "buselements/j1939/j1939_spn_form.h"
#include "buselements/j1939/j1939_spn_frame.h"
#include "buselements/j1939/worker_j1939_ex.h"
#include "core/iff/iff_helper.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "data/array_services.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/custom_signal.h"
#include "signals/save_options.h"
#include "workers/bridges/data_outputs.h"

#include <algorithm>

namespace {

constexpr int32_t kJ1939HelpContext = 894, kJ1939ImageIndex = 292;

// Changes held for a scope: one notification when it ends.
struct TJ1939HeldChanges {
  explicit TJ1939HeldChanges(ISignal* signal) : hold(NewObject<THoldSignal>(signal, false)) {}
  ComPtr<THoldSignal> hold;
};

}  // namespace

// The cast relies on the factory lambda creating exactly this worker class; change both together.
TIOJ1939::TIOJ1939(IInterface* controller)
    : TCustomWorkerSIMO(controller, [] { return ComPtr<TKXDataWorkerSIMO>(NewData<TWorkerJ1939Ex>()); }),
      FWorkerJ1939Ex(static_cast<TWorkerJ1939Ex*>(Worker())) {
  SetNameID(KXID_J1939_DECODER);
  SetDescriptionID(KXID_J1939_DECODER_DESCRIPTION);
  SetHelpContext(kJ1939HelpContext);
  FImageIndex = kJ1939ImageIndex;
  FIsOutputCountVariable = true;
}

// Built once on the first call and then shared by all objects of the class.
const TPublishedClass* TIOJ1939::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIOJ1939;
    TPublishedClass c(QStringLiteral("TIOJ1939"), TCustomWorkerSIMO::PublishedClass());
    c.Publish<T>()
        .Method("AddSPNs", &T::AddSPNs)
        .Method("AddSPNsFromINI", &T::AddSPNsFromINI)
        .Method("Reset", &T::Reset);
    return c;
  }();
  return &cls;
}

void TIOJ1939::CreateObjects() {
  TCustomWorkerSIMO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->RegisterInterfaceItem(this, "Reset", KXID_RESET_LAYOUT, kUICategorySettings);
  items->RegisterInterfaceItem(this, "AddSPNsFromINI", KXID_ADD_SPNS_FROM_INI, kUICategorySettings);
  items->RegisterInterfaceItem(this, "AddSPNs", KXID_ADD_SPNS, kUICategorySettings);
  items->SetGroupable(QStringLiteral("AddSPNsFromINI"), false);
  items->SetGroupable(QStringLiteral("AddSPNs"), false);
  items->SetEnabled(QStringLiteral("AddSPNs"), TJ1939SPNForm::DatabasePresent());
}

void TIOJ1939::AddSPNOutput(uint32_t dwPGN, uint32_t dwSPN, const QString& name, const TFieldInfo& info) {
  const int32_t count = FWorkerJ1939Ex->SPNCount();
  const int32_t index = FWorkerJ1939Ex->AddOutputValue(dwPGN, dwSPN, info);
  // An unchanged count means the worker took no new parameter, so no output or definition may be
  // added either.
  if (FWorkerJ1939Ex->SPNCount() == count) return;
  const TJ1939HeldChanges held(this);
  TCustomBaseOutput* output = InsertOutput(FOutputClass(this), index);
  output->SetName(name);
  // Gives the new output an empty result at once, before any data has been processed.
  Publish(WorkerOutput(index), FWorkerJ1939Ex->GetEmptyResult(index));
  TJ1939SPNDefinition d;
  d.PGN = dwPGN;
  d.SPN = dwSPN;
  d.Name = name;
  // The field's bit offset includes J1939DataBitOffset, the definition's position does not.
  // Subtracting it undoes what J1939FieldInfo added, so a position of 16 is written as 16 again
  // and does not move with each save and load.
  d.Position = int64_t(info.wOffset) - J1939DataBitOffset;
  d.Size = info.wSize;
  d.Gain = info.dGain;
  d.Offset = info.dOffset;
  d.Min = info.dMin;
  d.Max = info.dMax;
  d.Unit = info.Unit_;
  WriteSPNDefinition(FIniSettings, d);
}

void TIOJ1939::AddOutputsFromINI(const TMemIniFile& AINI) {
  const QStringList sections = AINI.ReadSections();
  if (sections.isEmpty()) return;
  // Taken around the whole loop, so listeners are not notified for each section, although
  // AddSPNOutput takes a hold of its own every time.
  const TJ1939HeldChanges held(this);
  BeginOutputsUpdate();
  for (const QString& section : sections)
    if (const std::optional<TJ1939SPNDefinition> d = ReadSPNDefinition(AINI, section))
      AddSPNOutput(d->PGN, d->SPN, d->Name, J1939FieldInfo(*d, J1939DataBitOffset));
  EndOutputsUpdate();
}

// The groups counted in the data; a PDU1 group is offered with its destination byte cleared too,
// as the database lists it.
std::vector<uint32_t> TIOJ1939::CollectedGroups() const {
  std::vector<uint32_t> groups;
  const TKXDataPtr counts = FWorkerJ1939Ex->CollectedPGNs();
  const TKXDataPtr base = counts ? counts->GetBase() : nullptr;
  const ComPtr<IArrayNew> array = counts ? counts->GetArray() : nullptr;
  if (!array || (base && !QueryAs<IKXDataLinear>(base))) return groups;
  const TKXVarType type = array->GetElementType();
  if (type != vtUInt8 && type != vtUInt16) return groups;  // more frames than 65535: no preferred list
  const int64_t n = data_arrays::ArrayCount(array.get());
  if (n == 0) return groups;
  const data_arrays::TArrayData data(array.get());
  // The array is a histogram indexed by group number: element i counts the frames of group
  // GetLow() + i, and a zero count is a group not seen.
  for (int64_t i = 0; i < n; ++i) {
    const uint32_t count = type == vtUInt8 ? data.As<uint8_t>()[i] : data.As<uint16_t>()[i];
    const int64_t pgn = array->GetLow() + i;
    if (count == 0 || pgn < 0) continue;
    groups.push_back(uint32_t(pgn));
    // Group EF05 hex, sent to address 05, adds EF00 hex as well. Where J1939GroupPGN leaves the
    // number unchanged, the second entry is a duplicate and is removed below.
    groups.push_back(J1939GroupPGN(uint32_t(pgn)));
  }
  // std::unique drops only adjacent repeats, so the sort has to come first.
  std::sort(groups.begin(), groups.end());
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  return groups;
}

void TIOJ1939::AddSPNs() {
  // The form is created inside the try, so a database error raised while it opens or runs is
  // reported like one from the lookup.
  try {
    TJ1939SPNForm form;
    form.J1939SPNSelectFrame1->PreferredPGNs() = CollectedGroups();
    if (!ExecuteJ1939SPNForm(form) || form.SelectedPairs().empty()) return;
    // All rows are read before anything changes: a database error leaves the object as it was.
    const std::vector<TJ1939SPNDefinition> rows = form.J1939SPNSelectFrame1->dbJ1939.FindSPNs(form.SelectedPairs());
    if (rows.empty()) return;
    const TJ1939HeldChanges held(this);
    BeginOutputsUpdate();
    for (const TJ1939SPNDefinition& row : rows)
      if (UsableSPNDefinition(row)) AddSPNOutput(row.PGN, row.SPN, row.Name, J1939FieldInfo(row, J1939DataBitOffset));
    EndOutputsUpdate();
  } catch (const EJ1939Database& e) {
    ShowExceptionMessage(e);
  }
}

void TIOJ1939::AddSPNsFromINI() {
  const QString file = AskForSPNDefinitionFile();
  if (file.isEmpty()) return;
  AddOutputsFromINI(TMemIniFile(file));
}

void TIOJ1939::Reset() {
  FWorkerJ1939Ex->Clear();
  FIniSettings.Clear();
  BeginOutputsUpdate();
  // Goes from the last to the first, so a removal does not shift the outputs still to be visited.
  for (int32_t i = GetOutputCount() - 1; i >= 0; --i) DeleteOutput(i);
  EndOutputsUpdate();
}

void TIOJ1939::DeleteOutput(int32_t index) {
  if (index >= 0 && index < FWorkerJ1939Ex->SPNCount()) {
    // Both numbers are read before RemoveOutputValue, since afterwards the index may name another
    // parameter or none; the section name needs them too.
    uint32_t pgn = 0, spn = 0;
    FWorkerJ1939Ex->GetOutputPGNAndSPN(index, pgn, spn);
    FWorkerJ1939Ex->RemoveOutputValue(pgn, spn);
    FIniSettings.EraseSection(J1939SectionName(pgn, spn));
  }
  TCustomWorkerSIMO::DeleteOutput(index);
}

uint32_t TIOJ1939::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The block is saved without data whatever the caller asked for; the INI text written next is
  // what the outputs are rebuilt from.
  const uint32_t result = TCustomWorkerSIMO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions | kWithoutData);
  const QByteArray text = EncodeSPNDefinitionText(FIniSettings.GetText());
  TIFFHelper(AIFF, AChunk).Write("INI ", text.constData(), uint32_t(text.size()));
  return result;
}

uint32_t TIOJ1939::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // Emptied first, so parameters held before the load do not mix with the stored ones.
  Reset();
  const uint32_t result = TCustomWorkerSIMO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  const uint32_t size = helper.Contains("INI ") ? helper.GetSize("INI ") : 0;
  if (size == 0) return result;
  QByteArray bytes(qsizetype(size), '\0');
  // Like a missing or empty chunk, a short read ends the load before any parameter is added, yet
  // still returns the base result.
  if (helper.ReadN("INI ", bytes.data(), size) != size) return result;
  TMemIniFile stored{QString()};
  stored.SetText(DecodeSPNDefinitionText(bytes));
  // Goes through AddSPNOutput, which also refills FIniSettings, so the next save contains the
  // definitions again.
  AddOutputsFromINI(stored);
  return result;
}
