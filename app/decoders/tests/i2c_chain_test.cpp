// SPDX-License-Identifier: GPL-3.0-or-later
// The I2C decoder chain: thresholds per line, found from the data or set by hand.

#include "decoders/i2c/i2c_decoder_worker.h"

#include "decoders/tests/decoder_test_data.h"

#include "data/array_services.h"
#include "data/data_factory.h"

#include <gtest/gtest.h>

namespace {

// START, address 0x50 written, one data byte, STOP, on 0 V / 3.3 V lines with a full scale.
struct TI2CChainLines {
  // One index is the same instant on both lines; Put appends to both, which keeps them equally
  // long.
  std::vector<double> Scl, Sda;
  void Put(bool scl, bool sda, int n) {
    for (int k = 0; k < n; ++k) Scl.push_back(scl ? 3.3 : 0), Sda.push_back(sda ? 3.3 : 0);
  }
  // SDA takes its value while SCL is low and holds it one sample past the falling clock, since a
  // change with SCL high would be a START or STOP.
  void Bit(bool b) { Put(false, b, 4), Put(true, b, 4), Put(false, b, 1); }
  TI2CChainLines() {
    Put(true, true, 10), Put(true, false, 4), Put(false, false, 2);
    // 0xA0 is address 0x50 shifted left by one, with write bit 0. Bits go out highest first, then
    // a low ninth bit acknowledges.
    for (uint8_t byte : {uint8_t(0xA0), uint8_t(0x5A)}) {
      for (int k = 7; k >= 0; --k) Bit((byte >> k) & 1);
      Bit(false);
    }
    Put(false, false, 2), Put(true, false, 4), Put(true, true, 10);
  }
};

TKXDataPtr LineOf(const std::vector<double>& volts, double fullScale) {
  const ComPtr<IKXDataFactory> f = CreateDataFactory(SignalOf(vtFloat64, volts, 1e-6));
  f->SetRanged(true);
  f->SetMin(-fullScale);
  f->SetMax(fullScale);
  return f->Build();
}

// -1 tells no output at all from an output with zero messages.
int64_t MessageCount(const TKXDataPtr& out) { return out ? data_arrays::ArrayCount(out->GetArray().get()) : -1; }

TEST(I2CChain, AutomaticLevelsAreRoundedToTheFullScale) {
  const TI2CChainLines lines;
  struct TCase {
    double FullScale, Step;
  };
  // The step expected is a hundredth of the full scale.
  for (const TCase& c : {TCase{10, 0.1}, TCase{1, 0.01}}) {
    std::vector<double> scl = lines.Scl, sda = lines.Sda;
    if (c.FullScale < 3.3)
      for (auto* line : {&scl, &sda})
        for (double& v : *line) v *= 0.25;  // 0 .. 0.825 V within -1 .. 1 V
    const ComPtr<TWorkerI2CDecoder> decoder = NewData<TWorkerI2CDecoder>();
    const TKXDataPtr out = decoder->Process({LineOf(scl, c.FullScale), LineOf(sda, c.FullScale)});
    EXPECT_EQ(MessageCount(out), 1) << c.FullScale;
    for (double level :
         {decoder->LevelSCL(), decoder->LevelSDA(), decoder->HysteresisSCL(), decoder->HysteresisSDA()}) {
      // The remainder is the signed distance to the nearest multiple, so a level a hair below one
      // still gives about 0, where fmod would give almost a whole step.
      EXPECT_NEAR(std::remainder(level, c.Step), 0, 1e-9) << c.FullScale << ": " << level;
      // Zero is a multiple of any step too and would pass the check above.
      EXPECT_GT(level, 0);
    }
    const double top = c.FullScale < 3.3 ? 0.825 : 3.3;
    EXPECT_NEAR(decoder->LevelSCL(), top / 2, c.Step + top / 50) << c.FullScale;
    // Levels the detection finds itself must not count as given by hand.
    EXPECT_TRUE(decoder->AutoDetectLevels());
  }
}

TEST(I2CChain, ALevelSetByHandSwitchesAutomaticLevelsOff) {
  const ComPtr<TWorkerI2CDecoder> decoder = NewData<TWorkerI2CDecoder>();
  std::vector<QString> reported;
  decoder->SetOnPropertyChanged([&](TKXDataWorker*, const QString& name) { reported.push_back(name); });
  // The level in force, written, is given all the same.
  decoder->SetLevelSCL(decoder->LevelSCL());
  EXPECT_FALSE(decoder->AutoDetectLevels());
  // The level kept its value, so only the switch is reported.
  EXPECT_EQ(reported, (std::vector<QString>{"AutoDetectLevels"}));
  decoder->SetAutoDetectLevels(true);
  reported.clear();
  decoder->SetLevelSCL(1.5);
  EXPECT_FALSE(decoder->AutoDetectLevels());
  EXPECT_EQ(reported, (std::vector<QString>{"AutoDetectLevels", "LevelSCL"}));
  EXPECT_NEAR(decoder->HysteresisSCL(), 0.2, 1e-12);
  // The hand-set level stays whatever the data shows.
  const TI2CChainLines lines;
  decoder->Process({LineOf(lines.Scl, 10), LineOf(lines.Sda, 10)});
  // Detection would have moved this towards 1.65, the middle of the lines.
  EXPECT_DOUBLE_EQ(decoder->LevelSCL(), 1.5);
  // One switch covers both lines: SDA isn't detected either, though only SCL was set.
  EXPECT_DOUBLE_EQ(decoder->LevelSDA(), 1.0);
  decoder->SetLevelSDA(std::nan(""));
  EXPECT_DOUBLE_EQ(decoder->LevelSDA(), 1.0);
}

TEST(I2CChain, OnlyOneLineGivesNoMessagesAndNoError) {
  const TI2CChainLines lines;
  const ComPtr<TWorkerI2CDecoder> decoder = NewData<TWorkerI2CDecoder>();
  TKXDataPtr out;
  EXPECT_NO_THROW(out = decoder->Process({LineOf(lines.Scl, 10), nullptr}));
  EXPECT_LE(MessageCount(out), 0);
}

}  // namespace
