#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The disk writer's MAT format: one structure array "tpd" per file that grows by one element per
// chunk; the sources of a common file are the rows of its "Data" matrix and continued blocks add
// columns. Every byte count stays exact after each block, so the file is complete at all times.

#include "sinks/datafiles/mat_stream.h"
#include "sinks/diskwriter/stream_format.h"

#include <memory>
#include <vector>

class TMATStreamFormat : public TCustomStreamFormat {
 public:
  explicit TMATStreamFormat(TSinkDiskWriter* ADiskWriter);
  ~TMATStreamFormat() override;
  static QString Format();
  static constexpr uint32_t kFileTypeID = 1;

  void SourceAdded(int32_t AIndex) override;
  void SourceRemoving(int32_t AIndex) override;
  bool HasDiskSpace(int32_t AIndex) override;
  bool OpenFile(int32_t AIndex, const QString& wsFileName) override;
  void CloseFile(int32_t AIndex) override;
  bool FitsInFile(int32_t AIndex) override;
  bool StartChunk(int32_t AIndex) override;
  bool AppendData(int32_t AIndex) override;
  void FinishChunk(int32_t AIndex) override;
  bool IsChunkOpen(int32_t AIndex) const override;

 private:
  struct TSrcMatrices {
    std::unique_ptr<TMATStream> MAT;
    int32_t nBlockCount = 0;
    PMATItem pRoot = nullptr;
    PMATItem pDimensions = nullptr;
    PMATItem pData = nullptr;
    TMatResolution Resolution = mrSingle;
    int64_t nDataTag = 0;     // position of the Data matrix's data element
    uint32_t nDataBytes = 0;  // its exact byte count
    bool bChunkOpen = false;
  };
  bool AddElement(TSrcMatrices& e, const TInterfaceList& sources, int64_t count);
  bool WriteSamples(TSrcMatrices& e, const TInterfaceList& sources, int64_t count, uint64_t oldBytes);

  std::vector<TSrcMatrices> FMATs;
};
