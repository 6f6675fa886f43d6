#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The disk writer's raw sample format: headerless files of the samples of one source, or of all
// sources interleaved, converted to one sample type; a record per file.

#include "sinks/diskwriter/stream_format.h"

class TBINStreamFormat : public TCustomStreamFormat {
 public:
  explicit TBINStreamFormat(TSinkDiskWriter* ADiskWriter);
  static QString Format();
  static constexpr uint32_t kFileTypeID = 3;
  static constexpr uint32_t kDefaultOutputType = 0x8000;

  // Interface of this area; no caller in the program yet.
  uint32_t OutputDataType() const { return FOutputDataType; }
  // A type outside the ten sample types becomes the default; a change closes the files first.
  void SetOutputDataType(uint32_t value);

  bool HasDiskSpace(int32_t AIndex) override;
  bool OpenFile(int32_t AIndex, const QString& wsFileName) override { return CreateFile(AIndex, wsFileName); }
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
  bool WriteDataSet(int32_t AIndex);
  uint32_t FOutputDataType = kDefaultOutputType;
};
