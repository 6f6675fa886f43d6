// SPDX-License-Identifier: GPL-3.0-or-later
// Writes inputs and results of the correlation workers for check_correlation_cases.py: raw
// little-endian doubles, one file per array, described by one JSON index.
//   write_correlation_cases <folder>

#include "analysis/tests/oracles/oracle_case_folder.h"
#include "analysis/correlation/correlation_workers.h"
#include "arrays/gain_offset_view.h"
#include "arrays/kx_array.h"
#include "data/data_queries.h"
#include "data/kx_data.h"

#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Both name tables are indexed directly with the enum value, so their order has to follow the
// numeric values of TCorrelationAlgorithm and TCorrelationNormalization. The strings become part
// of the case ids, and so of the array names, as well as fields in the index.
const char* const kAlgorithmNames[] = {"auto", "direct", "fft"};
const char* const kNormalizationNames[] = {"none", "biased", "unbiased"};

// Raw samples, and how the input shows them: plain Float64, a scaled Int16 set, or a gain/offset
// view over Float64.
enum class TInputScaling { Plain, ScaledInt16, GainOffsetView };

// Raw holds the samples before scaling. Gain and Offset travel beside them into the index; their
// defaults of 1 and 0 let a Plain input be described with the same fields as a scaled one.
struct TCorrelationInput {
  std::vector<double> Raw;
  TInputScaling Scaling = TInputScaling::Plain;
  double Gain = 1, Offset = 0;
};

// The seed fixes the std::mt19937 sequence, but the standard leaves the algorithms of the
// distributions to the library, so another standard library may give other samples for the same
// seed. The raw samples are written next to the results, so a case does not depend on regenerating
// them.
TCorrelationInput RandomInput(size_t n, uint32_t seed, TInputScaling scaling = TInputScaling::Plain) {
  std::mt19937 random(seed);
  TCorrelationInput input{std::vector<double>(n), scaling};
  if (scaling == TInputScaling::ScaledInt16) {
    std::uniform_int_distribution<int> codes(-32768, 32767);
    for (double& x : input.Raw) x = codes(random);
    // 1/4096 and 0.25 are exact in binary: the lowest code, -32768, times the gain is exactly -8.
    input.Gain = 1.0 / 4096;
    input.Offset = 0.25;
  } else {
    std::normal_distribution<double> white(0, 1);
    for (double& x : input.Raw) x = white(random);
    if (scaling == TInputScaling::GainOffsetView) input.Gain = 2.5, input.Offset = -0.75;
  }
  return input;
}

TCorrelationInput SineInput(size_t n, double cycles) {
  TCorrelationInput input{std::vector<double>(n)};
  // A cycle count such as 3.5 ends the record in mid-period, and the 0.2 adds a constant part.
  // With n = 1 the one sample is 0.2 + sin(0.4), about 0.589.
  for (size_t i = 0; i < n; ++i) input.Raw[i] = 0.2 + std::sin(2 * M_PI * cycles * double(i) / double(n) + 0.4);
  return input;
}

TKXDataPtr InputData(const TCorrelationInput& input, double delta) {
  const auto base = NewData<TKXDataLinear>(true);
  base->SetDelta(delta);
  base->SetUnit(QStringLiteral("s"));
  const auto data = NewData<TKXDataNumeric>();
  data->SetBase(base);
  data->SetFlags(4);
  data->SetUnit(QStringLiteral("V"));
  const int32_t n = int32_t(input.Raw.size());
  switch (input.Scaling) {
    case TInputScaling::Plain: data->SetArray(TKXArray::CreateOfRaw(vtFloat64, input.Raw.data(), n, 0)); return data;
    case TInputScaling::GainOffsetView:
      // The temporary array lives until the end of the full expression, so the pointer from get()
      // is valid for the whole call.
      data->SetArray(ApplyGainOffset(TKXArray::CreateOfRaw(vtFloat64, input.Raw.data(), n, 0).get(), input.Gain,
                                     input.Offset, false));
      return data;
    case TInputScaling::ScaledInt16: {
      // The conversion to int16_t loses nothing as long as Raw holds whole numbers from -32768 to
      // 32767, which RandomInput ensures for this scaling. Fractions would be cut off here.
      std::vector<int16_t> codes(input.Raw.begin(), input.Raw.end());
      data->SetArray(TKXArray::CreateOfRaw(vtInt16, codes.data(), n, 0));
      return ScaleData(data, input.Gain, input.Offset, QStringLiteral("V"));
    }
  }
  return data;
}

// Walks the array's own index range, both ends included, because a correlation result need not
// start at index 0. The index of the first value is stored separately as first_lag.
std::vector<double> DataValues(const TKXDataPtr& data) {
  const auto numeric = QueryAs<IKXDataNumeric>(data);
  const ComPtr<IArrayNew> array = data->GetArray();
  std::vector<double> values;
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) values.push_back(numeric->GetValue(i));
  return values;
}

int gFailures = 0;

// A null b selects the auto-correlation worker. The id joins name, algorithm and normalisation, as
// in auto_random_17_fft_biased, and prefixes the array names, so a name may be used again only
// with another algorithm or normalisation.
void CorrelationCase(TOracleCaseFolder& out, const QString& name, const TCorrelationInput& a,
                     const TCorrelationInput* b, TCorrelationAlgorithm algorithm,
                     TCorrelationNormalization normalization) {
  const QString id =
      QStringLiteral("%1_%2_%3").arg(name, kAlgorithmNames[algorithm], kNormalizationNames[normalization]);
  constexpr double kDelta = 1e-6;
  TKXDataPtr result;
  if (b) {
    const auto worker = NewData<TWorkerCrossCorrelate>();
    worker->SetAlgorithm(algorithm);
    worker->SetNormalization(normalization);
    result = worker->Process(TKXDataList{InputData(a, kDelta), InputData(*b, kDelta)});
  } else {
    const auto worker = NewData<TWorkerAutoCorrelate>();
    worker->SetAlgorithm(algorithm);
    worker->SetNormalization(normalization);
    result = worker->Process(InputData(a, kDelta));
  }
  // A case without a result is counted and skipped, so the cases after it are still written.
  if (!result) {
    std::fprintf(stderr, "%s: no result\n", qPrintable(id));
    ++gFailures;
    return;
  }
  const auto lagAxis = QueryAs<IKXDataNumeric>(result->GetBase());
  QJsonObject entry{{"name", id},
                    {"algorithm", kAlgorithmNames[algorithm]},
                    {"normalization", kNormalizationNames[normalization]},
                    {"delta", kDelta},
                    {"first_lag", double(result->GetArray()->GetLow())},
                    {"unit", QueryAs<IKXDataNumeric>(result)->GetUnit()},
                    {"lag_unit", lagAxis ? lagAxis->GetUnit() : QStringLiteral("?")},
                    {"a", out.Write(id + "_a", a.Raw)},
                    {"a_gain", a.Gain},
                    {"a_offset", a.Offset},
                    {"r", out.Write(id + "_r", DataValues(result))},
                    {"lags", out.Write(id + "_lags", DataValues(result->GetBase()))}};
  // The b fields exist for cross-correlations only; their presence tells the two kinds of entry
  // apart.
  if (b) {
    entry["b"] = out.Write(id + "_b", b->Raw);
    entry["b_gain"] = b->Gain;
    entry["b_offset"] = b->Offset;
  }
  out.Add(entry);
}

// Every algorithm with every normalisation.
void EveryWay(TOracleCaseFolder& out, const QString& name, const TCorrelationInput& a,
              const TCorrelationInput* b = nullptr) {
  for (auto algorithm : {caAuto, caDirect, caFFT})
    for (auto normalization : {cnNone, cnBiased, cnUnbiased})
      CorrelationCase(out, name, a, b, algorithm, normalization);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_correlation_cases <folder>\n");
    return 2;
  }
  try {
    TOracleCaseFolder out(QString::fromLocal8Bit(argv[1]));
    for (size_t n : {1, 2, 17, 4096}) {
      EveryWay(out, QStringLiteral("auto_random_%1").arg(n), RandomInput(n, uint32_t(n)));
      EveryWay(out, QStringLiteral("auto_sine_%1").arg(n), SineInput(n, 3.5));
    }
    EveryWay(out, "auto_int16_4096", RandomInput(4096, 5, TInputScaling::ScaledInt16));
    const TCorrelationInput a1000 = RandomInput(1000, 11), b400 = RandomInput(400, 12);
    EveryWay(out, "cross_random_1000_400", a1000, &b400);
    // Both sines advance by the same 0.007 cycles per sample, 7 / 1000 and 2.8 / 400, so the two
    // records differ in length but not in frequency.
    const TCorrelationInput sine1000 = SineInput(1000, 7), sine400 = SineInput(400, 2.8);
    EveryWay(out, "cross_sine_1000_400", sine1000, &sine400);
    const TCorrelationInput viewA = RandomInput(1000, 13, TInputScaling::GainOffsetView),
                            int16B = RandomInput(400, 14, TInputScaling::ScaledInt16);
    EveryWay(out, "cross_scaled_1000_400", viewA, &int16B);
    // The long ones once each.
    CorrelationCase(out, "auto_random_1000000", RandomInput(1000000, 21), nullptr, caAuto, cnBiased);
    const TCorrelationInput a100k = RandomInput(100000, 22), b1k = SineInput(1000, 4);
    CorrelationCase(out, "cross_100000_1000", a100k, &b1k, caDirect, cnUnbiased);
    CorrelationCase(out, "cross_100000_1000", a100k, &b1k, caFFT, cnNone);
    if (!out.Finish()) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  // Failed cases leave a finished index behind, and the exit code 1 is what reports them.
  return gFailures == 0 ? 0 : 1;
}
