/*
 * Builds one static descriptor per resampling method type and keeps a process-wide table from
 * class name to descriptor. RegisterResamplingMethodClasses fills the table, after which a name
 * can be resolved and the descriptor found handed to the list's Add. Table and list hold bare
 * pointers, so a descriptor has to outlive both.
 */
#include "analysis/resampling/resampling_methods.h"

#include "analysis/resampling/average_resampling.h"
#include "analysis/resampling/linear_resampling.h"
#include "processing/resampling/constant_resampling.h"

#include <QHash>

namespace {

// Created on the first call, so the table exists whichever caller comes first.
QHash<QString, const TResamplingMethodClass*>& Catalogue() {
  static QHash<QString, const TResamplingMethodClass*> catalogue;
  return catalogue;
}

template <class T>
const TResamplingMethodClass& MethodClassOf(const char* className) {
  // One instance exists per T, so className counts only on the first call for that T, and the
  // address can serve as the class's identity.
  static const TResamplingMethodClass cls{QString::fromLatin1(className),
                                          [] { return ComPtr<TCustomWorkerResamplingMethod>(NewData<T>()); },
                                          T::kClassGUID};
  return cls;
}

}  // namespace

void TCustomWorkerResamplingMethodList::Add(const TResamplingMethodClass& methodClass, uint32_t nameId,
                                            uint8_t capabilities, const QString& bitmapName) {
  // Matches by descriptor address, not by name or GUID. Adding a class with rcDown (1) and again
  // with rcUp (2) leaves one entry with capabilities 3.
  for (TResamplingMethodEntry& entry : FEntries)
    if (entry.MethodClass == &methodClass) {
      entry.Capabilities |= capabilities;
      return;
    }
  FEntries.append({&methodClass, nameId, bitmapName, capabilities});
}

// The pointer refers into FEntries, so don't keep it across an Add that appends.
const TResamplingMethodEntry* TCustomWorkerResamplingMethodList::Items(int32_t nIndex) const {
  return nIndex >= 0 && nIndex < Count() ? &FEntries[nIndex] : nullptr;
}

const TResamplingMethodEntry* TCustomWorkerResamplingMethodList::FindByNameID(uint32_t nameId) const {
  for (const TResamplingMethodEntry& entry : FEntries)
    if (entry.NameID == nameId) return &entry;
  return nullptr;
}

const TResamplingMethodEntry* TCustomWorkerResamplingMethodList::FindByClassGUID(const QUuid& classGuid) const {
  for (const TResamplingMethodEntry& entry : FEntries)
    if (entry.MethodClass->ClassGUID == classGuid) return &entry;
  return nullptr;
}

void CatalogueResamplingMethodClass(const TResamplingMethodClass& methodClass) {
  if (!Catalogue().contains(methodClass.ClassName)) Catalogue().insert(methodClass.ClassName, &methodClass);
}

const TResamplingMethodClass* FindCataloguedResamplingMethodClass(const QString& className) {
  return Catalogue().value(className, nullptr);
}

void RegisterResamplingMethodClasses() {
  CatalogueResamplingMethodClass(MethodClassOf<TWorkerResamplingMethodConstant>("TWorkerResamplingMethodConstant"));
  CatalogueResamplingMethodClass(MethodClassOf<TWorkerResamplingMethodLinear>("TWorkerResamplingMethodLinear"));
  CatalogueResamplingMethodClass(MethodClassOf<TWorkerResamplingMethodAverage>("TWorkerResamplingMethodAverage"));
}
