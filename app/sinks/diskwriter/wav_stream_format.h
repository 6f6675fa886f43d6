#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The disk writer's WAV format: a PCM file per chunk with the sources of a common file as its
// channels; continued blocks extend the "data" chunk, whose samples go in once before the sizes
// that count them are raised. The file holds "RIFF" "WAVE", "fmt ", "data" and, when the chunk
// ends with a time stamp, "TIME", always in this order.

#include "sinks/diskwriter/stream_format.h"

#include <vector>

class TWAVStreamFormat : public TCustomStreamFormat {
 public:
  explicit TWAVStreamFormat(TSinkDiskWriter* ADiskWriter);
  ~TWAVStreamFormat() override;
  static QString Format();
  static constexpr uint32_t kFileTypeID = 2;

  // Interface of this area; no caller in the program yet.
  uint32_t OutputDataType() const { return FOutputDataType; }
  // A change finishes the chunks and closes the files first.
  void SetOutputDataType(uint32_t value);
  int32_t MaxResolution() const { return FMaxResolution; }
  // Clamped into 1..64.
  void SetMaxResolution(int32_t value);
  // Above 0 the rate itself; -1 the first source's rate rounded; else the nearest standard rate.
  // Interface of this area; no caller in the program yet.
  int32_t FrequencySetting() const { return FFrequencySetting; }
  void SetFrequencySetting(int32_t value) { FFrequencySetting = value; }
  using TCustomStreamFormat::SetMaxSourcesPerFile;

  bool CanAcceptSource(ISource* ASource) override;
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
  bool LoadOptions(TIFFStream* AStream, PChunkItem AChunk) override;
  bool SaveOptions(TIFFStream* AStream, PChunkItem AChunk) override;

 protected:
  QWidget* GetOptionFrame() override;
  void FillOptionsFrame() override;
  void ApplyOptionsFrame() override;

 private:
  struct TEntry {
    bool Started = false;    // the file's one chunk was begun
    bool ChunkOpen = false;  // and takes continued blocks
    double TimeStamp = 0;
    uint32_t OutputType = 0;
  };
  // The sample type and its bits for the sources of the file, from their largest resolution.
  uint32_t SampleTypeFor(const TInterfaceList& sources, int32_t& bits) const;
  int64_t BytesPerSample(int32_t AIndex) const;

  std::vector<TEntry> FEntries;
  uint32_t FOutputDataType = 0;
  int32_t FMaxResolution = 16;
  int32_t FFrequencySetting = -1;
};
