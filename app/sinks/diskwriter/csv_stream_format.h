#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The disk writer's text format: per record a file with the nine-line CSV header, then one line
// per sample; continued blocks add lines with sample numbers and base values running on.

#include "sinks/datafiles/csv_writer.h"
#include "sinks/diskwriter/stream_format.h"

#include <vector>

class TCSVStreamFormat : public TCustomStreamFormat {
 public:
  explicit TCSVStreamFormat(TSinkDiskWriter* ADiskWriter);
  static QString Format();
  static constexpr uint32_t kFileTypeID = 4;

  // Each setter closes the files when the value changes, so the next data starts a new file.
  const TCSVColumns& Columns() const { return FColumns; }
  void SetColumns(const TCSVColumns& value);
  const TCSVNumbers& Numbers() const { return FNumbers; }
  void SetNumbers(const TCSVNumbers& value);

  void SourceAdded(int32_t AIndex) override;
  void SourceRemoving(int32_t AIndex) override;
  bool HasDiskSpace(int32_t AIndex) override;
  bool OpenFile(int32_t AIndex, const QString& wsFileName) override;
  bool FitsInFile(int32_t AIndex) override;
  bool StartChunk(int32_t AIndex) override { return WriteDataSet(AIndex); }
  bool AppendData(int32_t AIndex) override { return WriteDataSet(AIndex); }
  bool IsChunkOpen(int32_t AIndex) const override { return IsFileOpen(AIndex); }
  bool LoadOptions(TIFFStream* AStream, PChunkItem AChunk) override;
  bool SaveOptions(TIFFStream* AStream, PChunkItem AChunk) override;

 protected:
  QWidget* GetOptionFrame() override;
  void FillOptionsFrame() override;
  void ApplyOptionsFrame() override;

 private:
  struct TSrcAscii {
    double rStartValue = 0;
    int64_t nSampleNumOffset = 0;
    double rBaseGain = 1;
  };
  bool WriteDataSet(int32_t AIndex);
  int64_t ColumnCount(int32_t AIndex) const;

  std::vector<TSrcAscii> FAsciis;
  TCSVColumns FColumns;
  TCSVNumbers FNumbers;
};
