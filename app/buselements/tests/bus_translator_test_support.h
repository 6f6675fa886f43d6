#pragma once
// Translators of the bus columns as the grid meets them: made through the class catalogue by
// name, reading records through an element info.

#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "arrays/array_interfaces.h"
#include "buselements/bus_element_registration.h"
#include "buselements/element_classes.h"
#include "buselements/translators/custom_element_translator.h"

#include <cstring>
#include <memory>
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
