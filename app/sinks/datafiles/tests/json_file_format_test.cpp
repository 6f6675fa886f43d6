/*
 * Checks the text that TJSONFileFormat writes for signals, spectra and containers. Save in the
 * fixture writes the list to d.json, expects success and returns the file's bytes, in which the
 * tests look for fragments of the layout, the axis keys and the scaled samples.
 */
#include "sinks/datafiles/json_file_format.h"

#include "core/resources/mem_ini_file.h"
#include "signals/tests/buffer_source.h"
#include "sinks/datafiles/tests/save_target.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct JSONSave : ::testing::Test {
  TJSONFileFormat format;
  SaveTarget target;
  // Without options the format gets a null store and has to use its defaults. The check is
  // EXPECT_TRUE because a fatal assertion cannot be used in a function that returns a value.
  QByteArray Save(const TInterfaceList& list, const char* options = nullptr) {
    TMemIniFile ini{QString()};
    if (options) ini.SetText(QStringLiteral("[JSON files]\n") + QString::fromLatin1(options));
    EXPECT_TRUE(format.SaveObjectData(list, target.Path("d.json"), options ? &ini : nullptr));
    return target.Read("d.json");
  }
};

TEST_F(JSONSave, WritesTheDocumentLayout) {
  const auto s = BufferSource<double>({1.5, NAN, -INFINITY}, dtFloat64, -1, 1, 1000);
  const QByteArray text = Save(ListOf(s));
  EXPECT_TRUE(text.startsWith("[\r\n    {\r\n        \"name\": "));
  EXPECT_TRUE(
      text.contains("\"samplefrequency\": 1000,\r\n        \"start\": 0,\r\n        \"datasize\": 3,\r\n"
                    "        \"data\": [1.5, NaN, -Infinity]\r\n    }\r\n]"));
  EXPECT_FALSE(text.contains("presamples"));
}

TEST_F(JSONSave, AxisKeysFollowDomainAndPreSamples) {
  const auto s = BufferSource<double>({1, 2}, dtFloat64, -1, 1, 1000);
  s->SetPreSamples(-100);
  QByteArray text = Save(ListOf(s));
  // 100 samples at 1000 Hz give a start of 0.1. The negative count appears as a positive start
  // sample number, a positive one as presamples.
  EXPECT_TRUE(text.contains("\"startsamplenr\": 100,\r\n        \"start\": 0.1,"));
  s->SetPreSamples(5);
  EXPECT_TRUE(Save(ListOf(s)).contains("\"presamples\": 5,"));
  const auto spectrum = BufferSource<double>({1, 2}, dtFloat64);
  spectrum->SetDomain(dmFrequency);
  spectrum->SetBinsPerHz(0.5);
  text = Save(ListOf(spectrum));
  // The bandwidth is the reciprocal of the bins per Hz: 1 / 0.5 = 2.
  EXPECT_TRUE(text.contains("\"resolutionbandwidth\": 2,"));
  EXPECT_FALSE(text.contains("samplefrequency"));
}

TEST_F(JSONSave, IntegerSamplesAreScaledAndSingleOutputsUnnamed) {
  const auto s = BufferSource<int16_t>({-32768, 0, 16384}, dtInt16, -10, 10);
  const auto box = Container({s});
  const QByteArray text = Save(ListOf(box));
  // The range -10 to 10 spreads over the Int16 codes, so 16384 / 32768 * 10 gives 5.
  EXPECT_TRUE(text.contains("\"data\": [-10, 0, 5]"));
  EXPECT_EQ(text.count("\"name\""), 1);
}

TEST_F(JSONSave, DataCanBeLeftOut) {
  const auto s = BufferSource<double>({1, 2}, dtFloat64);
  EXPECT_FALSE(Save(ListOf(s), "Data=0").contains("\"data\""));
  // A value that is not a number leaves the data in.
  EXPECT_TRUE(Save(ListOf(s), "Data=abc").contains("\"data\""));
}

}  // namespace
