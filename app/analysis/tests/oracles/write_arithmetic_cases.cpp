// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the arithmetic and record-keeping blocks' inputs and outputs for the numpy and scipy
// comparison: every array as raw little-endian doubles in its own file, one JSON index.

#include "analysis/tests/oracles/oracle_case_folder.h"
#include "analysis/arithmetic/differentiate_worker.h"
#include "analysis/arithmetic/integrate_block.h"
#include "analysis/records/minimum_maximum_block.h"
#include "analysis/shaping/clipper_worker.h"
#include "arrays/kx_array.h"
#include "data/data_queries.h"
#include "data/kx_data.h"
#include "signals/outputs.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <cstdio>
#include <random>

namespace {

// Equal seeds repeat the same noise within a run. The default mean of 0.3 adds a steady part,
// while HoldCases passes 0 to get noise centred on zero.
std::vector<double> CaseNoise(size_t n, uint32_t seed, double mean = 0.3) {
  std::mt19937 random(seed);
  std::normal_distribution<double> white(mean, 1);
  std::vector<double> x(n);
  for (double& v : x) v = white(random);
  return x;
}

// Indexes run from the array's own low bound, which need not be 0: a low of 3 and a length of 4
// read indexes 3 to 6. The returned vector starts at 0 again.
std::vector<double> Values(const TKXDataPtr& data) {
  const auto numeric = QueryAs<IKXDataNumeric>(data);
  const ComPtr<IArrayNew> array = data->GetArray();
  std::vector<double> v;
  for (int64_t i = array->GetLow(); i < array->GetLow() + array->GetLength(); ++i) v.push_back(numeric->GetValue(i));
  return v;
}

// T must be the C++ type that belongs to the type argument, since the array is made from the raw
// elements. The base can be a linear axis or, as in the last differentiation case, positions.
template <class T>
TKXDataPtr Samples(TKXVarType type, const std::vector<T>& values, const TKXDataPtr& base) {
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(type, values.data(), int32_t(values.size()), 0));
  data->SetBase(base);
  data->SetUnit(QStringLiteral("V"));
  data->SetFlags(kDataFinal);
  return data;
}

void IntegratorCases(TOracleCaseFolder& cases) {
  // The seed is the same in each pass, so the three outputs differ by the pole alone.
  for (double pole : {0.0, 1.0, 25.0}) {
    const std::vector<double> x = CaseNoise(200000, 143);
    auto source = Float64Source(x, -5, 5);
    source->SetSampleFrequency(1000);
    const ComPtr<TIOIntegrate> block(NewObject<TIOIntegrate>(nullptr));
    block->SetPoleFrequency(pole);
    block->ConnectSource(source.get());
    const QString name = QStringLiteral("integrate_%1").arg(pole);
    // The dt of 1e-3 is the reciprocal of the 1000 Hz set on the source; change them together.
    cases.Add({{"kind", "integrate"},
               {"name", name},
               {"dt", 1e-3},
               {"pole", pole},
               {"x", cases.Write(name + "_x", x)},
               {"y", cases.Write(name + "_y", block->Data())}});
    block->DisconnectSource(source.get());
  }
}

// Runs the worker on three kinds of input: plain doubles, scaled integers and samples at uneven
// positions.
void DifferentiateCases(TOracleCaseFolder& cases) {
  const std::vector<double> x = CaseNoise(100000, 142);
  const double dt = 1e-4;
  const TKXDataPtr floats = Samples(vtFloat64, x, LinearAxis(0, dt));
  cases.Add({{"kind", "diff"},
             {"name", "diff_float64"},
             {"dt", dt},
             {"x", cases.Write("diff_float64_x", x)},
             {"y", cases.Write("diff_float64_y", Values(TWorkerDifferentiate().Process(floats)))}});

  std::vector<int16_t> codes(x.size());
  std::vector<double> codeValues(x.size());
  // Both vectors receive the value after narrowing to int16, so the file matches the stored code
  // exactly: 1.2 becomes 6000 in each. The factor 5000 leaves room up to about 6.5 before a code
  // would leave the int16 range.
  for (size_t i = 0; i < x.size(); ++i) codeValues[i] = codes[i] = int16_t(std::lround(x[i] * 5000));
  const TKXDataPtr scaled = ScaleData(Samples(vtInt16, codes, LinearAxis(0, dt)), 0.25, 0.5, QStringLiteral("V"));
  // x holds the unscaled codes, so the gain goes along to turn differences into volts. The offset
  // of 0.5 is left out because it cancels in a difference.
  cases.Add({{"kind", "diff"},
             {"name", "diff_int16"},
             {"dt", dt},
             {"gain", 0.25},
             {"x", cases.Write("diff_int16_x", codeValues)},
             {"y", cases.Write("diff_int16_y", Values(TWorkerDifferentiate().Process(scaled)))}});

  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> step(1, 5);
  std::vector<int32_t> at(20000);
  std::vector<double> positions(at.size());
  // Steps are at least 1, so the positions rise strictly from 0. Steps of 2 and 5 give 0, 2, 7,
  // which the axis turns into 0, 0.0002 and 0.0007 s.
  for (size_t i = 1; i < at.size(); ++i) at[i] = at[i - 1] + step(random);
  for (size_t i = 0; i < at.size(); ++i) positions[i] = at[i];
  // The positions are data with a base of their own, so a sample's time is found in two stages:
  // sample to position, then position to the linear axis.
  const auto index = NewData<TKXDataNumeric>();
  index->SetArray(TKXArray::CreateOfRaw(vtIndex32, at.data(), int32_t(at.size()), 0));
  index->SetBase(LinearAxis(0, dt));
  const std::vector<double> y(x.begin(), x.begin() + ptrdiff_t(at.size()));
  cases.Add({{"kind", "diff_index"},
             {"name", "diff_index"},
             {"dt", dt},
             {"x", cases.Write("diff_index_x", y)},
             {"pos", cases.Write("diff_index_pos", positions)},
             {"y", cases.Write("diff_index_y", Values(TWorkerDifferentiate().Process(Samples(vtFloat64, y, index))))}});
}

// Feeds 50 records one by one through a connected block and stores the result left after the last
// one.
void HoldCases(TOracleCaseFolder& cases) {
  for (TMinimumMaximum mode : {mmMax, mmMin}) {
    const size_t n = 1000, records = 50;
    auto source = Float64Source(std::vector<double>(n), -10, 10);
    source->SetSampleFrequency(1000);
    const ComPtr<TIOMinimumMaximum> block(NewObject<TIOMinimumMaximum>(nullptr));
    block->SetMode(mode);
    block->SetFallOffFactor(0.1);
    // Far above the 50 records sent, so the count is not reached during the case.
    block->SetCount(100000);
    block->ConnectSource(source.get());
    std::vector<double> all;
    for (size_t r = 0; r < records; ++r) {
      // The seed follows the record number, so records differ from each other while both modes see
      // the same series.
      const std::vector<double> x = CaseNoise(n, uint32_t(1000 + r), 0);
      std::copy(x.begin(), x.end(), source->Samples<double>());
      // The samples were written straight into the source's buffer, so the change must be
      // announced after the copy and before the next record replaces them.
      source->Changed(change::NewData | change::FinalPart);
      all.insert(all.end(), x.begin(), x.end());
    }
    const QString name = mode == mmMax ? "hold_max" : "hold_min";
    // x joins the 50 records end to end, and n = 1000 tells a reader where to split them. The
    // factor repeats the fall-off set on the block.
    cases.Add({{"kind", "hold"},
               {"name", name},
               {"max", mode == mmMax},
               {"factor", 0.1},
               {"n", int(n)},
               {"x", cases.Write(name + "_x", all)},
               {"y", cases.Write(name + "_y", block->Data())}});
    block->DisconnectSource(source.get());
  }
}

template <class T>
void ClipCase(TOracleCaseFolder& cases, const char* type, TKXVarType varType, double gain, double low, double high) {
  std::mt19937 random(132);
  std::uniform_real_distribution<double> spread(-100, 100);
  std::vector<T> raw(5000);
  std::vector<double> rawValues(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    double v = spread(random);
    // A negative double has no defined conversion to an unsigned type, so the sign is dropped
    // first: -42.6 becomes 42.6 and is then rounded to 43. The spread of 100 fits even int8.
    if constexpr (std::is_unsigned_v<T>) v = std::fabs(v);
    raw[i] = T(std::is_integral_v<T> ? std::round(v) : v);
    // Read back from the stored element, so x includes the rounding to an integer or to single
    // precision.
    rawValues[i] = double(raw[i]);
  }
  const TKXDataPtr input = ScaleData(Samples(varType, raw, LinearAxis(0, 1)), gain, 0.5, QStringLiteral("V"));
  ComPtr<IKXDataScaled> scaling;
  GetPlainData(input, scaling);
  const QString name = QStringLiteral("clip_%1_%2_%3").arg(type).arg(gain).arg(low);
  const TKXDataPtr out = TWorkerClipper::Perform(input, low, high);
  cases.Add({{"kind", "clip"},
             {"name", name},
             {"gain", scaling ? scaling->GetGain() : gain},
             {"offset", scaling ? scaling->GetOffset() : 0.5},
             {"low", low},
             {"high", high},
             {"single", GetDataWithArray(out)->GetArray()->GetElementType() == vtFloat32},
             {"x", cases.Write(name + "_x", rawValues)},
             {"y", cases.Write(name + "_y", Values(out))}});
}

void ClipCases(TOracleCaseFolder& cases) {
  for (double gain : {0.5, -0.25, 0.1}) {
    // The first limits fall on whole codes for gains 0.5 and -0.25: at 0.5, -10.5 is code -22 and
    // 20.5 is code 40. The second fall between codes there, as -7.3 is -15.6. The negative gain
    // makes the largest code the smallest value.
    for (const auto& [low, high] : {std::pair{-10.5, 20.5}, std::pair{-7.3, 3.1}}) {
      ClipCase<int8_t>(cases, "int8", vtInt8, gain, low, high);
      ClipCase<int16_t>(cases, "int16", vtInt16, gain, low, high);
      ClipCase<int32_t>(cases, "int32", vtInt32, gain, low, high);
      ClipCase<int64_t>(cases, "int64", vtInt64, gain, low, high);
      ClipCase<uint8_t>(cases, "uint8", vtUInt8, gain, low, high);
      ClipCase<uint16_t>(cases, "uint16", vtUInt16, gain, low, high);
      ClipCase<uint32_t>(cases, "uint32", vtUInt32, gain, low, high);
      ClipCase<float>(cases, "float32", vtFloat32, gain, low, high);
      ClipCase<double>(cases, "float64", vtFloat64, gain, low, high);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  try {
    TOracleCaseFolder cases(QString::fromLocal8Bit(argv[1]));
    IntegratorCases(cases);
    DifferentiateCases(cases);
    HoldCases(cases);
    ClipCases(cases);
    // The index is written after the last group, so an exception in any case ends with 1 and no
    // new index.
    return cases.Finish() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
