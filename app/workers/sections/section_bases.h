#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Section bases: turn a source of sections (trigger positions, explicit sections, one section
// over all data, one between the first and last trigger, or every sample of a linear axis) into
// a numbered list of complete sections, kept consistent while a stream arrives block by block.
// A section is handed out only once the buffered data reaches its end; the started section
// after the complete ones (the pre-aggregate section) lets the worker fold its data early.

#include "arrays/records.h"
#include "data/kx_data.h"
#include "data/data_flags.h"

#include <cstdint>
#include <memory>

class TBaseSections {
 public:
  virtual ~TBaseSections() = default;

  // Creates a T in its initial state when T accepts ABase and appending it succeeds.
  template <class T>
  static bool TryCreate(const TKXDataPtr& ABase, std::unique_ptr<TBaseSections>& ABaseSections) {
    ABaseSections.reset();
    if (!T::CompatibleBase(ABase)) return false;
    std::unique_ptr<TBaseSections> sections(new T(InitialState{}));
    if (!sections->AppendBase(ABase)) return false;
    ABaseSections = std::move(sections);
    return true;
  }

  virtual TKXDataPtr GetSubBase() = 0;
  virtual bool GetStreamEnd() { return false; }
  virtual int32_t GetSectionCount() { return FSectionCount; }
  virtual int64_t GetSectionsLow() { return FSectionsLow; }
  virtual TSection64 GetSection(int32_t ASectionIndex) = 0;
  virtual TKXDataPtr GetSectionsBase() = 0;
  virtual TKXDataPtr GetSectionsSubBase() = 0;
  virtual bool GetLastSectionIncomplete() { return FLastSectionIncomplete; }
  virtual TSection64 GetPreAggregateSection();
  virtual bool AppendBase(const TKXDataPtr& ABase) { return false; }
  virtual void DataCleared() {}
  // ADataBegin..ADataEnd: the sub-base indexes of the buffered data. False: no source held.
  virtual bool Prepare(int64_t ADataBegin, int64_t ADataEnd, bool AEmptySections, TDataBlockType ANextOutputBlock) = 0;
  virtual void Access() {}
  virtual void UnAccess() {}
  virtual void ClearProcessedSections() {}

  bool GetIncludeIncompleteSections() const { return FIncludeIncompleteSections; }
  void SetIncludeIncompleteSections(bool AValue) { FIncludeIncompleteSections = AValue; }

 protected:
  struct InitialState {};
  TBaseSections() = default;

  int32_t FSectionCount = 0;
  int64_t FSectionsLow = 0;
  bool FLastSectionIncomplete = false;
  bool FIncludeIncompleteSections = false;
};

// Positions (Index32/64: section k runs from position k to the sample before position k + 1)
// or sections (Section32/64) from a data set, concatenated across the blocks of a stream.
class TBaseSectionsExplicit : public TBaseSections {
 public:
  explicit TBaseSectionsExplicit(InitialState) {}
  static bool CompatibleBase(const TKXDataPtr& ABase);

  TKXDataPtr GetSubBase() override;
  bool GetStreamEnd() override;
  TSection64 GetSection(int32_t ASectionIndex) override;
  TKXDataPtr GetSectionsBase() override { return FSectionsBase; }
  TKXDataPtr GetSectionsSubBase() override;
  TSection64 GetPreAggregateSection() override;
  bool AppendBase(const TKXDataPtr& ABase) override;
  bool Prepare(int64_t ADataBegin, int64_t ADataEnd, bool AEmptySections, TDataBlockType ANextOutputBlock) override;
  void Access() override;
  void UnAccess() override;
  void ClearProcessedSections() override;

 protected:
  TBaseSectionsExplicit() = default;

  void* FBaseData = nullptr;
  ComPtr<IArrayNewAccessor> FMergedBaseArrayAccessor;
  TKXDataPtr FMergedBase;
  TKXDataPtr FSectionsBase;
};

// One section over all data of the worker's single input, growing with every block of a stream.
class TBaseSectionsSingle : public TBaseSectionsExplicit {
 public:
  TBaseSectionsSingle();
  TKXDataPtr GetSubBase() override { return nullptr; }
  void DataCleared() override;
  bool AppendBaseFromData(const TKXDataPtr& AData);

 private:
  int64_t FAllDataBaseBeginIndex;
  int64_t FAllDataImplicitBaseBeginIndex;
};

// One section from the first to the last trigger position found so far.
class TBaseSectionsSingleClipped : public TBaseSectionsExplicit {
 public:
  TBaseSectionsSingleClipped();
  void DataCleared() override;
  bool AppendBaseFromTriggers(const TKXDataPtr& ATriggers);

 private:
  void NoSection(TDataBlockType APartKind);

  TKXDataPtr FRootBase;
  int64_t FSectionBeginIndex;
  int64_t FSectionEndIndex;
};

// Every sample i of a linear data set is the section [i, i] in that set's index space.
class TBaseSectionsLinear : public TBaseSections {
 public:
  explicit TBaseSectionsLinear(InitialState) {}
  static bool CompatibleBase(const TKXDataPtr& ABase);

  TKXDataPtr GetSubBase() override { return FMergedBase; }
  TSection64 GetSection(int32_t ASectionIndex) override;
  TKXDataPtr GetSectionsBase() override { return FSectionsBase; }
  TKXDataPtr GetSectionsSubBase() override { return FSectionsBase; }
  TSection64 GetPreAggregateSection() override { return GetSection(FSectionCount); }
  bool AppendBase(const TKXDataPtr& ABase) override;
  bool Prepare(int64_t ADataBegin, int64_t ADataEnd, bool AEmptySections, TDataBlockType ANextOutputBlock) override;
  void ClearProcessedSections() override;

 private:
  TKXDataPtr FMergedBase;
  TKXDataPtr FSectionsBase;
};

// The base of AData when its array holds Booleans (event markers over positions), else AData.
TKXDataPtr GetSectionsData(const TKXDataPtr& AData);
