#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of the measurement workers that compute one value per section of a signal (mean,
// extremes, top-top, variance, RMS). Input 0 is the measured data; input 1, when given, names
// the sections (a linear axis, positions or sections). With one input the sections come from
// the data itself: all of it, the span between the first and last trigger, one per trigger
// period or one per block (chunk).
//
// Blocks of a stream are buffered until the sections that use them are complete; a section
// that is still open at the end of a call is either kept buffered or, for workers that can
// accumulate piecewise (single pass), folded into the worker's cache so its data can go.

#include "data/data_deque.h"
#include "data/data_flags.h"
#include "objectmodel/items/published_class.h"
#include "objectmodel/items/type_info.h"
#include "workers/sections/data_in_section_iterator.h"
#include "workers/sections/section_bases.h"
#include "workers/worker_base.h"

#include <memory>

enum TCustomWorkerDataTriggerSingleInputMode : uint8_t {
  cwdtsimAll = 0,
  cwdtsimTrimmed = 1,
  cwdtsimPerPeriod = 2,
  cwdtsimPerChunk = 3,
};
PTypeInfo TypeInfoCustomWorkerDataTriggerSingleInputMode();

class TWorkerTriggerPositions;
class TWorkerChunkPositions;

class TCustomWorkerDataTrigger : public TKXDataWorkerMISO, public TPublishedObject {
 public:
  ~TCustomWorkerDataTrigger() override;
  // The trigger settings, for the blocks that show them as their items.
  const TPublishedClass* PublishedClass() const override;

  // A one-shot computation: a new T processes [AInput] or [AInput, ABase] and is released.
  template <class T>
  static TKXDataPtr Perform(const TKXDataPtr& AInput, const TKXDataPtr& ABase) {
    const ComPtr<T> worker = NewData<T>();
    return worker->Process(ABase ? TKXDataList{AInput, ABase} : TKXDataList{AInput});
  }

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult() override;

  TCustomWorkerDataTriggerSingleInputMode GetSingleInputMode() const { return FSingleInputMode; }
  void SetSingleInputMode(TCustomWorkerDataTriggerSingleInputMode Value);
  double GetLevel();
  void SetLevel(double x);
  double GetHysteresis();
  void SetHysteresis(double x);
  bool GetAutoDetectLevels() const { return FAutoDetectLevels; }
  void SetAutoDetectLevels(bool Value);
  // Whether the last, still open section is output too when its stream ends.
  bool GetIncludeIncompleteSections() const { return FIncludeIncompleteSections; }
  void SetIncludeIncompleteSections(bool Value) { FIncludeIncompleteSections = Value; }

 protected:
  TCustomWorkerDataTrigger();

  void DoProcess() final;
  // Fills AResult with one value per prepared section (or leaves it null) and folds the started
  // section into the cache when the worker is single pass. Called once per DoProcess with the
  // sections prepared and both the sections and the iterator accessed.
  virtual void CreateResult(TKXDataPtr& AResult) = 0;

  // Services for CreateResult. Sections come in the index space of the section source (base
  // sections) or mapped onto the data's axis (data sections): a section covers every data index
  // that touches its interval.
  int32_t GetSectionCount();
  int64_t GetSectionsLow();
  TSection64 GetBaseSection(int32_t AIndex);
  TSection64 GetDataSection(int32_t AIndex);
  double ToDataSubBase(int64_t AIndex) const;
  double ToBaseSectionsSubBase(int64_t AIndex) const;
  void SectionToDataSubBase(TSection64& ASection) const;
  // One element per section, labelled for the stream; over the sections, or numbered on from the
  // previous output when FEmptySections. Ranged unless AMin or AMax is NaN.
  ComPtr<TKXDataNumeric> CreateNumericResult(TKXVarType AElementType, double AMin, double AMax);
  // The sections themselves as a data set, to become a result's own base.
  ComPtr<TKXCustomData> CreateSectionsResult();
  // The started section whose buffered data a single-pass worker folds into its cache now; True
  // lets those data go, and the next call continues the section from the cache.
  bool GetPreAggregateDataSection(TSection64& ASection);
  ComPtr<IKXDataRanged> GetInputRanged();
  QString GetInputUnit();
  double GetInputResolution();
  // The one section over the data of all sections of this call.
  TSection64 SpanOfDataSections();

  TDataInSectionIterator FDataIterator;
  bool FSinglePass = false;
  bool FEmptySections = false;
  TDataBlockType FNextOutputBlock = dbtBlock;

 private:
  void UpdateInputs();
  void UpdateSectionsFromPositions(const TKXDataPtr& APositions);
  void UpdateSingleSection(const TKXDataPtr& AInput);
  bool UpdateSubBaseMapping();
  void DetectLevelsIfRequested(const TKXDataPtr& AData);
  void UpdateLevel(double x);
  void UpdateHysteresis(double x);
  TWorkerTriggerPositions& GetWorkerTriggerPositions();
  TWorkerChunkPositions& GetWorkerChunkPositions();
  TKXDataPtr TriggerPositionsOf(const TKXDataPtr& AData);
  TKXDataPtr ChunkPositionsOf(const TKXDataPtr& AData);
  void PrepareSections(bool& AStreamEndNow, bool& APrepared);
  void ComputeResult();
  TKXDataPtr ApplyRebase(const TKXDataPtr& AData);
  void DropProcessedData();
  void ClearDataInputs();
  void ClearBaseSections();

  TKXDataDeque FDataInputs;
  std::unique_ptr<TBaseSections> FBaseSections;
  TKXDataPtr FRebase;
  bool FIncludeIncompleteSections = false;
  TKXDataPtr FDataSubBase;
  bool FSubBasesDiffer = false;
  double FToDataSubBaseGain = 1, FToDataSubBaseOffset = 0;
  double FToBaseSectionsSubBaseGain = 1, FToBaseSectionsSubBaseOffset = 0;
  int64_t FLastProcessedSample;
  int64_t FDataAggregatedBegin;
  bool FDataStreamEnd = false;
  bool FDataContinues = false;
  bool FDataSampleMultSections = false;
  int64_t FNextOutputLow = 0;
  TCustomWorkerDataTriggerSingleInputMode FSingleInputMode = cwdtsimAll;
  bool FAutoDetectLevels = false;
  bool FLevelsAutoDetected = false;
  // Created on first use.
  ComPtr<TWorkerTriggerPositions> FWorkerTriggerPositions;
  ComPtr<TWorkerChunkPositions> FWorkerChunkPositions;
};

// The level (the mean over the first to the last rising crossing of the plain mean) and a
// hysteresis of AFraction of the central value span, rounded to three significant digits of
// the full range. False, with the outputs 0 and 1, when AData has no finite ranges.
bool DetectLevels(const TKXDataPtr& AData, double& ALevel, double& AHysteresis, double AFraction);
