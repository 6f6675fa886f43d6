#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Processing blocks whose computation is a data worker: they read their sources as data sets,
// run the worker synchronously on each source's new data and publish the results on their
// outputs. Settings changes of the block or its worker are collapsed into one reprocess of
// unchanged whole data; a trial run decides whether a source may connect, and its results are
// published at the connection instead of being computed again.

#include "signals/custom_mimo.h"
#include "workers/bridges/data_outputs.h"
#include "workers/worker_base.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TSourceDataBaseCache;

// Creates an output of the block's output class.
using TWorkerOutputClass = std::function<TKXDataOutputBase*(TCustomMIMO* block)>;
template <class W>
using TWorkerClass = std::function<ComPtr<W>()>;

class TCustomWorkerIO : public TCustomMIMO {
 public:
  void HoldSettingsChanges() { ++FHoldSettingsChangesCount; }
  // The outermost release reprocesses once when a change arrived while held; a release without
  // a hold is ignored.
  void ReleaseSettingsChanges();
  virtual void SettingsChanged(void* Sender);
  TKXDataOutputBase* WorkerOutput(int32_t index) const;
  // While no output holds a data set (nothing read yet, or a result that gave none), the outputs
  // show the worker's empty results: a sink that takes only sources with data can then connect
  // before the first result.
  void ShowEmptyResultsWhileNone();

 protected:
  // outputClass: the class of the outputs the arity classes create; TKXDataOutputDual when empty.
  TCustomWorkerIO(IInterface* controller, TWorkerOutputClass outputClass);
  ~TCustomWorkerIO() override;

  virtual void SetEmptyResults() {}
  virtual void ReprocessInputs();
  virtual void WorkerPropertyChanged(TKXDataWorker* Sender, const QString& AItemName);
  virtual void WorkerPropertyAttributeChanged(TKXDataWorker* Sender, const QString& AItemName,
                                              const QString& AAttributeName);
  void ConnectEvents() override;
  void SourceConnected() override;

  TKXDataOutputBase* AddWorkerOutput();
  // Publishes a result; none empties the output.
  static void Publish(TKXDataOutputBase* output, const TKXDataPtr& AData);
  // Every source's current data is readable and whole (not a part of a stream).
  bool SourcesHoldWholeData();
  // Reports each source as having new data that end a stream.
  void PretendNewWholeData();
  // Remembers the trial's verdict for this data set.
  bool RememberTrial(const TKXDataPtr& AData, bool AResult);

  TWorkerOutputClass FOutputClass;
  std::unique_ptr<TSourceDataBaseCache> FWorkAroundCache;
  int32_t FHoldSettingsChangesCount = 0;
  bool FSettingsChangedPending = false;
  bool FReprocessInputPending = false;
  bool FDoSettingsChangedOnPropertyChanged = true;
  // Counted, so that a freed and replaced set cannot pass for the remembered one.
  TKXDataPtr FLastCompatibilityInputData;
  bool FLastCompatibilityCheckResult = false;
  std::vector<TKXDataPtr> FCompatibilityCheckResults;
  // The arity class's worker as object, for its property events; none without a worker. Counted,
  // so that it is still there when this destructor unhooks it after the arity class let its go.
  ComPtr<TKXDataWorker> FWorkerEvents;
};

// A block that adds and removes outputs in brackets: after the bracket, outputs that it added are
// filled by reprocessing whole data, while the others keep theirs.
class TCustomWorkerIMO : public TCustomWorkerIO {
 public:
  virtual void BeginOutputsUpdate();
  virtual void EndOutputsUpdate();
  void DeleteOutput(int32_t index) override;

 protected:
  using TCustomWorkerIO::TCustomWorkerIO;
  bool IsOutputUpdated(TCustomBaseOutput* output) const;

  // Present only inside the bracket: the outputs that existed when it opened.
  std::optional<std::vector<TCustomBaseOutput*>> FOutputReferences;
};
