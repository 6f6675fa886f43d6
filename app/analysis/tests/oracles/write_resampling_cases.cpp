// SPDX-License-Identifier: GPL-3.0-or-later
// Writes resampling cases for an independent check with numpy: every ratio of the checks, both
// interpolating methods, every element type the kernels take, with gain and offset, on a linear
// base starting at an index other than 0 and on Index32 and Index64 positions with gaps; and
// streams from far into their axis, sample and hold among the methods. Per case the physical
// input values, the positions and the outputs go to raw little-endian doubles; "cases.json"
// indexes them. Usage: write_resampling_cases <folder>

#include "analysis/resampling/average_resampling.h"
#include "analysis/resampling/linear_resampling.h"
#include "arrays/kx_array.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "processing/resampling/constant_resampling.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int64_t kFirstIndex = 5;
constexpr int kSamples = 240;
constexpr double kGain = 0.75, kOffset = -3.5;
// The second start lies 7 below 2^31, so the 240 input samples themselves cross that limit. The
// third lies just above 2^32.
constexpr int64_t kFarFirstIndexes[] = {0, (int64_t(1) << 31) - 7, (int64_t(1) << 32) + 3};
constexpr double kFarRatios[] = {2, 1.5, 0.4};

struct TOracleType {
  const char* name;
  TKXVarType type;
  double low, high;  // the raw range the samples are drawn from
};

// Integer bounds stay inside their types, and the Int64 range of 1e15 is below 2^53, so whole raw
// values pass through double unchanged.
const TOracleType kTypes[] = {
    {"Int8", vtInt8, -128, 127},     {"Int16", vtInt16, -32768, 32767},   {"Int32", vtInt32, -1e9, 1e9},
    {"Int64", vtInt64, -1e15, 1e15}, {"UInt8", vtUInt8, 0, 255},          {"UInt16", vtUInt16, 0, 65535},
    {"UInt32", vtUInt32, 0, 4e9},    {"Float32", vtFloat32, -1000, 1000}, {"Float64", vtFloat64, -1e6, 1e6},
};

// Each double is converted to T, so raw must already lie in T's range and, for integers, be whole
// if nothing is to be lost.
template <class T>
ComPtr<IArrayNew> RawArray(TKXVarType type, const std::vector<double>& raw, int64_t low) {
  std::vector<T> values(raw.begin(), raw.end());
  return TKXArray::CreateOfRaw(type, values.data(), int32_t(values.size()), low);
}

// Turns the run-time type into a template argument. Float64 takes the default branch, so a new
// type in the table needs its own case here unless its elements are doubles.
ComPtr<IArrayNew> ArrayOfType(TKXVarType type, const std::vector<double>& raw, int64_t low) {
  switch (type) {
    case vtInt8: return RawArray<int8_t>(type, raw, low);
    case vtInt16: return RawArray<int16_t>(type, raw, low);
    case vtInt32: return RawArray<int32_t>(type, raw, low);
    case vtInt64: return RawArray<int64_t>(type, raw, low);
    case vtUInt8: return RawArray<uint8_t>(type, raw, low);
    case vtUInt16: return RawArray<uint16_t>(type, raw, low);
    case vtUInt32: return RawArray<uint32_t>(type, raw, low);
    case vtFloat32: return RawArray<float>(type, raw, low);
    default: return RawArray<double>(type, raw, low);
  }
}

bool IsFloat(TKXVarType type) { return type == vtFloat32 || type == vtFloat64; }

TKXDataPtr Axis() {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1e-6);
  return factory->Build();
}

bool WriteDoubles(const QString& path, const std::vector<double>& values) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  return file.write(reinterpret_cast<const char*>(values.data()), qint64(values.size() * sizeof(double))) ==
         qint64(values.size() * sizeof(double));
}

// Resamples the input by R with the method ("linear", "average" or "hold") and stores the case.
bool WriteCase(const QDir& folder, QJsonArray& cases, int& number, const TOracleType& t, const char* base,
               const char* method, double R, const std::vector<double>& raw, const std::vector<double>& physical,
               const std::vector<int64_t>& positions, int64_t firstIndex) {
  // The base is recognised by its letters: 'i' marks "index32" and "index64", and the character at
  // offset 5, '3' or '6', tells them apart.
  const bool positioned = base[0] == 'i';
  TKXDataPtr positionData;
  if (positioned) {
    const auto index = NewData<TKXCustomData>();
    if (base[5] == '3') {
      // The narrowing holds because Index32 is used just with the unshifted positions, which stay
      // below 1000. Shifted streams use Index64.
      std::vector<int32_t> p(positions.begin(), positions.end());
      index->SetArray(TKXArray::CreateOfRaw(vtIndex32, p.data(), int32_t(p.size()), firstIndex));
    } else {
      index->SetArray(TKXArray::CreateOfRaw(vtIndex64, positions.data(), int32_t(positions.size()), firstIndex));
    }
    index->SetBase(Axis());
    index->SetFlags(kDataFinal);
    positionData = index;
  }
  const auto input = NewData<TKXDataNumeric>();
  input->SetArray(ArrayOfType(t.type, raw, firstIndex));
  input->SetBase(positioned ? positionData : Axis());
  input->SetFlags(kDataFinal);
  // Raw 100 becomes 100 * 0.75 - 3.5 = 71.5. main computes the physical input with the same
  // constants, so both must keep the same formula.
  const TKXDataPtr scaled = ScaleData(input, kGain, kOffset, QStringLiteral("V"));
  ComPtr<TCustomWorkerResamplingMethod> worker;
  // The first letter picks the method, and anything other than 'l' or 'a' means sample and hold.
  if (method[0] == 'l')
    worker = NewData<TWorkerResamplingMethodLinear>();
  else if (method[0] == 'a')
    worker = NewData<TWorkerResamplingMethodAverage>();
  else
    worker = NewData<TWorkerResamplingMethodConstant>();
  worker->SetRatio(R);
  TKXDataPtr out;
  try {
    out = worker->Process(scaled);
  } catch (const std::exception& e) {
    // A refused input counts as a failure: main stops at the first false and writes no index.
    std::fprintf(stderr, "%s %s %s R=%g from %lld refused: %s\n", t.name, base, method, R, (long long)firstIndex,
                 e.what());
    return false;
  }
  const auto numeric = QueryAs<IKXDataNumeric>(out);
  ComPtr<IKXDataScaled> plainScaled;
  double g = 1, o = 0;
  QString unit;
  // Called for the data beneath the scaling, whose element type is recorded below. The gain,
  // offset and unit it returns are not used further.
  const TKXDataPtr plain = GetPlainDataScaling(out, plainScaled, g, o, unit);
  const ComPtr<IArrayNew> array = out->GetArray();
  std::vector<double> values;
  // The high bound is inclusive. The output keeps its own first index, which the entry stores as
  // "outputFirst".
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) values.push_back(numeric->GetValue(i));
  // Number 12 gives "case0012". The counter belongs to main and runs on across types, so stems do
  // not repeat.
  const QString stem = QStringLiteral("case%1").arg(number++, 4, 10, QChar('0'));
  std::vector<double> positionValues(positions.begin(), positions.end());
  // The ".pos" file exists just for positioned bases; for a linear base the entry's "first" index
  // is enough to place the samples.
  if (!WriteDoubles(folder.filePath(stem + ".in"), physical) || !WriteDoubles(folder.filePath(stem + ".out"), values) ||
      (positioned && !WriteDoubles(folder.filePath(stem + ".pos"), positionValues)))
    return false;
  const TKXVarType outType = plain->GetArray()->GetElementType();
  cases.append(QJsonObject{{"file", stem},
                           {"type", t.name},
                           {"base", base},
                           {"method", method},
                           {"ratio", R},
                           {"first", double(firstIndex)},
                           {"outputFirst", double(array->GetLow())},
                           {"outputType", outType == vtFloat32   ? "Float32"
                                          : outType == vtFloat64 ? "Float64"
                                                                 : "exact"}});
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_resampling_cases <folder>\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  // One generator serves all types in turn, so adding, removing or moving a type changes the data
  // of those after it.
  std::mt19937 random(20261220);
  const double ratios[] = {4, 2.5, 2, 1, 0.5, 0.4, 0.37, 1.0 / 3, 1 / 7.3};
  QJsonArray cases;
  int number = 0;
  for (const TOracleType& t : kTypes) {
    std::uniform_real_distribution<double> draw(t.low, t.high);
    std::vector<double> raw;
    // Integer types get whole numbers, since the stored element would otherwise lose a fraction
    // that the physical value keeps: 12.7 is floored to 12 before both are made.
    for (int i = 0; i < kSamples; ++i)
      raw.push_back(t.type == vtFloat32 || t.type == vtFloat64 ? draw(random) : std::floor(draw(random)));
    std::vector<double> physical;
    // Float32 samples are rounded to single precision first, because that is what the array holds
    // and the worker sees.
    for (double x : raw) physical.push_back((t.type == vtFloat32 ? double(float(x)) : x) * kGain + kOffset);
    // Positions with small and large gaps.
    std::vector<int64_t> positions{3};
    // Steps are 1 to 3, and 1 to 25 when i is a multiple of 37. Adding 1 keeps the positions
    // strictly rising even when the remainder is 0.
    for (int i = 1; i < kSamples; ++i)
      positions.push_back(positions.back() + 1 + int64_t(random() % (i % 37 ? 3 : 25)));
    for (const char* base : {"linear", "index32", "index64"})
      for (const char* method : {"linear", "average"})
        for (double R : ratios)
          if (!WriteCase(folder, cases, number, t, base, method, R, raw, physical, positions, kFirstIndex)) return 1;
    // A stream far into its axis: outputs beyond 2^31 and 2^32, which 32-bit indexes cannot hold.
    for (const int64_t first : kFarFirstIndexes) {
      std::vector<int64_t> shifted;
      // Moves the first position onto the stream's start and keeps the gaps: 3, 5, 6 with a start
      // of 2147483641 become 2147483641, 2147483643, 2147483644. The same start is passed as the
      // array's first index.
      for (int64_t p : positions) shifted.push_back(p - positions[0] + first);
      for (const char* base : {"linear", "index64"})
        for (const char* method : {"linear", "average", "hold"})
          for (double R : kFarRatios)
            // Held positioned floats come out without their scaling, which the checker does not model.
            if ((method[0] != 'h' || base[0] != 'i' || !IsFloat(t.type)) &&
                !WriteCase(folder, cases, number, t, base, method, R, raw, physical, shifted, first))
              return 1;
    }
  }
  // Reached after the last case has succeeded, so a newly written index does not describe a run
  // that stopped early.
  QFile index(folder.filePath(QStringLiteral("cases.json")));
  if (!index.open(QIODevice::WriteOnly)) return 1;
  index.write(QJsonDocument(cases).toJson());
  return 0;
}
