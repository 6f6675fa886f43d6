#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One object per language, keyed by a 16-bit language identifier (LCID), with one current
// language whose object the user interface shows. LCID 0 never stands in the list, an LCID at
// most once; the current language's index stays right as entries come and go.

#include <QList>

#include <cstdint>
#include <memory>

template <typename TObject>
class TMultiLanguageData {
 public:
  virtual ~TMultiLanguageData() = default;

  int32_t Count() const { return int32_t(FLCIDs.size()); }
  // False, storing nothing, for LCID 0 or one already present.
  bool Add(uint16_t lcid, TObject object) {
    if (lcid == 0 || IndexOf(lcid) >= 0) return false;
    FLCIDs.append(lcid);
    FObjects.append(std::make_shared<TObject>(std::move(object)));
    if (lcid == FCurrentLCID) FCurrentIndex = Count() - 1;
    return true;
  }
  // Removing the current language leaves none current.
  bool Remove(uint16_t lcid) {
    const int32_t index = IndexOf(lcid);
    if (index < 0) return false;
    if (lcid == FCurrentLCID) SetCurrentLCID(0);
    FLCIDs.removeAt(index);
    FObjects.removeAt(index);
    if (FCurrentIndex > index) --FCurrentIndex;
    return true;
  }
  void Clear() {
    FLCIDs.clear();
    FObjects.clear();
    FCurrentIndex = -1;
  }
  // None when the language has no entry.
  const TObject* Item(uint16_t lcid) const { return ObjectAt(IndexOf(lcid)); }
  // Replaces the object of a present language; nothing for an absent one.
  void SetItem(uint16_t lcid, TObject object) { Replace(IndexOf(lcid), std::move(object)); }
  // 0 and none outside 0 .. Count - 1.
  uint16_t LCID(int32_t index) const { return index >= 0 && index < Count() ? FLCIDs[index] : uint16_t(0); }
  const TObject* Object(int32_t index) const { return ObjectAt(index); }

  // Interface of this area; no caller in the program yet.
  uint16_t CurrentLCID() const { return FCurrentLCID; }
  void SetCurrentLCID(uint16_t lcid) {
    if (lcid == FCurrentLCID) return;
    FCurrentIndex = FindIndex(lcid);
    FCurrentLCID = lcid;
  }
  const TObject* Current() const { return ObjectAt(FCurrentIndex); }
  void SetCurrent(TObject object) { Replace(FCurrentIndex, std::move(object)); }

 protected:
  int32_t IndexOf(uint16_t lcid) const { return lcid == FCurrentLCID ? FCurrentIndex : FindIndex(lcid); }

 private:
  int32_t FindIndex(uint16_t lcid) const { return lcid == 0 ? -1 : int32_t(FLCIDs.indexOf(lcid)); }
  const TObject* ObjectAt(int32_t index) const {
    return index >= 0 && index < Count() ? FObjects[index].get() : nullptr;
  }
  void Replace(int32_t index, TObject object) {
    if (index >= 0 && index < Count()) FObjects[index] = std::make_shared<TObject>(std::move(object));
  }

  QList<uint16_t> FLCIDs;
  QList<std::shared_ptr<TObject>> FObjects;
  uint16_t FCurrentLCID = 0;
  int32_t FCurrentIndex = -1;
};
