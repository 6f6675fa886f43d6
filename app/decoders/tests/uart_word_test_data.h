#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// UART words as the UART chain hands them to a bus assembler: word i covers samples 10 i to
// 10 i + 9 of a 1 MS/s axis, and a stream can be cut into parts between words.

#include "data/tests/data_test_helpers.h"

#include "arrays/host_types.h"
#include "arrays/records.h"
#include "arrays/uart_message.h"

#include <vector>

inline constexpr uint16_t kWordBreak = 0x8000, kWordMark = 0x4000, kWordIdle = 0x0800;

inline TUARTMessage DataWord(uint8_t value) { return TUARTMessage{uint16_t((8 << 12) | value), 0}; }
inline TUARTMessage FlagWord(uint16_t flags) { return TUARTMessage{0, flags}; }

// The words from AFirst on, as one part with AFlags.
inline TKXDataPtr UARTWordPartOf(const std::vector<TUARTMessage>& AWords, uint32_t AFlags = kDataFinal,
                                 int64_t AFirst = 0) {
  std::vector<TSection32> sections;
  for (size_t i = 0; i < AWords.size(); ++i) {
    const int32_t begin = int32_t(10 * (AFirst + int64_t(i)));
    sections.push_back(TSection32{begin, begin + 9});
  }
  const TKXDataPtr sectionData = SectionData(sections, LinearBase(0, 1e-6), AFlags, AFirst);
  const ComPtr<IArrayNew> words =
      TKXArray::CreateEx(vtRecord, GetBusMessageRecordInfo(TypeInfoOf<TUARTMessage>()), int32_t(AWords.size()), AFirst);
  if (!AWords.empty()) {
    const data_arrays::TArrayData raw(words.get());
    for (size_t i = 0; i < AWords.size(); ++i) raw.As<TUARTMessage>()[i] = AWords[i];
  }
  return CustomOf(words, sectionData, AFlags);
}

// The words cut before the given word positions into the parts of one stream.
inline std::vector<TKXDataPtr> UARTWordStream(const std::vector<TUARTMessage>& AWords,
                                              const std::vector<size_t>& ACuts) {
  std::vector<TKXDataPtr> parts;
  size_t from = 0;
  for (size_t i = 0; i <= ACuts.size(); ++i) {
    const size_t to = i < ACuts.size() ? ACuts[i] : AWords.size();
    uint32_t flags = (i > 0 ? kDataContinuation : 0) | (i == ACuts.size() ? kDataFinal : 0);
    parts.push_back(UARTWordPartOf({AWords.begin() + long(from), AWords.begin() + long(to)}, flags, int64_t(from)));
    from = to;
  }
  return parts;
}
