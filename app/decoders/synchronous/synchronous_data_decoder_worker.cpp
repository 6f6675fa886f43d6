/*
 * Turns sampled clock and data signals into bits by running an edge detector per line, bringing
 * the edges onto one index base and sampling the data at the clock edges. DoProcess is
 * AlignedEdges followed by SampleBits, which a caller can also run separately in that order. The
 * thresholds are held by the detectors and the clock edge by the sampler; the setters here only
 * pass them on.
 */
#include "decoders/synchronous/synchronous_data_decoder_worker.h"

#include "decoders/edges/same_index_base_worker.h"
#include "processing/pulse/edge_detection_worker.h"

#include <algorithm>
#include <cmath>

TWorkerSynchronousDataDecoder::TWorkerSynchronousDataDecoder()
    : FWorkerSameIndexBase(NewData<TWorkerSameIndexBase>()), FWorkerEdgesToBoolean(NewData<TWorkerEdgesToBoolean>()) {
  const auto forward = [this](TKXDataWorker*, const QString& sName) { PropertyChanged(sName); };
  for (ComPtr<TWorkerDetectEdges>& detector : FWorkerDetectEdges) {
    detector = NewData<TWorkerDetectEdges>();
    detector->SetLowLevel(0.8);
    detector->SetHighLevel(2.0);
  }
  FWorkerDetectEdges[0]->SetOnPropertyChanged(forward);
  FWorkerEdgesToBoolean->SetOnPropertyChanged(forward);
}

TWorkerSynchronousDataDecoder::~TWorkerSynchronousDataDecoder() = default;

double TWorkerSynchronousDataDecoder::GetHighLevel(int32_t AIndex) const {
  // An index outside the two lines reads as NaN, which equals no threshold and so cannot be
  // mistaken for one.
  return AIndex >= 0 && AIndex < kLineCount ? FWorkerDetectEdges[AIndex]->HighLevel() : std::nan("");
}

double TWorkerSynchronousDataDecoder::GetLowLevel(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < kLineCount ? FWorkerDetectEdges[AIndex]->LowLevel() : std::nan("");
}

void TWorkerSynchronousDataDecoder::SetHighLevel(int32_t AIndex, double dHighLevel) {
  if (AIndex >= 0 && AIndex < kLineCount) FWorkerDetectEdges[AIndex]->SetHighLevel(dHighLevel);
}

void TWorkerSynchronousDataDecoder::SetLowLevel(int32_t AIndex, double dLowLevel) {
  if (AIndex >= 0 && AIndex < kLineCount) FWorkerDetectEdges[AIndex]->SetLowLevel(dLowLevel);
}

void TWorkerSynchronousDataDecoder::SetClockEdge(TEdgesToBooleanClockEdge value) {
  FWorkerEdgesToBoolean->SetClockEdge(value);
}

void TWorkerSynchronousDataDecoder::InvalidateCache() {
  TKXDataWorkerMIMO::InvalidateCache();
  // The stages are reset together, so that none goes on with state from a stream the others have
  // dropped.
  for (const ComPtr<TWorkerDetectEdges>& detector : FWorkerDetectEdges) detector->InvalidateCache();
  FWorkerSameIndexBase->InvalidateCache();
  FWorkerEdgesToBoolean->InvalidateCache();
}

TKXDataPtr TWorkerSynchronousDataDecoder::GetEmptyResult(int32_t nOutputIndex) {
  return FWorkerEdgesToBoolean->GetEmptyResult(nOutputIndex);
}

TKXDataList TWorkerSynchronousDataDecoder::AlignedEdges(const TKXDataList& ALines) {
  const size_t count = std::min(ALines.size(), size_t(kLineCount));
  TKXDataList edges(count), aligned(count);
  // A null line leaves a null entry instead of moving the next one up: the first slot stays the
  // clock's, and each detector keeps to its own line.
  for (size_t i = 0; i < count; ++i)
    if (ALines[i]) edges[i] = FWorkerDetectEdges[i]->Process(ALines[i]);
  // These pointers lead into aligned, which has its full size already and must not grow while they
  // are in use.
  std::vector<TKXDataPtr*> alignedSlots;
  for (TKXDataPtr& a : aligned) alignedSlots.push_back(&a);
  FWorkerSameIndexBase->Process(edges, alignedSlots);
  return aligned;
}

void TWorkerSynchronousDataDecoder::SampleBits(const TKXDataList& AAligned, const TKXDataOutputList& AOutputs) {
  FWorkerEdgesToBoolean->Process(AAligned, AOutputs);
}

void TWorkerSynchronousDataDecoder::DoProcess() {
  const int32_t count = std::min(InputCount(), kLineCount);
  if (count < 1) return;
  TKXDataList lines;
  for (int32_t i = 0; i < count; ++i) lines.push_back(GetInput(i));
  std::vector<TKXDataPtr*> outputs;
  // The sampler writes straight into this worker's outputs, one slot for each.
  for (int32_t k = 0; k < OutputCount(); ++k) outputs.push_back(&GetOutput(k));
  SampleBits(AlignedEdges(lines), outputs);
}
