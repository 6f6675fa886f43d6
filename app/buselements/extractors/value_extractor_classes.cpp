/*
 * Keeps one list for the whole program that pairs a signal class with the function telling which
 * input element types it reads; cataloguing fills it and lookups search it by class GUID.
 */
#include "buselements/extractors/value_extractor_classes.h"

#include "signals/signal_registry.h"

namespace {
std::vector<TValueExtractorClass>& ValueExtractorClassList() {
  static std::vector<TValueExtractorClass> classes;
  return classes;
}
}  // namespace

void CatalogueValueExtractorClass(const TSignalClass& AClass, TSupportsInputElementType ASupports) {
  if (FindValueExtractorClass(AClass.ClassGUID)) return;
  CatalogueSignalClass(AClass);
  // Only the address of AClass is stored, so the class description must outlive the list.
  ValueExtractorClassList().push_back({&AClass, ASupports});
}

const std::vector<TValueExtractorClass>& ValueExtractorClasses() { return ValueExtractorClassList(); }

const TValueExtractorClass* FindValueExtractorClass(const QUuid& AClassGUID) {
  for (const TValueExtractorClass& c : ValueExtractorClassList())
    if (c.SignalClass->ClassGUID == AClassGUID) return &c;
  return nullptr;
}
