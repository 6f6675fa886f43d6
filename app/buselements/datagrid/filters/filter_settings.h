#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One filter as it is kept in the history, the pinned and the saved filters: its mode, text and
// the column it searches, with its three stored forms (JSON for the shared INI, the 'FLTR'
// container inside a desktop's grid settings, and the list form of the INI section).

#include "buselements/datagrid/filters/data_grid_filter.h"
#include "core/iff/chunk_item.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class TIFFStream;
class TSourceKeyNumbers;
class TMemIniFile;

struct TFilterSettings {
  TFilterMode Mode = fmOff;
  QString Text;
  bool MultiLine = false;  // Lua only
  QString ColumnKey;       // text and regular expressions only; empty: every column
  uint64_t ColumnSourceId = 0;

  void Clear() { *this = TFilterSettings(); }
  // Compact, control characters escaped, the members of the mode only.
  QString AsJSON() const;
  // None for a text that is no object, names no known mode or lacks or mistypes a member.
  static std::optional<TFilterSettings> FromJSON(const QString& json);

  // Appends a 'RIFF' 'FLTR' to parent.
  void SaveToIFF(TIFFStream* AIFF, PChunkItem parent) const;
  // Missing or short children take their defaults; none for a mode outside 0 to 3.
  static std::optional<TFilterSettings> LoadFromIFF(TIFFStream* AIFF, PChunkItem fltr);

  // The same filter for the lists: mode and text, case-sensitive.
  bool SameFilter(const TFilterSettings& other) const { return Mode == other.Mode && Text == other.Text; }
};

// A list of filters, most recent first for the history.
using TFilterSettingsList = std::vector<TFilterSettings>;
int32_t IndexOfSettings(const TFilterSettingsList& list, const TFilterSettings& settings);

// The saved filters of the INI section in file order; an entry that does not read is kept as it
// stands, so writing the section again loses nothing.
class TSavedFilters {
 public:
  void LoadFromIni(const TMemIniFile& ini, const QString& section);
  void SaveToIni(TMemIniFile& ini, const QString& section) const;
  // The readable ones, for the menu.
  TFilterSettingsList Readable() const;
  bool Contains(const TFilterSettings& settings) const;
  void Append(const TFilterSettings& settings);
  bool Remove(const TFilterSettings& settings);

 private:
  struct TEntry {
    QString Stored;
    std::optional<TFilterSettings> Settings;
  };
  std::vector<TEntry> FEntries;
};

// The 'FLTH' and 'FLTP' containers: one 'FLTR' per entry in list order; entries that do not
// read are skipped.
void SaveFilterList(TIFFStream* AIFF, PChunkItem parent, const TFourChars& type, const TFilterSettingsList& list);
TFilterSettingsList LoadFilterList(TIFFStream* AIFF, PChunkItem parent, const TFourChars& type);

// The active filter ('FLTR', while filtering is on), the history ('FLTH') and the pinned filters
// ('FLTP') inside the grid's 'DAGD'. Loading applies a stored active filter.
// The active filter's column source goes in as its key among keys.
void SaveDataGridFilters(TIFFStream* AIFF, PChunkItem ADagd, const TDataGridFilter& filter, TSourceKeyNumbers& keys);
void LoadDataGridFilters(TIFFStream* AIFF, PChunkItem ADagd, TDataGridFilter& filter);
