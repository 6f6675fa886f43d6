#include "decoders/uart/bit_duration_worker.h"

#include "workers/histogram/histogram_worker.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_join.h"
#include "data/data_queries.h"
#include "data/empty_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <vector>

namespace {

// The edges of a section list are e(first) .. e(first + edges - 1).
template <class TSection>
int64_t EdgeAt(const TSection* sections, int64_t i) {
  return i & 1 ? sections[i >> 1].nEnd : sections[i >> 1].nBegin;
}

template <class TSection, class TDistance>
void EdgeDistancesOf(const TSection* sections, int64_t first, int64_t edges, int32_t distance, TDistance* out,
                     TDistance& lo, TDistance& hi) {
  const auto edge = [sections, first](int64_t i) { return EdgeAt(sections, first + i); };
  for (int64_t i = 0; i + distance < edges; ++i) {
    const TDistance d = TDistance(edge(i + distance) - edge(i));
    out[i] = d;
    if (i == 0 || d < lo) lo = d;
    if (i == 0 || d > hi) hi = d;
  }
}

template <class TSection>
ComPtr<IArrayNew> EdgePositionsOf(const TSection* sections, int64_t first, int64_t edges, TKXVarType type) {
  ComPtr<IArrayNew> positions = TKXArray::Create(type, data_arrays::CheckedCount(edges), 0);
  const data_arrays::TArrayData raw(positions.get());
  auto* out = static_cast<decltype(sections->nBegin)*>(raw.Pointer());
  for (int64_t i = 0; i < edges; ++i) out[i] = EdgeAt(sections, first + i);
  return positions;
}

// A run that begins with the first sample of a record, or is closed at its last, was cut there:
// that border is no edge of the line, and a distance to it is shorter than the line's. The
// record's extent is that of the sections' base.
template <class TSection>
void LeaveOutRecordBorders(const TKXDataPtr& AData, const TSection* sections, int64_t& first, int64_t& edges) {
  const TKXDataPtr base = AData->GetBase();
  const ComPtr<IArrayNew> extent = base ? base->GetArray() : nullptr;
  if (!extent || edges < 2) return;
  const uint32_t flags = AData->GetFlags();
  if (!(flags & kDataContinuation) && EdgeAt(sections, first) == extent->GetLow()) {
    ++first;
    --edges;
  }
  if (flags & kDataFinal && edges > 0 && EdgeAt(sections, first + edges - 1) == extent->GetHigh()) --edges;
}

// Of a bit duration: a run's edges move by the hysteresis on slow edges, by a sample at few
// samples a bit, never by half a bit. A run shorter than half a bit is a glitch; one far shorter
// than a bit (a sample's spike on a slow line) is no bit of any grid that long, however many
// there are.
constexpr double kLeastRunOfBit = 0.6;
constexpr double kGlitchOfBit = 0.5;
constexpr double kFarShorterOfBit = 0.25;
// Below two samples a bit (a few percent less for a clock off its rate) a run of one sample may
// be a bit or a glitch: no bit grid is told from the sampling's own.
constexpr double kLeastSamplesPerBit = 1.9;
// Runs of more bits than a frame's are breaks or idle line, whose length is no whole number of bits.
constexpr int64_t kMostBitsARun = 13;
// A run fits a bit grid within a sample of rounding and a twentieth of a bit of jitter.
constexpr double kRunJitterOfBit = 0.05;
// Every run of space lies inside a word and fits the grid but where the line was damaged; the
// runs of mark before start bits are of any length. The level that fits best is space. The share
// is of the time the runs cover: a glitch weighs a sample, a bit its length.
constexpr double kLeastFittingShare = 0.9;
// Slow or unequal edges lengthen the runs of one level by what they shorten the other's.
constexpr double kMostEdgeShiftOfBit = 0.3;
// A few glitches or a damaged word leave the line's grid standing; a grid that would take many
// runs for glitches is too long for the line.
constexpr double kMostShortRunShare = 0.05;
constexpr int kGridFitPasses = 5;
// The runs measured, and the run lengths that seed the grids tried.
constexpr size_t kMostRunsMeasured = 4096;
constexpr size_t kSeedRunLengths = 8;
constexpr int64_t kMostBitsASeedRun = 12;
// Grids closer than this are one.
constexpr double kSameGrid = 0.005;

struct TLevelRun {
  double Length;
  bool Mark;
};

// The runs of the line between the changes of level, record borders left out, with their levels:
// the sections are the runs of space. A run's own last sample is its end; the line changes one
// sample later.
template <class TSection>
std::vector<TLevelRun> RunLengthsOf(const TKXDataPtr& AData, const TSection* sections, int64_t edges) {
  int64_t first = 0;
  LeaveOutRecordBorders(AData, sections, first, edges);
  const auto change = [sections, first](int64_t i) { return EdgeAt(sections, first + i) + ((first + i) & 1); };
  std::vector<TLevelRun> runs;
  for (int64_t i = 0; i + 1 < edges && runs.size() < kMostRunsMeasured; ++i)
    runs.push_back({double(change(i + 1) - change(i)), ((first + i) & 1) != 0});
  return runs;
}

// One glitch is allowed in a short line.
size_t MostShortRuns(size_t runs) { return std::max<size_t>(1, size_t(kMostShortRunShare * double(runs))); }

// A glitch splits the run it lies in: the pieces and the glitch are one run again. Glitches far
// shorter than a bit go first, all of them; then the shortest of the others, as the pieces beside
// it may be short too, as many as a damaged line shows.
std::vector<TLevelRun> WithoutGlitches(const std::vector<TLevelRun>& runs, double samplesPerBit, size_t& glitches) {
  std::vector<TLevelRun> clean;
  clean.reserve(runs.size());
  const double farShorter = kFarShorterOfBit * samplesPerBit;
  bool rejoin = false;  // the run after a glitch continues the one before it
  for (const TLevelRun& run : runs) {
    if (rejoin) {
      clean.back().Length += run.Length;
      rejoin = false;
    } else if (run.Length < farShorter && !clean.empty()) {
      clean.back().Length += run.Length;
      rejoin = true;
    } else {
      clean.push_back(run);
    }
  }
  const double glitch = kGlitchOfBit * samplesPerBit;
  const size_t most = MostShortRuns(runs.size());
  for (glitches = 0; glitches <= most; ++glitches) {
    const auto shortest = std::min_element(clean.begin(), clean.end(),
                                           [](const TLevelRun& a, const TLevelRun& b) { return a.Length < b.Length; });
    if (shortest == clean.end() || shortest->Length >= glitch) break;
    if (shortest == clean.begin() || shortest + 1 == clean.end()) {
      clean.erase(shortest);
      continue;
    }
    (shortest - 1)->Length += shortest->Length + (shortest + 1)->Length;
    clean.erase(shortest, shortest + 2);
  }
  return clean;
}

struct TGridFit {
  double SamplesPerBit = 0;
  bool Fits = false;
  double Shift = 0;  // by which the edges lengthen the runs of space, in samples
  int64_t CommonBits = 0;
};

// The bit count of a run on a grid: whole, or for a run of mark that ends in stop bits of a half
// bit more, whole and that half.
double BitsOnGrid(const TLevelRun& run, double grid, double shift, double markHalf, double tolerance) {
  const double sign = run.Mark ? -1 : 1;
  const double bits = std::nearbyint((run.Length - sign * shift) / grid);
  if (markHalf == 0 || !run.Mark || std::fabs(run.Length - bits * grid - sign * shift) <= tolerance) return bits;
  const double halves = std::nearbyint((run.Length - sign * shift) / grid - markHalf) + markHalf;
  return std::fabs(run.Length - halves * grid - sign * shift) <= tolerance ? halves : bits;
}

// The bit duration near ASeed that divides the runs into whole bit counts, by least squares with
// the shift of the edges, which lengthens the runs of one level and shortens the other's; it fits
// when the runs of one level all lie on it and no more than a few runs are shorter than a bit.
TGridFit FitGrid(const std::vector<TLevelRun>& runs, double ASeed, double AMarkHalf) {
  size_t glitches = 0;
  const std::vector<TLevelRun> clean = WithoutGlitches(runs, ASeed, glitches);
  if (clean.empty() || glitches > MostShortRuns(runs.size())) return {};
  double grid = ASeed, shift = 0;
  std::array<double, 2> fitting{}, within{};
  int64_t common = 0;
  for (int pass = 0; pass < kGridFitPasses; ++pass) {
    // Normal equations of length = bits * grid + sign * shift.
    double nn = 0, ns = 0, n1 = 0, nr = 0, sr = 0;
    fitting = within = {};
    common = 0;
    const double tolerance = 1 + kRunJitterOfBit * grid;
    for (const TLevelRun& run : clean) {
      const double sign = run.Mark ? -1 : 1;
      const double bits = BitsOnGrid(run, grid, shift, AMarkHalf, tolerance);
      if (bits < 1 || bits > kMostBitsARun) continue;
      within[run.Mark] += run.Length;
      if (pass > 0 && std::fabs(run.Length - bits * grid - sign * shift) > tolerance) continue;
      fitting[run.Mark] += run.Length;
      if (bits == std::floor(bits)) common = std::gcd(common, int64_t(bits));
      nn += bits * bits;
      ns += bits * sign;
      n1 += 1;
      nr += bits * run.Length;
      sr += sign * run.Length;
    }
    const double determinant = nn * n1 - ns * ns;
    if (nn == 0) return {};
    // Runs all of one bit count cannot tell the shift from the grid: the shift is taken as none.
    if (std::fabs(determinant) <= 1e-9 * nn * n1) {
      grid = nr / nn;
      shift = 0;
    } else {
      grid = (nr * n1 - ns * sr) / determinant;
      shift = (nn * sr - ns * nr) / determinant;
    }
    if (!(grid >= kLeastSamplesPerBit)) return {};
  }
  const auto share = [&](int level) { return within[level] > 0 ? fitting[level] / within[level] : 0.0; };
  const int best = share(1) > share(0) ? 1 : 0;
  if (share(best) < kLeastFittingShare || std::fabs(shift) > kMostEdgeShiftOfBit * grid) return {grid, false};
  const auto shortRuns = std::count_if(clean.begin(), clean.end(),
                                       [grid](const TLevelRun& r) { return r.Length < kLeastRunOfBit * grid; });
  return {grid, size_t(shortRuns) + glitches <= MostShortRuns(runs.size()), shift, common};
}

// Seeds: the run lengths that cover the most time, each taken as one to a dozen bits.
std::vector<double> GridSeeds(const std::vector<TLevelRun>& runs) {
  std::map<double, double> time;
  for (const TLevelRun& r : runs)
    if (r.Length >= kLeastSamplesPerBit) time[r.Length] += r.Length;
  std::vector<std::pair<double, double>> covering;
  for (const auto& [length, covered] : time) covering.emplace_back(covered, length);
  std::sort(covering.begin(), covering.end(), std::greater<>());
  if (covering.size() > kSeedRunLengths) covering.resize(kSeedRunLengths);
  std::vector<double> seeds;
  for (const auto& [covered, length] : covering)
    for (int64_t bits = 1; bits <= kMostBitsASeedRun; ++bits)
      if (length / double(bits) >= kLeastSamplesPerBit) seeds.push_back(length / double(bits));
  return seeds;
}

}  // namespace

TKXDataPtr SectionEdgeDistances(const TKXDataPtr& AData, int32_t ADistance) {
  try {
    const ComPtr<IArrayNew> array = AData ? AData->GetArray() : nullptr;
    if (!array) return nullptr;
    const TKXVarType type = array->GetElementType();
    if (type != vtSection32 && type != vtSection64) return nullptr;
    int64_t first = 0, edges = 2 * data_arrays::ArrayCount(array.get());
    const data_arrays::TArrayData raw(edges > 0 ? array.get() : nullptr);
    if (type == vtSection32)
      LeaveOutRecordBorders(AData, raw.As<TSection32>(), first, edges);
    else
      LeaveOutRecordBorders(AData, raw.As<TSection64>(), first, edges);
    if (ADistance < 1 || ADistance > edges - 1) return nullptr;
    const int64_t count = edges - ADistance;
    const auto result = NewData<TKXDataRanged>();
    ComPtr<IArrayNew> distances;
    double lo = 0, hi = 0;
    if (type == vtSection32) {
      distances = TKXArray::Create(vtUInt32, data_arrays::CheckedCount(count), 0);
      const data_arrays::TArrayData out(distances.get());
      uint32_t a = 0, b = 0;
      EdgeDistancesOf(raw.As<TSection32>(), first, edges, ADistance, out.As<uint32_t>(), a, b);
      lo = a;
      hi = b;
    } else {
      distances = TKXArray::Create(vtInt64, data_arrays::CheckedCount(count), 0);
      const data_arrays::TArrayData out(distances.get());
      int64_t a = 0, b = 0;
      EdgeDistancesOf(raw.As<TSection64>(), first, edges, ADistance, out.As<int64_t>(), a, b);
      lo = double(a);
      hi = double(b);
    }
    result->SetArray(distances);
    result->SetMin(lo);
    result->SetMax(hi);
    result->SetFlags(kDataFinal);
    if (ADistance == 1) {
      const auto positions = NewData<TKXCustomData>();
      positions->SetArray(type == vtSection32 ? EdgePositionsOf(raw.As<TSection32>(), first, edges, vtIndex32)
                                              : EdgePositionsOf(raw.As<TSection64>(), first, edges, vtIndex64));
      positions->SetBase(AData->GetBase());
      result->SetBase(positions);
    }
    return result;
  } catch (const std::exception&) {
    return nullptr;
  }
}

TKXDataPtr FixedSizeHistogram(const TKXDataPtr& AData, int32_t ADataSize) {
  const auto worker = NewData<TWorkerHistogram>();
  worker->SetMode(hmFixedDataSize);
  worker->SetAutoRangeMin(true);
  worker->SetAutoRangeMax(true);
  worker->SetDataSize(ADataSize);
  worker->SetNormalize(false);
  return worker->Process(AData);
}

std::vector<TBitDurationCandidate> BitDurationCandidates(const TKXDataPtr& ASections, int32_t AEdgeDistance,
                                                         double AStopBits) {
  const ComPtr<IArrayNew> array = ASections ? ASections->GetArray() : nullptr;
  const auto root = QueryAs<IKXDataLinear>(GetRootBase(ASections, true));
  if (!array || !root || AEdgeDistance < 1) return {};
  const TKXVarType type = array->GetElementType();
  if (type != vtSection32 && type != vtSection64) return {};
  const int64_t edges = 2 * data_arrays::ArrayCount(array.get());
  std::vector<TLevelRun> runs;
  {
    const data_arrays::TArrayData raw(edges > 0 ? array.get() : nullptr);
    runs = type == vtSection32 ? RunLengthsOf(ASections, raw.As<TSection32>(), edges)
                               : RunLengthsOf(ASections, raw.As<TSection64>(), edges);
  }
  const double markHalf = AStopBits - std::floor(AStopBits);
  std::vector<TGridFit> grids;
  for (const double seed : GridSeeds(runs))
    if (const TGridFit fit = FitGrid(runs, seed, markHalf); fit.Fits) grids.push_back(fit);
  std::sort(grids.begin(), grids.end(),
            [](const TGridFit& a, const TGridFit& b) { return a.SamplesPerBit > b.SamplesPerBit; });
  std::vector<TBitDurationCandidate> result;
  double last = 0;
  for (const TGridFit& grid : grids)
    if (result.empty() || std::fabs(grid.SamplesPerBit / last - 1) > kSameGrid) {
      result.push_back({grid.SamplesPerBit * root->GetDelta(), grid.Shift, grid.CommonBits});
      last = grid.SamplesPerBit;
    } else {
      result.back().CommonBits = std::gcd(result.back().CommonBits, grid.CommonBits);
    }
  return result;
}

double EstimateBitDuration(const TKXDataPtr& ASections, int32_t AEdgeDistance) {
  // A grid whose runs are all multiples of several of its bits may be a fraction of the line's.
  for (const TBitDurationCandidate& c : BitDurationCandidates(ASections, AEdgeDistance))
    if (c.CommonBits == 1) return c.Duration;
  return std::numeric_limits<double>::quiet_NaN();
}

TKXDataPtr TWorkerBitDuration::GetEmptyResult() { return CreateEmptyData(); }

void TWorkerBitDuration::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  TKXDataPtr& output = GetOutput(0);
  if (input && !(input->GetFlags() & kDataContinuation)) {
    FBitDurationValid = false;
    FCollected.reset();
  }
  output = input;
  bool is32 = false;
  if (FBitDurationValid || !IsSectionIntData(input, is32)) return;

  // A part that does not join the collected ones follows lost samples: the collection starts
  // again from it, as a new stream would.
  const TKXDataPtr joined = FCollected ? CatData(FCollected, input) : nullptr;
  FCollected = joined ? joined : input;
  const int64_t sections = data_arrays::ArrayCount(FCollected->GetArray().get());
  output.reset();
  if (!(input->GetFlags() & kDataFinal) && 2 * sections < int64_t(FEdgeCount) + FEdgeDistance - 1) return;
  const double x = EstimateBitDuration(FCollected, FEdgeDistance);
  if (!std::isnan(x)) {
    FBitDuration = x;
    FBitDurationValid = true;
    output = FCollected;
  } else if (FCollected->GetFlags() & kDataFinal && QueryAs<IKXDataLinear>(GetRootBase(FCollected, true))) {
    // A record too short to measure still decodes, at the rate in force.
    output = FCollected;
  }
  FCollected.reset();
}
