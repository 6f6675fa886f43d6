/*
 * RecordsOf copies each element out of the array, has the Fields overload chosen by the record
 * type write its text, and then releases the references the copy holds. Most messages are written
 * from their own members, while a TI2CMessage refers to further arrays that AppendItems walks.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Each element of a decoded data set as a text of its fields, which compares whole records.

#include "data/kx_data.h"

#include "arrays/element_block.h"
#include "arrays/records.h"

#include <algorithm>
#include <string>
#include <vector>

inline std::string Fields(const TSPIMessage& m) {
  return std::to_string(m.dwValue) + "/" + std::to_string(m.byValueSize);
}
inline std::string Fields(const TUARTMessage& m) { return std::to_string(m.Data) + "/" + std::to_string(m.flags); }
inline std::string Fields(const TLINMessage& m) {
  std::string text =
      std::to_string(m.byPID) + "/" + std::to_string(m.byChecksum) + "/" + std::to_string(m.dwFlags) + ":";
  for (int k = 0; k < std::min<int>(m.wDataLength, 8); ++k) text += " " + std::to_string(m.byarData[k]);
  return text;
}
inline std::string Fields(const TCANMessage& m) {
  std::string text = std::to_string(m.dwID) + "/" + std::to_string(m.wDLC) + "/" + std::to_string(m.wCRC) + "/" +
                     std::to_string(m.dwFlags) + ":";
  // The wDLC written above is not capped, so a value of 12 still shows in the text although only 8
  // bytes follow.
  for (int k = 0; k < std::min<int>(m.wDLC, 8); ++k) text += " " + std::to_string(m.byarData[k]);
  return text;
}
template <class T>
void AppendItems(std::string& AText, IInterface* AArray) {
  auto* a = dynamic_cast<IArrayNew*>(AArray);
  // An argument that is not an IArrayNew, null included, appends nothing; the upper bound is
  // inclusive.
  for (int64_t i = a ? a->GetLow() : 0; a && i <= a->GetHigh(); ++i) {
    T v{};
    a->GetItemRaw(i, &v);
    AText += " " + std::to_string(v);
  }
}
inline std::string Fields(const TI2CMessage& m) {
  std::string text = std::to_string(m.wAddress) + "/" + std::to_string(m.dwFlags) + ":";
  AppendItems<uint8_t>(text, m.Data);
  AppendItems<int16_t>(text, m.Ack);
  return text;
}

template <class TRecord>
std::vector<std::string> RecordsOf(const TKXDataPtr& out) {
  std::vector<std::string> records;
  if (!out) return records;
  const ComPtr<IArrayNew> a = out->GetArray();
  for (int64_t i = a->GetLow(); i <= a->GetHigh(); ++i) {
    TRecord r{};
    a->GetItemRaw(i, &r);
    // The text must be made before the release below, because for a TI2CMessage it reads the
    // arrays the copy refers to.
    records.push_back(Fields(r));
    TKxElementRefs<TRecord>::Release(&r, 1);  // the copy's references; the elements keep theirs
  }
  return records;
}
