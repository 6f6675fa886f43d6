#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The text of lines after their sample range, the decoder's name and the fields, by the bytes of
// the records they show. A decoder's small plain records take few values (a UART word's are its
// data bits and its flags), and a record without references gives the same text each time: a line
// copies it where its fields would be written again field by field, which cost a UART line a
// tenth of its time. Records of up to eight bytes without references; the table is kept for the
// lines of one part.

#include "printed_lines.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

class TLineTextMemo {
 public:
  static constexpr size_t kLongestRecord = 8, kLongestText = 39;

  // ARecordSize at most kLongestRecord.
  explicit TLineTextMemo(size_t ARecordSize) : FRecordSize(ARecordSize), FSlots(kSlots) {}

  // Writes the text kept for the record at the end of ALines; false where none is kept.
  bool Put(const void* ARecord, TPrintedLines& ALines) const {
    const uint64_t key = Key(ARecord);
    const TSlot* slot = Find(key);
    if (!slot) return false;
    // The whole slot in one copy, of which the lines count the text's length.
    std::memcpy(ALines.Room(kLongestText), slot->Text, kLongestText);
    ALines.Used += slot->Length;
    return true;
  }
  // Keeps the text of the record, which is not kept yet; an empty text or one too long is not kept.
  void Keep(const void* ARecord, std::string_view AText) {
    if (AText.empty() || AText.size() > kLongestText) return;
    const uint64_t key = Key(ARecord);
    const size_t first = SlotOf(key);
    // Of the two slots a key may take, the first free one, else the first.
    TSlot& slot = FSlots[first].Length == 0 || FSlots[first ^ 1].Length != 0 ? FSlots[first] : FSlots[first ^ 1];
    slot.Key = key;
    slot.Length = uint8_t(AText.size());
    std::memcpy(slot.Text, AText.data(), AText.size());
  }

 private:
  // Two slots for each key, side by side: a few hundred values rarely take one pair thrice.
  static constexpr size_t kSlotBits = 10, kSlots = size_t(1) << kSlotBits;
  struct TSlot {
    uint64_t Key = 0;
    uint8_t Length = 0;  // none kept
    char Text[kLongestText] = {};
  };

  // The record's bytes, read in one load at the common sizes: a copy of a size known only when
  // it runs is a library call.
  uint64_t Key(const void* ARecord) const {
    switch (FRecordSize) {
      case 2: return Loaded<uint16_t>(ARecord);
      case 4: return Loaded<uint32_t>(ARecord);
      case 8: return Loaded<uint64_t>(ARecord);
      default: {
        uint64_t key = 0;
        std::memcpy(&key, ARecord, FRecordSize);
        return key;
      }
    }
  }
  template <class T>
  static uint64_t Loaded(const void* ARecord) {
    T v;
    std::memcpy(&v, ARecord, sizeof v);
    return v;
  }
  static size_t SlotOf(uint64_t AKey) { return size_t((AKey * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits)); }
  const TSlot* Find(uint64_t AKey) const {
    const size_t first = SlotOf(AKey);
    for (const size_t s : {first, first ^ 1})
      if (FSlots[s].Length != 0 && FSlots[s].Key == AKey) return &FSlots[s];
    return nullptr;
  }

  const size_t FRecordSize;
  std::vector<TSlot> FSlots;
};
