#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Translators of the bus columns as the grid meets them: made through the class catalogue by
// name, reading records through an element info.

#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "arrays/array_interfaces.h"
#include "buselements/bus_element_registration.h"
#include "buselements/element_classes.h"
#include "buselements/translators/custom_element_translator.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

inline std::unique_ptr<TCustomElementTranslator> MakeBusTranslator(const char* className) {
  RegisterBusElementClasses();
  const TElementTranslatorClass* cls = FindCataloguedElementTranslatorClass(QString::fromLatin1(className));
  return cls ? cls->Create() : nullptr;
}

template <class TRecord>
TElementInfo BusElementInfo(const TRecord& record) {
  return TElementInfo{&record, vtRecord, TypeInfoOf<TRecord>()};
}

template <class T>
ComPtr<IArrayNew> BusTestArray(TKXVarType type, const std::vector<T>& items) {
  ComPtr<IArrayNew> array = TKXArray::Create(type, int32_t(items.size()), 0);
  if (!items.empty()) std::memcpy(array->GetDataPointer(), items.data(), items.size() * sizeof(T));
  return array;
}

// Bytes from a small alphabet, so that fields repeat (equal keys) and reach their extremes.
inline constexpr uint8_t kFieldBytes[] = {0x00, 0x01, 0x3F, 0x7F, 0x80, 0xFF};
inline constexpr int kRecordsPerType = 48;

// Records of varied fields whose interface fields name no object.
template <class TRecord>
std::vector<TRecord> VariedRecords(std::initializer_list<size_t> interfaceOffsets = {}) {
  std::mt19937 draws(7);
  std::vector<TRecord> records(kRecordsPerType);
  for (TRecord& record : records) {
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    for (size_t b = 0; b < sizeof(TRecord); ++b) bytes[b] = kFieldBytes[draws() % std::size(kFieldBytes)];
    for (size_t offset : interfaceOffsets) std::memset(bytes + offset, 0, sizeof(IInterface*));
  }
  return records;
}
