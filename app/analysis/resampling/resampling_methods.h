#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The resampling methods the resampling worker offers: each method class with its name, the
// directions it can resample in and its picture, in registration order; and the catalogue of
// the method classes this build holds, by class name, which the program's start-up
// registration resolves its rows through.

#include "analysis/resampling/resample_worker.h"  // the list's owner: TWorkerResample::AvailableMethods
#include "processing/resampling/resampling_method.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

// Capability bits.
constexpr uint8_t rcDown = 1, rcUp = 2;

struct TResamplingMethodClass {
  QString ClassName;
  std::function<ComPtr<TCustomWorkerResamplingMethod>()> Create;
  QUuid ClassGUID;  // of the methods it creates
};

struct TResamplingMethodEntry {
  const TResamplingMethodClass* MethodClass;
  uint32_t NameID;
  QString BitmapName;
  uint8_t Capabilities;
};

class TCustomWorkerResamplingMethodList {
 public:
  // A class listed already gains the capabilities; its name and picture stay.
  void Add(const TResamplingMethodClass& methodClass, uint32_t nameId, uint8_t capabilities, const QString& bitmapName);
  const QList<TResamplingMethodEntry>& Entries() const { return FEntries; }
  int32_t Count() const { return int32_t(FEntries.size()); }
  // None outside 0 .. Count - 1.
  const TResamplingMethodEntry* Items(int32_t nIndex) const;
  // The first entry of that name ID, or of that method's class; none without one.
  const TResamplingMethodEntry* FindByNameID(uint32_t nameId) const;
  const TResamplingMethodEntry* FindByClassGUID(const QUuid& classGuid) const;

 private:
  QList<TResamplingMethodEntry> FEntries;
};

// A name added again keeps its first class; an unknown name finds null.
void CatalogueResamplingMethodClass(const TResamplingMethodClass& methodClass);
const TResamplingMethodClass* FindCataloguedResamplingMethodClass(const QString& className);

// Catalogues the method classes this build holds (part of the analysis area's start-up).
void RegisterResamplingMethodClasses();
