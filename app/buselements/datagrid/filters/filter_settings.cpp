/*
 * Converts a filter to JSON and to IFF chunks and back, holds the saved filters of an INI section,
 * and moves a grid filter's state through these forms. On saving, GetSettings takes a snapshot and
 * SaveToIFF writes it. On loading, LoadFromIFF rebuilds the snapshot and ApplySettings looks the
 * column up again by key and source id, because no column index is stored. Both readers return
 * nullopt for an unknown mode, which lists skip and the active filter answers by switching off.
 */
#include "buselements/datagrid/filters/filter_settings.h"

#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/source_key.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/mem_ini_file.h"

#include <nlohmann/json.hpp>

namespace {

// Indexed by the value of TFilterMode when writing and searched for that index when reading, so
// the order must follow the enum: "LuaExpression" stands at 3.
constexpr const char* kFilterModeNames[] = {"Off", "Text", "RegularExpression", "LuaExpression"};

bool ModeHasColumn(TFilterMode mode) { return mode == fmText || mode == fmRegularExpression; }

}  // namespace

QString TFilterSettings::AsJSON() const {
  // The ordered variant keeps the members in the order they are added; plain json would sort them
  // by name.
  nlohmann::ordered_json json;
  json["Mode"] = kFilterModeNames[Mode];
  json["FilterText"] = Text.toStdString();
  if (Mode == fmLuaExpression) json["MultiLine"] = MultiLine;
  if (ModeHasColumn(Mode)) {
    json["ColumnKey"] = ColumnKey.toStdString();
    json["ColumnSourceId"] = ColumnSourceId;
  }
  // Invalid UTF-16 (a lone surrogate) became U+FFFD on the way to UTF-8.
  return QString::fromStdString(json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<TFilterSettings> TFilterSettings::FromJSON(const QString& text) {
  // With exceptions turned off, malformed text gives a discarded value, which is no object and so
  // ends at the next check.
  const nlohmann::json json = nlohmann::json::parse(text.toStdString(), nullptr, false);
  if (!json.is_object()) return std::nullopt;
  const auto mode = json.find("Mode");
  const auto filterText = json.find("FilterText");
  if (mode == json.end() || !mode->is_string() || filterText == json.end() || !filterText->is_string())
    return std::nullopt;
  TFilterSettings settings;
  int32_t ordinal = -1;
  // The name must match exactly, case included; "text" leaves ordinal at -1 and the entry is
  // refused.
  for (int32_t i = 0; i < 4; ++i)
    if (mode->get<std::string>() == kFilterModeNames[i]) ordinal = i;
  if (ordinal < 0) return std::nullopt;
  settings.Mode = TFilterMode(ordinal);
  settings.Text = QString::fromStdString(filterText->get<std::string>());
  if (settings.Mode == fmLuaExpression) {
    const auto multiLine = json.find("MultiLine");
    if (multiLine == json.end() || !multiLine->is_boolean()) return std::nullopt;
    settings.MultiLine = multiLine->get<bool>();
  }
  if (ModeHasColumn(settings.Mode)) {
    const auto key = json.find("ColumnKey");
    const auto sourceId = json.find("ColumnSourceId");
    // The parser types a whole number without a minus sign as unsigned, so 0 and 17 pass while -1,
    // 1.5 and "17" are refused.
    if (key == json.end() || !key->is_string() || sourceId == json.end() || !sourceId->is_number_unsigned())
      return std::nullopt;
    settings.ColumnKey = QString::fromStdString(key->get<std::string>());
    settings.ColumnSourceId = sourceId->get<uint64_t>();
  }
  return settings;
}

void TFilterSettings::SaveToIFF(TIFFStream* AIFF, PChunkItem parent) const {
  TIFFHelper h(AIFF, AIFF->AddStdChunkIn(parent, "RIFF", "FLTR"));
  // The mode is stored as its number, unlike the name in the JSON, so renumbering the enum would
  // change the meaning of stored grids.
  h.WriteDWORD("FLM ", uint32_t(Mode));
  h.WriteWS("FLT ", Text);
  if (Mode == fmLuaExpression) h.WriteLongBool("FLML", MultiLine);
  if (ModeHasColumn(Mode)) {
    h.WriteWS("FLCK", ColumnKey);
    h.WriteUInt64("FLSI", ColumnSourceId);
  }
}

std::optional<TFilterSettings> TFilterSettings::LoadFromIFF(TIFFStream* AIFF, PChunkItem fltr) {
  TIFFHelper h(AIFF, fltr);
  const uint32_t mode = h.ReadDWORD("FLM ", 0);
  // A missing mode reads as 0, "Off", and is accepted; 4 and above are refused before the cast.
  // The value is unsigned, so no lower bound is needed.
  if (mode > fmLuaExpression) return std::nullopt;
  TFilterSettings settings;
  settings.Mode = TFilterMode(mode);
  settings.Text = h.ReadWS("FLT ", QString());
  settings.MultiLine = h.ReadLongBool("FLML", false);
  settings.ColumnKey = h.ReadWS("FLCK", QString());
  settings.ColumnSourceId = h.ReadUInt64("FLSI", 0);
  return settings;
}

// Returns the first match, or -1. SameFilter leaves the column and MultiLine out, so the text
// "abc" on two different columns counts as one filter.
int32_t IndexOfSettings(const TFilterSettingsList& list, const TFilterSettings& settings) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].SameFilter(settings)) return int32_t(i);
  return -1;
}

void TSavedFilters::LoadFromIni(const TMemIniFile& ini, const QString& section) {
  FEntries.clear();
  for (const QString& key : ini.ReadSection(section)) {
    const QString stored = ini.ReadString(section, key, QString());
    // The raw text is kept beside the parsed result, because SaveToIni writes Stored and never
    // builds it again from Settings.
    FEntries.push_back({stored, TFilterSettings::FromJSON(stored)});
  }
}

void TSavedFilters::SaveToIni(TMemIniFile& ini, const QString& section) const {
  // Entries are renumbered from 1, so the old keys have to go first: after removing one of three,
  // keys 1 and 2 are written and a leftover 3 would bring an entry back.
  ini.EraseSection(section);
  for (size_t i = 0; i < FEntries.size(); ++i) ini.WriteString(section, QString::number(i + 1), FEntries[i].Stored);
}

TFilterSettingsList TSavedFilters::Readable() const {
  TFilterSettingsList list;
  for (const TEntry& entry : FEntries)
    if (entry.Settings) list.push_back(*entry.Settings);
  return list;
}

bool TSavedFilters::Contains(const TFilterSettings& settings) const {
  for (const TEntry& entry : FEntries)
    if (entry.Settings && entry.Settings->SameFilter(settings)) return true;
  return false;
}

void TSavedFilters::Append(const TFilterSettings& settings) { FEntries.push_back({settings.AsJSON(), settings}); }

// Removes the first match only, so a duplicate stays. Entries that did not parse have no Settings
// and can't be removed here.
bool TSavedFilters::Remove(const TFilterSettings& settings) {
  for (auto entry = FEntries.begin(); entry != FEntries.end(); ++entry)
    if (entry->Settings && entry->Settings->SameFilter(settings)) {
      FEntries.erase(entry);
      return true;
    }
  return false;
}

void SaveFilterList(TIFFStream* AIFF, PChunkItem parent, const TFourChars& type, const TFilterSettingsList& list) {
  // An empty list leaves no container behind; LoadFilterList turns a missing container back into
  // an empty list.
  if (list.empty()) return;
  const PChunkItem container = AIFF->AddStdChunkIn(parent, "RIFF", type);
  for (const TFilterSettings& settings : list) settings.SaveToIFF(AIFF, container);
}

TFilterSettingsList LoadFilterList(TIFFStream* AIFF, PChunkItem parent, const TFourChars& type) {
  TFilterSettingsList list;
  const PChunkItem container = AIFF->FindStdChunkIn(parent, {"RIFF", type}, 1);
  if (!container) return list;
  for (PChunkItem fltr = AIFF->FindStdChunkIn(container, {"RIFF", "FLTR"}, 1); fltr;
       fltr = AIFF->FindStdChunkBelow(fltr, {"RIFF", "FLTR"}, 1))
    if (const auto settings = TFilterSettings::LoadFromIFF(AIFF, fltr)) list.push_back(*settings);
  return list;
}

TFilterSettings TDataGridFilter::GetSettings() const {
  TFilterSettings settings;
  settings.Mode = FMode;
  settings.Text = FText;
  if (FMode == fmLuaExpression) settings.MultiLine = FMultiLine;
  // When the index is out of range, as -1 is, the key stays empty and the source id 0, which
  // stands for every column. Otherwise GetColumnKey returns the key and fills in the source id
  // through the pointer.
  if (ModeHasColumn(FMode) && FColumnIndex >= 0 && FColumnIndex < FRows.ColumnCount())
    settings.ColumnKey = FRows.GetColumnKey(FColumnIndex, &settings.ColumnSourceId);
  return settings;
}

void TDataGridFilter::ApplySettings(const TFilterSettings& settings) {
  SetMode(settings.Mode);
  SetText(settings.Text);
  FMultiLine = settings.MultiLine;
  // Stays -1 when the mode has no column, the stored key is empty or no present column has that
  // key.
  FColumnIndex = -1;
  if (ModeHasColumn(settings.Mode) && !settings.ColumnKey.isEmpty()) {
    // A column of the stored source wins at once (a stored key is the key its columns came back
    // with); before that source reconnects, one whose source has the key of an older file's
    // stored id, else the first of the key.
    bool taken = false;
    for (int32_t column = 0; column < FRows.ColumnCount(); ++column) {
      uint64_t sourceId = 0;
      if (FRows.GetColumnKey(column, &sourceId) != settings.ColumnKey) continue;
      if (sourceId == settings.ColumnSourceId) {
        FColumnIndex = column;
        break;
      }
      // If columns 2 and 5 have the key but neither has the stored id, 2 is taken first, and 5
      // replaces it only if its source id equals SourceKey of the stored id.
      if (!taken || sourceId == SourceKey(settings.ColumnSourceId)) {
        FColumnIndex = column;
        taken = true;
      }
    }
  }
  FEnabled = true;
  // Comes last, once mode, text, column and the enabled flag are all in place.
  UpdateFiltering();
}

void SaveDataGridFilters(TIFFStream* AIFF, PChunkItem ADagd, const TDataGridFilter& filter, TSourceKeyNumbers& keys) {
  if (filter.Enabled()) {
    TFilterSettings settings = filter.GetSettings();
    // Changes the snapshot only; the running filter keeps its own id. An id of 0 names no source
    // and is written as it is.
    if (settings.ColumnSourceId) settings.ColumnSourceId = keys.KeyOf(settings.ColumnSourceId);
    settings.SaveToIFF(AIFF, ADagd);
  }
  SaveFilterList(AIFF, ADagd, "FLTH", filter.History);
  SaveFilterList(AIFF, ADagd, "FLTP", filter.Pinned);
}

void LoadDataGridFilters(TIFFStream* AIFF, PChunkItem ADagd, TDataGridFilter& filter) {
  // Both lists are replaced even when the grid has no stored filter; in that case the active
  // filter is left as it was.
  filter.History = LoadFilterList(AIFF, ADagd, "FLTH");
  filter.Pinned = LoadFilterList(AIFF, ADagd, "FLTP");
  const PChunkItem fltr = AIFF->FindStdChunkIn(ADagd, {"RIFF", "FLTR"}, 1);
  if (!fltr) return;
  // A stored filter runs as any other: compiled into the sandbox, within its ceilings.
  if (const auto settings = TFilterSettings::LoadFromIFF(AIFF, fltr)) {
    filter.ApplySettings(*settings);
  } else {
    filter.SetMode(fmOff);
    filter.SetEnabled(false);
    filter.UpdateFiltering();
  }
}
