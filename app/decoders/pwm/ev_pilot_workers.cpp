/*
 * Turns duty cycles into amperes and pilot voltages into charging states. The current worker maps
 * sample by sample and keeps nothing between blocks. The state worker gathers the lowest and
 * highest voltage of a window, classifies the pair and writes an element only when the state
 * changes. Its window, last state and output numbering live in FCache, so a window may start in
 * one block and end in the next until InvalidateCache clears them.
 */
#include "decoders/pwm/ev_pilot_workers.h"

#include "arrays/array_templates.h"
#include "arrays/kx_array.h"
#include "core/resources/text_ids.h"
#include "data/array_services.h"
#include "data/base_index.h"
#include "data/data_queries.h"
#include "data/empty_data.h"
#include "objectmodel/items/type_info.h"
#include "objectmodel/values/unit_constants.h"

#include <cmath>
#include <vector>

namespace {

// The names stand in the order of TEVState, as a value is matched to its name by position; a new
// state has to be added at the same place in both lists.
PTypeInfo EVStateType() {
  static const TKxTypeInfo t =
      TKxTypeInfo::Enumeration("TEVState", {"evsInvalid", "evsA_NotConnected", "evsB_Connected", "evsC_VehicleReady",
                                            "evsD_VehicleReadyVentilationRequired", "evsE_UtilityPowerUnavailable",
                                            "evsF_ChargerUnavailable", "evsUndetermined", "evsEVDiodeNotDetected"});
  return &t;
}

// Two periods of a 1 ms pilot signal, so a window over a running PWM sees its high and its low
// level.
constexpr double kEVStateWindow = 0.002;  // seconds

ComPtr<IArrayNew> NewEVStates(const std::vector<TEVState>& states, int64_t low) {
  TKxValues<TEVState> values(int64_t(states.size()));
  for (size_t i = 0; i < states.size(); ++i) values[int64_t(i)] = states[i];
  return ComPtr<IArrayNew>(new TArrayNew<TEVState>(values, low));
}

// The maximum is the high level and picks the state: within 1 V of a level, bounds included, entry
// i gives state i + 1. A maximum of 9.4 V matches entry 1 and gives evsB_Connected; 7.5 V lies
// between the bands of 9 V and 6 V and stays undetermined.
TEVState EVStateOfWindow(double minimum, double maximum) {
  static constexpr float kLevels[] = {12, 9, 6, 3, 0, -12};
  const float m = float(maximum);
  TEVState state = TEVState::evsUndetermined;
  for (int i = 0; i < 6; ++i)
    if (kLevels[i] - 1 <= m && m <= kLevels[i] + 1) {
      state = TEVState(i + 1);
      break;
    }
  const bool vehicleLevel = state == TEVState::evsB_Connected || state == TEVState::evsC_VehicleReady ||
                            state == TEVState::evsD_VehicleReadyVentilationRequired;
  // The minimum matters only for the three vehicle levels. With a maximum of 9 V, a minimum of -5
  // V reports the missing diode, while -12 V, or a steady 9 V without PWM, leaves state B.
  if (vehicleLevel && minimum > -10.5 && minimum < -1.5) return TEVState::evsEVDiodeNotDetected;
  return state;
}

}  // namespace

template <>
const TKxElementTypeInfo* TypeInfoOf<TEVState>() {
  static const TKxElementTypeInfo info{"TEVState", vtUndefined, false, nullptr, EVStateType()};
  return &info;
}

// Piecewise: 0.5 gives 30 A, 0.9 gives (0.9 - 0.64) * 250 = 65 A, and 0.96 to 0.97 gives 80 A.
// Outside 0.1 to 0.97 the offer is 0. The tests run from the top down, so 0.85 itself still takes
// the last line and gives 51 A.
double EVChargerAvailableCurrent(double d) {
  if (std::isnan(d)) return d;
  if (d < 0.1 || d > 0.97) return 0;
  if (d >= 0.96) return 80;
  if (d > 0.85) return (d - 0.64) * 250;
  return d * 60;
}

TKXDataPtr TWorkerDutyCycleToEVChargerAvailableCurrent::GetEmptyResult() {
  return SetDataBase(CreateEmptyRanged(vtFloat64, 0, 80, UnitFromTextID(KXID_UNIT_AMPERE), 0),
                     CreateEmptyTypedData(vtIndex32, 0));
}

void TWorkerDutyCycleToEVChargerAvailableCurrent::DoProcess() {
  GetOutput(0) = nullptr;
  const TKXDataPtr input = GetInput(0);
  const ComPtr<IArrayNew> duty = input ? input->GetArray() : nullptr;
  if (!duty || duty->GetElementType() != vtFloat64) return;
  const int64_t n = data_arrays::ArrayCount(duty.get());
  // The result takes over the input's low index, because it is put on the input's own base and
  // element must meet element.
  const ComPtr<IArrayNew> amperes = TKXArray::Create(vtFloat64, data_arrays::CheckedCount(n), duty->GetLow());
  if (n > 0) {
    const data_arrays::TArrayData from(duty.get());
    const data_arrays::TArrayData to(amperes.get());
    for (int64_t i = 0; i < n; ++i) to.As<double>()[i] = EVChargerAvailableCurrent(from.As<double>()[i]);
  }
  const auto numeric = QueryAs<IKXDataNumeric>(input);
  const double resolution = numeric ? numeric->GetResolution() : NAN;
  const auto result = NewData<TKXDataRanged>();
  result->SetArray(amperes);
  result->SetBase(input->GetBase());
  result->SetFlags(input->GetFlags());
  result->SetUnit(UnitFromTextID(KXID_UNIT_AMPERE));
  result->SetMin(0);
  result->SetMax(80);
  // A resolution known from the input is kept up to 9; an unknown one, NaN, becomes 9.
  result->SetResolution(std::isnan(resolution) ? 9 : std::min(resolution, 9.0));
  GetOutput(0) = result;
}

void TWorkerEVState::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  // The fresh cache holds evsInvalid, which EVStateOfWindow does not return, so the first finished
  // window after a reset yields an element.
  FCache = TWorkerEVStateCache{};
}

TKXDataPtr TWorkerEVState::GetEmptyResult() {
  const auto result = NewData<TKXDataNumeric>();
  result->SetArray(NewEVStates({}, 0));
  result->SetUnit(kEmptyUnit);
  result->SetBase(CreateEmptyTypedData(vtIndex64, 0));
  result->SetFlags(kDataFinal);
  return result;
}

void TWorkerEVState::DoProcess() {
  GetOutput(0) = nullptr;
  const TKXDataPtr input = GetInput(0);
  if (!QueryAs<IKXDataNumeric>(input) || !input->GetBase()) return;
  const TKXDataPtr time = GetLinearBase(input);
  const auto linear = QueryAs<IKXDataLinear>(time);
  // Written as a negation so that a NaN step is refused along with zero and negative ones.
  if (!linear || !(linear->GetDelta() > 0)) return;
  const ComPtr<IArrayNew> samples = ArrayAsFloat64(input->GetArray().get());
  if (!samples) return;
  // 2 ms in whole samples, rounded up; a quotient off an integer by rounding only is that integer.
  const double exact = kEVStateWindow / linear->GetDelta(), nearest = std::nearbyint(exact);
  const double windowSamples = std::abs(exact - nearest) <= 1e-9 * exact ? nearest : std::ceil(exact);
  // Stops NaN, infinity and values too large for the conversion to int64_t.
  if (!(windowSamples < 9e18)) return;
  const int64_t w = std::max<int64_t>(1, int64_t(windowSamples));
  const int64_t n = data_arrays::ArrayCount(samples.get()), first = samples->GetLow();
  std::vector<TEVState> states;
  std::vector<int64_t> begins;
  TWorkerEVStateCache& c = FCache;
  if (n > 0) {
    const data_arrays::TArrayData items(samples.get());
    const double* s = items.As<double>();
    // A window runs on over the blocks of a stream: only the first sample after a reset opens one.
    if (!c.bValid) {
      c.dMinValue = c.dMaxValue = s[0];
      c.nNextIntervalBegin = first + w;
      c.bValid = true;
    }
    for (int64_t k = 0; k < n; ++k) {
      const int64_t i = first + k;
      // The first sample at or past the boundary closes the window and opens the next. With w = 2
      // and first = 0, sample 2 closes the window of samples 0 and 1. A window still open at the
      // end of the block waits in the cache and yields nothing yet.
      if (i < c.nNextIntervalBegin) {
        c.dMinValue = std::min(c.dMinValue, s[k]);
        c.dMaxValue = std::max(c.dMaxValue, s[k]);
        continue;
      }
      const TEVState state = EVStateOfWindow(c.dMinValue, c.dMaxValue);
      // A state is placed at the sample after the window that showed it, and repeats of the same
      // state are left out.
      if (state != c.Status) {
        c.Status = state;
        states.push_back(state);
        begins.push_back(i);
      }
      c.dMinValue = c.dMaxValue = s[k];
      c.nNextIntervalBegin = i + w;
    }
  }
  const uint32_t flags = (input->GetFlags() & kDataFinal) | kDataContinuous | (InStream() ? kDataContinuation : 0);
  const auto index = NewData<TKXCustomData>();
  index->SetArray(
      TKXArray::CreateOfRaw(vtIndex64, begins.data(), data_arrays::CheckedCount(int64_t(begins.size())), c.nNextLow));
  index->SetBase(time);
  index->SetFlags(flags);
  const auto result = NewData<TKXDataNumeric>();
  result->SetArray(NewEVStates(states, c.nNextLow));
  result->SetUnit(kEmptyUnit);
  result->SetBase(index);
  result->SetFlags(flags);
  c.nNextLow += int64_t(states.size());
  GetOutput(0) = result;
}
