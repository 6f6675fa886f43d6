#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// "WAVE audio files": synchronous time-domain sources as PCM channels of a RIFF/WAVE file, with
// a chosen largest resolution, channel count and sample rate.

#include "sinks/datafiles/data_file_format.h"

enum TWaveType : uint8_t { wtStandard, wtCustom };

// The standard rate nearest to f (11025, 22050, 44100, 48000, 96000); a tie gives the lower.
uint32_t NearestStandardSampleRate(double f);

class TWAVFileFormat : public TCustomDataFileFormat {
 public:
  TWAVFileFormat();
  QWidget* CreateSaveOptionsFrame() override;
  void LoadSaveOptions(TMemIniFile* Options) override;
  void StoreSaveOptions(TMemIniFile* Options) override;
  QStringList SaveOptionKeys() const override;
  bool CanSaveObjectData(const TInterfaceList& AObjectList) override;
  // False, writing no file, when the samples do not fit the 32-bit RIFF sizes.
  bool SaveObjectData(const TInterfaceList& AObjectList, const QString& wsFilename, TMemIniFile* Options) override;

  struct TWaveLayout {
    int32_t Channels = 2;
    int32_t Bits = 16;
    uint32_t SampleRate = 44100;
    uint32_t OutputType = 0;
  };
  // What a save of these sources writes, from the options of the format's section (nil: the
  // defaults).
  TWaveLayout Layout(const TInterfaceList& sources, TMemIniFile* Options) const;

 private:
  TWaveType FWriteType = wtStandard;
};
