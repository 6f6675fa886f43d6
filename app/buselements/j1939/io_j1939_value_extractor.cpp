/*
 * Turns the user's choice of one parameter, from the database or an INI file, into the worker's
 * field settings, and saves and restores them. Both actions run through ShowSPNSelection, which
 * looks the choice up and applies it as a whole with ApplySPNSelection. The worker holds the field
 * and the PGN; the SPN and its name live in this object and are not passed to the worker. The
 * field is saved in its own chunk, while PGN, SPN and name are marked as stored properties.
 */
#include "buselements/j1939/io_j1939_value_extractor.h"

#include "buselements/filters/j1939_pgn_match.h"
#include "buselements/j1939/j1939_database.h"
#include "buselements/j1939/j1939_spn_form.h"
#include "buselements/j1939/j1939_spn_frame.h"
#include "buselements/j1939/worker_j1939_value_extractor.h"
#include "core/iff/iff_helper.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/units.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kJ1939ExtractorImageIndex = 262;
constexpr int64_t kJ1939ActionControlId = 8;
constexpr uint32_t kFieldChunkSize = 40;

// The chunk "FIEX": offset and size as 32-bit words, gain, offset, minimum and maximum as
// doubles, little-endian.
QByteArray FieldChunk(const TFieldInfo& f) {
  // Two words of 4 bytes and four doubles of 8 make the 40 bytes; the order must match the reads
  // in FieldOfChunk.
  QByteArray bytes(kFieldChunkSize, '\0');
  char* p = bytes.data();
  qToLittleEndian<uint32_t>(f.wOffset, p);
  qToLittleEndian<uint32_t>(f.wSize, p + 4);
  const double floats[4] = {f.dGain, f.dOffset, f.dMin, f.dMax};
  for (int i = 0; i < 4; ++i) qToLittleEndian<double>(floats[i], p + 8 + 8 * i);
  return bytes;
}

// The stored field; the defaults for a chunk that is missing, short, or holds an offset or size
// beyond 16 bits. A limit that is no finite number means no range.
TFieldInfo FieldOfChunk(const QByteArray& bytes) {
  // Defaults are set first, so a chunk rejected below still leaves a complete field: 8 bits at
  // offset 0, gain 1, range 0 to 1.
  TFieldInfo f;
  f.wOffset = 0;
  f.wSize = 8;
  f.dGain = 1;
  f.dOffset = 0;
  f.dMin = 0;
  f.dMax = 1;
  if (bytes.size() >= qsizetype(kFieldChunkSize)) {
    const char* p = bytes.constData();
    const uint32_t offset = qFromLittleEndian<uint32_t>(p), size = qFromLittleEndian<uint32_t>(p + 4);
    // Tested before narrowing: 65536 would otherwise be cut to 0 and look valid. If either value
    // fails, the gain, offset and limits are ignored too.
    if (offset <= 0xFFFF && size <= 0xFFFF) {
      f.wOffset = uint16_t(offset);
      f.wSize = uint16_t(size);
      f.dGain = qFromLittleEndian<double>(p + 8);
      f.dOffset = qFromLittleEndian<double>(p + 16);
      f.dMin = qFromLittleEndian<double>(p + 24);
      f.dMax = qFromLittleEndian<double>(p + 32);
      if (!std::isfinite(f.dGain)) f.dGain = 1;
      if (!std::isfinite(f.dOffset)) f.dOffset = 0;
      // One bad limit discards both: a minimum of 5 with an infinite maximum becomes 0 and 0.
      if (!std::isfinite(f.dMin) || !std::isfinite(f.dMax)) f.dMin = f.dMax = 0;
    }
  }
  // The type is not in the chunk; it is derived from the size, so it has to be set after the size
  // is final.
  f.DataType = UnsignedTypeForBits(uint8_t(f.wSize & 0xFF));
  return f;
}

}  // namespace

TIOJ1939ValueExtractor::TIOJ1939ValueExtractor(IInterface* controller)
    : TCustomValueExtractorIO(controller,
                              [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerJ1939ValueExtractor>()); }),
      FWorkerJ1939(static_cast<TWorkerJ1939ValueExtractor*>(Worker())) {
  SetNameID(KXID_J1939_VALUE_EXTRACTOR);
  SetDescriptionID(KXID_J1939_VALUE_EXTRACTOR_DESCRIPTION);
  SetHelpContext(0);
  FImageIndex = kJ1939ExtractorImageIndex;
}

const TPublishedClass* TIOJ1939ValueExtractor::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TIOJ1939ValueExtractor;
    TPublishedClass c(QStringLiteral("TIOJ1939ValueExtractor"), TCustomValueExtractorIO::PublishedClass());
    c.Publish<T>()
        .Property("PGN", &T::PGN, &T::SetPGN)
        .Property("SPN", &T::SPN, &T::SetSPN)
        .Property(
            "SPNName", [](const T& t) { return t.SPNName(); }, &T::SetSPNName)
        .Method("SelectSPN", &T::SelectSPN)
        .Method("SelectSPNFromINI", &T::SelectSPNFromINI);
    return c;
  }();
  return &cls;
}

void TIOJ1939ValueExtractor::CreateObjects() {
  TCustomValueExtractorIO::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  for (const auto& [name, text] :
       {std::pair{"SelectSPN", KXID_SELECT_SPN}, std::pair{"SelectSPNFromINI", KXID_SELECT_SPN_FROM_INI}}) {
    TKxInterfaceItemObject* action = items->RegisterInterfaceItem(this, name, text, kUICategorySettings);
    if (action) action->AddAttributeInt(QStringLiteral("ControlId"), kJ1939ActionControlId);
    items->SetGroupable(QLatin1String(name), false);
  }
  items->SetEnabled(QStringLiteral("SelectSPN"), TJ1939SPNForm::DatabasePresent());
  for (const auto& [name, text] : {std::pair{"PGN", KXID_J1939_PGN}, std::pair{"SPN", KXID_J1939_SPN},
                                   std::pair{"SPNName", KXID_J1939_SPN_NAME}}) {
    auto* item = dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, name, text, kUICategorySettings));
    if (!item) continue;
    // Stored with the object but closed to editing by the user: the three values describe one
    // choice and are set together in ApplySPNSelection.
    item->AddAttributeIsStored(true);
    item->AddAttributeUserReadOnly(true);
    // PGN and SPN are plain identifiers, which a unit prefix would distort; the name is text and
    // needs no such rule.
    if (std::strcmp(name, "SPNName") != 0) item->AddAttributeUnitPrefixAllowed(false);
  }
}

bool TIOJ1939ValueExtractor::SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const {
  return FWorkerJ1939->SupportsInputElementType(AInputElementTypeInfo);
}

uint32_t TIOJ1939ValueExtractor::PGN() const { return FWorkerJ1939->PGN(); }

void TIOJ1939ValueExtractor::SetPGN(uint32_t AValue) { FWorkerJ1939->SetPGN(AValue); }

void TIOJ1939ValueExtractor::SetSPN(uint32_t AValue) {
  // An equal value returns before Changed, so repeating a choice reports nothing for it.
  if (AValue == FSPN) return;
  FSPN = AValue;
  InterfaceItems()->Changed(QStringLiteral("SPN"));
}

void TIOJ1939ValueExtractor::SetSPNName(const QString& AValue) {
  if (AValue == FSPNName) return;
  FSPNName = AValue;
  InterfaceItems()->Changed(QStringLiteral("SPNName"));
}

void TIOJ1939ValueExtractor::ApplySPNSelection(uint32_t dwPGN, uint32_t dwSPN, const QString& name,
                                               const TFieldInfo& info) {
  // Held until everything is set, so listeners do not see the new field with the old PGN. A return
  // added in between would have to release the hold too.
  HoldSettingsChanges();
  SetAlias(name);
  FWorkerJ1939->SetFieldInfo(info);
  SetPGN(dwPGN);
  SetSPN(dwSPN);
  SetSPNName(name);
  ReleaseSettingsChanges();
}

void TIOJ1939ValueExtractor::ShowSPNSelection(TJ1939SPNForm& form) {
  // The object extracts a single field, and just the front pair of the selection is read below.
  form.SetMultiSelect(false);
  // The groups seen, and a PDU1 group also as the database lists it (destination byte cleared).
  std::vector<uint32_t>& preferred = form.J1939SPNSelectFrame1->PreferredPGNs();
  preferred.clear();
  for (const uint32_t pgn : FWorkerJ1939->CollectedPGNs()) {
    preferred.push_back(pgn);
    preferred.push_back(J1939GroupPGN(pgn));
  }
  // Sorting brings equal groups together for std::unique; a group that J1939GroupPGN leaves
  // unchanged was pushed twice.
  std::sort(preferred.begin(), preferred.end());
  preferred.erase(std::unique(preferred.begin(), preferred.end()), preferred.end());
  if (!ExecuteJ1939SPNForm(form) || form.SelectedPairs().empty()) return;
  // No setting has been changed up to here: a lookup error, no row or an unusable row leaves the
  // current choice as it was.
  std::vector<TJ1939SPNDefinition> rows;
  try {
    rows = form.J1939SPNSelectFrame1->dbJ1939.FindSPNs({form.SelectedPairs().front()});
  } catch (const EJ1939Database& e) {
    ShowExceptionMessage(e);
    return;
  }
  if (rows.empty() || !UsableSPNDefinition(rows.front())) return;
  const TJ1939SPNDefinition& row = rows.front();
  // The worker reads the field from the frame's data bytes: the position counts from them.
  ApplySPNSelection(row.PGN, row.SPN, row.Name, J1939FieldInfo(row, 0));
}

void TIOJ1939ValueExtractor::SelectSPN() {
  // Covers the creation and display of the form; errors of the final lookup are already handled in
  // ShowSPNSelection.
  try {
    TJ1939SPNForm form;
    ShowSPNSelection(form);
  } catch (const EJ1939Database& e) {
    ShowExceptionMessage(e);
  }
}

void TIOJ1939ValueExtractor::SelectSPNFromINI() {
  const QString file = AskForSPNDefinitionFile();
  if (file.isEmpty()) return;
  try {
    const TMemIniFile ini(file);
    TJ1939SPNForm form;
    // The switch comes before the import, so the file's definitions go to the temporary database;
    // ShowSPNSelection then searches the same dbJ1939.
    form.J1939SPNSelectFrame1->SetTemporaryDatabase(true);
    form.J1939SPNSelectFrame1->dbJ1939.ImportSPNsFromINI(ini);
    ShowSPNSelection(form);
  } catch (const EJ1939Database& e) {
    ShowExceptionMessage(e);
  }
}

uint32_t TIOJ1939ValueExtractor::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomValueExtractorIO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  const QByteArray field = FieldChunk(FWorkerJ1939->FieldInfo());
  TIFFHelper(AIFF, AChunk).Write("FIEX", field.constData(), uint32_t(field.size()));
  return result;
}

uint32_t TIOJ1939ValueExtractor::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The base loads first because the unit is taken from the loaded output below.
  const uint32_t result = TCustomValueExtractorIO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  QByteArray bytes;
  if (helper.Contains("FIEX")) {
    bytes.resize(qsizetype(helper.GetSize("FIEX")));
    // A short read drops the bytes, so FieldOfChunk returns its defaults instead of decoding a
    // half-filled buffer.
    if (helper.ReadN("FIEX", bytes.data(), uint32_t(bytes.size())) != uint32_t(bytes.size())) bytes.clear();
  }
  TFieldInfo field = FieldOfChunk(bytes);
  // The unit is not stored with the field: it is the loaded output's.
  if (GetOutputCount() > 0)
    if (const ComPtr<ISource> output = GetOutput(0)) field.Unit_ = output->GetUnit();
  if (IsUnknownUnit(field.Unit_)) field.Unit_.clear();
  // Applied even if the chunk was missing, so the defaults replace a field set before the load.
  FWorkerJ1939->SetFieldInfo(field);
  return result;
}
