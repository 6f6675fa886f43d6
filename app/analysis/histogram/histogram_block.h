#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The histogram block: one source in, its histogram out. It shows the histogram worker's
// settings in a simpler form: a bin width and a bin count of which one is in force (the other
// reads 0), one switch for an automatic range at both ends, and the range as one value. All of
// them are stored as items.

#include "processing/workerblocks/custom_worker_siso.h"

class TWorkerHistogram;

class TIOHistogram : public TCustomWorkerSISO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{C7C96911-515C-481B-AAB6-22B09F7603FB}");
  static constexpr const char* kClassName = "TIOHistogram";

  explicit TIOHistogram(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOHistogram>(); }
  const TPublishedClass* PublishedClass() const override;
  TWorkerHistogram* HistogramWorker() const;

  double BinWidth() const;
  int64_t DataSize() const;
  bool AutoRange() const;
  QVariant Range() const;
  // 0 switches to a fixed bin count, any other value to that bin width.
  void SetBinWidth(double value);
  // 0 switches to a fixed bin width, any other value to that bin count.
  void SetDataSize(int64_t value);
  void SetAutoRange(bool value);
  // A range, or a text that reads as one; other values keep the range.
  void SetRange(const QVariant& value);
  // Drops the counts: the next part starts them anew.
  void Clear();

 protected:
  void WorkerPropertyChanged(TKXDataWorker* Sender, const QString& AItemName) override;

 private:
  void RegisterHistogramItems();
  void UpdateRangeEnabled();
};
