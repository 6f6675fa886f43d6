/*
 * Holds the four limit tables and turns one into a step line that reaches as far as a given
 * spectrum. The result is a stack of three data objects: a linear axis in steps of the table,
 * positions on that axis, and the levels between those positions.
 */
#include "analysis/spectra/emi_limit_lines.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/spectra/sample_type_dispatch.h"
#include "arrays/kx_array.h"

namespace {
// Breakpoints in kHz, so that every frequency is an exact integer number of hertz.
constexpr double kHz = 1e3;
// A limit of 40 is stored as 40 - 94.769700043 = -54.769700043.
constexpr TEMILimitRow Row(int64_t AKilohertz, double ALimit) {
  return {double(AKilohertz) * kHz, ALimit - kEMIFieldStrengthOffset};
}
// Closes the last segment; its level is a filler that the copy loop skips.
constexpr TEMILimitRow End(int64_t AKilohertz) { return {double(AKilohertz) * kHz, 0}; }

constexpr std::array kGroup1ClassA{Row(30'000, 40), Row(230'000, 47), End(1'000'000)};
constexpr std::array kGroup1ClassB{Row(30'000, 30), Row(230'000, 37), End(1'000'000)};
constexpr std::array kGroup2ClassA{Row(30'000, 68),  Row(47'000, 50),  Row(68'000, 63),  Row(80'872, 78),
                                   Row(81'848, 63),  Row(87'000, 60),  Row(134'786, 70), Row(136'414, 60),
                                   Row(156'000, 74), Row(174'000, 50), Row(188'700, 60), Row(190'979, 50),
                                   Row(230'000, 60), Row(400'000, 63), Row(470'000, 60), End(1'000'000)};
constexpr std::array kGroup2ClassB{Row(30'000, 30),  Row(80'872, 50),  Row(81'848, 30), Row(134'786, 50),
                                   Row(136'414, 30), Row(230'000, 37), End(1'000'000)};

// Each step must divide the distances between the breakpoints: 10 MHz suits 30, 230 and 1000 MHz,
// while 80.872 MHz needs 1 kHz.
const TEMILimitTable kTables[kEMILimitTableCount] = {
    {kGroup1ClassA, 10'000 * kHz}, {kGroup1ClassB, 10'000 * kHz}, {kGroup2ClassA, kHz}, {kGroup2ClassB, kHz}};
}  // namespace

// AIndex must lie in 0 to 3, as it is used directly as the subscript.
const TEMILimitTable& EMILimitTable(int32_t AIndex) { return kTables[AIndex]; }

TKXDataPtr CreateEMILimitLine(const TKXDataPtr& AFrequencyAxis, const TEMILimitTable& ATable) {
  const auto axis = QueryAs<IKXDataLinear>(AFrequencyAxis);
  if (!axis) return {};
  const double first = ATable.Rows.front().Frequency;
  const int64_t points = AFrequencyAxis->GetArray() ? AFrequencyAxis->GetArray()->GetLength() : 0;
  // Steps from the first breakpoint to the spectrum's end: 300 points of 1 MHz with a step of 10
  // MHz give (300 - 30) / 10 = 27.
  const double m = std::nearbyint((axis->GetDelta() * double(points) - first) / ATable.Step);
  const auto breakpoints = NewData<TKXDataLinear>(true);
  breakpoints->SetStart(first);
  breakpoints->SetDelta(ATable.Step);
  breakpoints->SetUnit(axis->GetUnit());
  // Negative and non-finite counts give an empty axis; the cap of 2e9 keeps the conversion within
  // int32_t.
  breakpoints->SetArray(breakpoints->GetArray()->Slice(0, m > 0 && std::isfinite(m) ? int32_t(std::min(m, 2e9)) : 0));

  const auto levelCount = int32_t(ATable.Rows.size()) - 1;
  const auto positions = NewData<TKXCustomData>();
  // One position more than levels, since level j spans positions j to j + 1.
  positions->SetArray(TKXArray::Create(vtIndexFloat64, levelCount + 1, 0));
  positions->SetBase(breakpoints);
  positions->SetFlags(kDataContinuous | kDataFinal);
  const auto levels = NewData<TKXDataNumeric>();
  levels->SetArray(TKXArray::Create(vtFloat64, levelCount, 0));
  levels->SetBase(positions);
  levels->SetFlags(kDataContinuous | kDataFinal);
  levels->SetUnit(QString());
  {
    const TDataPointerHold at(positions->GetArray().get());
    const TDataPointerHold level(levels->GetArray().get());
    for (int32_t j = 0; j <= levelCount; ++j) {
      // For 230 MHz this is (230 - 30) / 10 = 20 steps from the first breakpoint.
      at.As<double>()[j] = (ATable.Rows[size_t(j)].Frequency - first) / ATable.Step;
      if (j < levelCount) level.As<double>()[j] = ATable.Rows[size_t(j)].Level;
    }
  }
  return levels;
}
