#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The frame every setting list is built in: presence and enabled state from the object's next
// settings, an optional submenu that goes when the object goes, radio entries of one group
// whose check marks follow the current value each time the list opens.

#include "core/objects/interfaces.h"

#include <QString>

#include <cstddef>
#include <cstdint>

class ISettings;
class QMenu;
class TIMenuItem;

class TSettingList {
 public:
  // Nothing is built unless present; enabled enables the entries. A list built as a submenu gets
  // caption and name.
  TSettingList(QMenu* parent, IInterface* object, int32_t group, bool present, bool enabled, bool asSubmenu,
               uint32_t captionID, const QString& name);
  // Marks the last entry of a list built straight into its parent to empty the parent when the
  // object goes away.
  ~TSettingList();
  TSettingList(const TSettingList&) = delete;
  TSettingList& operator=(const TSettingList&) = delete;

  bool IsBuilt() const { return FOwner != nullptr; }
  bool Enabled() const { return FEnabled; }
  // A radio entry of the list's group; a plain check entry with radio false.
  TIMenuItem* Add(const QString& caption, int64_t tag, const QString& name = {}, bool radio = true);
  // Caption "User defined...".
  TIMenuItem* AddUserDefined(int64_t tag = -1);
  void AddSeparator();

 private:
  void Begin(bool present, bool asSubmenu, uint32_t captionID, const QString& name);

  QMenu* FParent;
  QMenu* FOwner = nullptr;
  ComPtr<IInterface> FObject;
  int32_t FGroup;
  bool FEnabled;
  bool FAsSubmenu;
};

// One kind of setting list: the settings whose presence shows it, its caption, name and radio group.
struct TSettingListKind {
  int32_t kind;
  uint64_t presentBits;
  uint32_t captionID;
  const char* name;
  int32_t group;
};
// The entry of the given kind; null when the table has none.
template <size_t N>
const TSettingListKind* FindSettingListKind(const TSettingListKind (&kinds)[N], int32_t kind) {
  for (const TSettingListKind& entry : kinds)
    if (entry.kind == kind) return &entry;
  return nullptr;
}

// The next settings of an object (through ICurNext); null when it has none.
ComPtr<ISettings> NextSettingsOf(IInterface* object);
// A negative status means the setting cannot be read; value is preset with the entry index.
bool ReadSetting(ISettings* settings, uint64_t setting, int64_t& value, int64_t preset = 0);

// Instrument setting 2: the channel count.
constexpr uint64_t kChannelCountSetting = 2;
// Sample frequencies are Hz x 2^24.
inline double RawToHertz(int64_t raw) { return double(raw) / 16777216.0; }

// Sets the check marks of the menu's entries to the current values; runs whenever the menu opens.
void RefreshCheckMarks(QMenu* menu);
