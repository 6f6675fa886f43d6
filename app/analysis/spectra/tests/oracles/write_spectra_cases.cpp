// SPDX-License-Identifier: GPL-3.0-or-later
// Writes records and the spectral workers' results for them as raw little-endian doubles with a
// JSON index, for compare_spectra_cases.py to check against numpy.
//   write_spectra_cases <folder>

#include <QDir>
#include <QJsonObject>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "analysis/tests/oracles/oracle_case_folder.h"
#include "analysis/spectra/fourier_worker.h"
#include "analysis/spectra/log_worker.h"
#include "analysis/spectra/max_hold_worker.h"
#include "analysis/spectra/saver_worker.h"
#include "arrays/array_routines.h"
#include "arrays/kx_array.h"
#include "data/kx_data.h"
#include "processing/fourier/windows.h"

namespace {

// The samples as doubles (64-bit unsigned ones included), scaled when the set is.
std::vector<double> ValuesOf(const TKXDataPtr& data) {
  // A missing record becomes an empty vector instead of an error; WriteHolderCase notices it by
  // the length, which is then not kRecordLength.
  if (!data) return {};
  double gain = 1, offset = 0;
  if (const auto scaled = QueryAs<IKXDataScaled>(data)) {
    gain = scaled->GetGain();
    offset = scaled->GetOffset();
  }
  // The conversion gives Float64 elements whatever the record stores, so the byte copy below can
  // treat the buffer as doubles. Gain 1 and offset 0 leave unscaled records at their raw values.
  const ComPtr<IArrayNew> values = ConvertArray(data->GetArray().get(), vtFloat64, gain, offset, 0);
  std::vector<double> out(size_t(values->GetLength()));
  std::memcpy(out.data(), values->GetDataPointer(), out.size() * sizeof(double));
  // The pointer is given back only after the copy; out holds its own samples and does not depend
  // on the array.
  values->ReleaseDataPointer();
  return out;
}

// Wraps samples as a finished, continuous voltage record over a linear time axis. dt is the sample
// spacing in seconds, which the Fourier cases also write to the index.
TKXDataPtr RecordOf(const ComPtr<IArrayNew>& samples, double dt) {
  const auto base = NewData<TKXDataLinear>(true);
  base->SetDelta(dt);
  base->SetUnit(QStringLiteral("s"));
  const auto set = NewData<TKXDataNumeric>();
  set->SetArray(samples);
  set->SetBase(base);
  set->SetFlags(kDataContinuous | kDataFinal);
  set->SetUnit(QStringLiteral("V"));
  return set;
}

TKXDataPtr Float64Record(const std::vector<double>& x, double dt) {
  return RecordOf(TKXArray::CreateOfRaw(vtFloat64, x.data(), int32_t(x.size()), 0), dt);
}

// Random samples of the type's host values, returned as doubles exactly.
template <class T>
ComPtr<IArrayNew> RandomArray(TKXVarType type, int32_t n, std::mt19937_64& rng, std::vector<double>& asDouble) {
  std::vector<T> raw(static_cast<size_t>(n));
  std::uniform_real_distribution<double> uniform(-1, 1);
  for (T& v : raw) {
    // Floating types get values from -100 to 100. Integer types keep the low bits of the 64-bit
    // draw, so their whole range can occur, the extremes and negative values included: a draw
    // ending in 0xFF becomes -1 as int8_t and 255 as uint8_t.
    if constexpr (std::is_floating_point_v<T>)
      v = T(uniform(rng) * 100);
    else
      v = T(rng());
  }
  asDouble.assign(raw.begin(), raw.end());
  return TKXArray::CreateOfRaw(type, raw.data(), n, 0);
}

// Pairs each element type with the host type of the same width, because CreateOfRaw reads the raw
// buffer as elements of that type. The default branch serves vtFloat64, the one entry of
// kPlainTypes without a case of its own.
ComPtr<IArrayNew> RandomOfType(TKXVarType type, int32_t n, std::mt19937_64& rng, std::vector<double>& asDouble) {
  switch (type) {
    case vtInt8: return RandomArray<int8_t>(type, n, rng, asDouble);
    case vtInt16: return RandomArray<int16_t>(type, n, rng, asDouble);
    case vtInt32: return RandomArray<int32_t>(type, n, rng, asDouble);
    case vtInt64: return RandomArray<int64_t>(type, n, rng, asDouble);
    case vtUInt8: return RandomArray<uint8_t>(type, n, rng, asDouble);
    case vtUInt16: return RandomArray<uint16_t>(type, n, rng, asDouble);
    case vtUInt32: return RandomArray<uint32_t>(type, n, rng, asDouble);
    case vtUInt64: return RandomArray<uint64_t>(type, n, rng, asDouble);
    case vtFloat32: return RandomArray<float>(type, n, rng, asDouble);
    default: return RandomArray<double>(type, n, rng, asDouble);
  }
}

constexpr TKXVarType kPlainTypes[] = {vtInt8,   vtInt16,  vtInt32,  vtInt64,   vtUInt8,
                                      vtUInt16, vtUInt32, vtUInt64, vtFloat32, vtFloat64};

void WriteFourierCases(TOracleCaseFolder& writer, std::mt19937_64& rng) {
  struct Length {
    int32_t n;
    bool limit;
    bool everyWindow;
  };
  // The lengths cover an even composite, an odd composite (1001 = 7 x 11 x 13), a prime (10007)
  // and a large power of two. Length 1000 comes twice, once with the limit to powers of two.
  const Length lengths[] = {
      {1000, false, true}, {1001, false, true}, {1000, true, true}, {10007, false, true}, {1 << 21, false, false}};
  std::normal_distribution<double> noise(0, 1);
  for (const Length& l : lengths) {
    std::vector<double> x(size_t(l.n));
    // A constant, a sine and a little noise: the constant puts energy in the lowest bin, the sine
    // makes a peak and the noise fills the other bins.
    for (size_t i = 0; i < x.size(); ++i) x[i] = 0.3 + 0.8 * std::sin(0.0123 * double(i)) + 0.1 * noise(rng);
    const double dt = 2.5e-7;
    // The suffix keeps the two cases of length 1000 from sharing names.
    const QString stem = QStringLiteral("fourier_%1%2").arg(l.n).arg(l.limit ? "_pow2" : "");
    // The input is written once for each length and its name is reused by the cases of all windows
    // below.
    const QString input = writer.Write(stem + QStringLiteral("_x"), x);
    for (int32_t w = wtRectangle; w <= wtGaussian; ++w) {
      // The longest record runs with the flat top window only, which keeps the output small: each
      // case of that length writes a window as well as a spectrum.
      if (!l.everyWindow && w != wtFlatTop) continue;
      const auto window = TWindowType(w);
      const double alpha = window == wtGaussian ? 2.5 : 0;
      const auto worker = NewData<TWorkerFourier>();
      worker->SetWindowType(window);
      worker->SetWindowGaussianParamAlpha(alpha);
      worker->SetLimitTo2Powers(l.limit);
      const TKXDataPtr out = worker->Process(Float64Record(x, dt));
      // The length is asked for after Process, since it belongs to the record just handled. With
      // the limit on it need not equal l.n, so the window and the index entry are built from n.
      const int32_t n = worker->FFTInputLength();
      std::vector<double> ones(static_cast<size_t>(n), 1.0), w8(static_cast<size_t>(n));
      // Windowing a run of ones leaves the window's own coefficients in w8, so the reader can
      // apply the same window without a formula of its own.
      ApplyWindow(ones.data(), w8.data(), uint64_t(n), window, false, alpha);
      const QString name = stem + QStringLiteral("_w%1").arg(w);
      // "x" names the whole input of l.n samples, while "n" is the length that was transformed; a
      // reader has to tell the two apart when the limit is on.
      writer.Add(QJsonObject{{"kind", "fourier"},
                             {"name", name},
                             {"n", n},
                             {"dt", dt},
                             {"x", input},
                             {"window", writer.Write(name + QStringLiteral("_window"), w8)},
                             {"spectrum", writer.Write(name + QStringLiteral("_spectrum"), ValuesOf(out))},
                             {"axis_delta", QueryAs<IKXDataLinear>(out->GetBase())->GetDelta()},
                             {"axis_count", out->GetBase()->GetArray()->GetLength()}});
    }
  }
}

constexpr int32_t kRecords = 50, kRecordLength = 40;

template <class W>
void WriteHolderCase(TOracleCaseFolder& writer, std::mt19937_64& rng, const QString& name, TKXVarType type, W& worker,
                     QJsonObject params) {
  std::vector<double> inputs, outputs;
  for (int32_t r = 0; r < kRecords; ++r) {
    std::vector<double> x;
    const auto samples = RandomOfType(type, kRecordLength, rng, x);
    const TKXDataPtr out = worker.Process(RecordOf(samples, 1e-3));
    inputs.insert(inputs.end(), x.begin(), x.end());
    const std::vector<double> y = ValuesOf(out);
    // A missing or short result would shift all later records in the output file, so the run stops
    // here; main prints the text and returns 1.
    if (y.size() != size_t(kRecordLength)) throw std::runtime_error("no result for " + name.toStdString());
    outputs.insert(outputs.end(), y.begin(), y.end());
  }
  params.insert("name", name);
  params.insert("records", kRecords);
  params.insert("length", kRecordLength);
  params.insert("x", writer.Write(name + QStringLiteral("_x"), inputs));
  params.insert("y", writer.Write(name + QStringLiteral("_y"), outputs));
  writer.Add(params);
}

void WriteHolderCases(TOracleCaseFolder& writer, std::mt19937_64& rng) {
  for (const TKXVarType type : kPlainTypes) {
    const QString typeName = VarTypeName(type);
    for (const bool running : {true, false}) {
      const auto average = NewData<TWorkerAverage>();
      // With 50 records a count of 7 is passed several times: the block average completes seven
      // blocks (49 records) and the last record opens an eighth.
      average->SetCount(7);
      average->SetRunningAverage(running);
      WriteHolderCase(writer, rng, QStringLiteral("average_%1_%2").arg(typeName, running ? "running" : "blocks"), type,
                      *average, {{"kind", "average"}, {"count", 7}, {"running", running}});
    }
    if (type == vtUInt64) continue;  // the maximum hold has no 64-bit unsigned kernel
    // 0 is the plain hold and 0.3 lets the held value sink, so both ways through the worker are
    // recorded.
    for (const double f : {0.0, 0.3}) {
      const auto hold = NewData<TWorkerMaxDetector>();
      hold->SetFallOffFactor(f);
      WriteHolderCase(writer, rng, QStringLiteral("maxhold_%1_%2").arg(typeName).arg(f), type, *hold,
                      {{"kind", "maxhold"}, {"falloff", f}});
    }
  }
}

void WriteLogCases(TOracleCaseFolder& writer, std::mt19937_64& rng) {
  // Pairs of gain and logarithm base; the bases are 10, 2, e and 7.
  const std::pair<double, double> settings[] = {{20, 10}, {1, 2}, {10, 2.718281828459045}, {3, 7}};
  for (const TKXVarType type : kPlainTypes) {
    for (const auto& [gain, base] : settings) {
      std::vector<double> x;
      // Signed and floating types bring negative samples here, and they go to the worker
      // unfiltered, so its results for them are part of the case.
      const auto samples = RandomOfType(type, 200, rng, x);
      const TKXDataPtr out = TWorkerLog::Perform(RecordOf(samples, 1e-3), gain, base);
      const QString name = QStringLiteral("log_%1_%2_%3").arg(VarTypeName(type)).arg(gain).arg(base);
      // "single" is taken from the worker's own array, because ValuesOf widens to double and the
      // files no longer show that a result had only Float32 precision.
      writer.Add(QJsonObject{{"kind", "log"},
                             {"name", name},
                             {"gain", gain},
                             {"base", base},
                             {"single", out->GetArray()->GetElementType() == vtFloat32},
                             {"x", writer.Write(name + QStringLiteral("_x"), x)},
                             {"y", writer.Write(name + QStringLiteral("_y"), ValuesOf(out))}});
    }
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  // mkpath also succeeds when the folder already exists, so a repeated run writes into the same
  // place.
  if (!QDir().mkpath(folder)) return 1;
  try {
    TOracleCaseFolder writer(folder);
    // The seed is fixed, so a rerun with the same build draws the same samples. The three writers
    // share this generator in turn: a case added or moved changes the samples of those after it.
    std::mt19937_64 rng(20261220);
    WriteFourierCases(writer, rng);
    WriteHolderCases(writer, rng);
    WriteLogCases(writer, rng);
    // The exit code is 0 only when Finish succeeds; an exception skips Finish and ends in the
    // return below.
    return writer.Finish() ? 0 : 1;
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  return 1;
}
