// SPDX-License-Identifier: GPL-3.0-or-later
// What a value table stores of itself: its domain, the measurements it shows, the dBm reference
// and which part of the record it measures. Cursor positions belong to the owning window.

#include "graph/values/value_collection.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"

#include <QtEndian>

#include <vector>

uint32_t TValueCollection::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  helper.WriteDWORD("DOMN", FDomain);
  std::vector<uint32_t> codes;
  for (int m = 0; m < kStdMeasurementCount; ++m)
    if (FStdMeasurements & SetOf(TStdMeasurement(m)))
      codes.push_back(qToLittleEndian(uint32_t(StdMeasurementToStoredCode(m))));
  // An empty list is stored as an empty chunk: loading it empties the table.
  helper.Remove("DWAR");
  if (codes.empty())
    AIFF->AddChunkIn(AChunk, "DWAR", 0);
  else
    helper.Write("DWAR", codes.data(), uint32_t(codes.size() * sizeof(uint32_t)));
  helper.WriteDouble("DBMZ", FDBmRefResistance);
  helper.WriteDWORD("MDR ", FMeasurementDataRange);
  return result;
}

uint32_t TValueCollection::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper helper(AIFF, AChunk);
  const uint32_t domain = helper.ReadDWORD("DOMN", dmTime);
  SetDomain(domain <= dmBin ? TDomain(domain) : dmTime);
  if (helper.Contains("DWAR")) {
    std::vector<uint32_t> codes(helper.GetSize("DWAR") / sizeof(uint32_t));
    TStdMeasurements set = 0;
    if (codes.empty() || helper.Read("DWAR", codes.data(), uint32_t(codes.size() * sizeof(uint32_t))))
      for (const uint32_t code : codes) set |= SetOf(StdMeasurementFromStoredCode(int32_t(qFromLittleEndian(code))));
    SetStdMeasurements(set);
  }
  SetDBmRefResistance(helper.ReadDouble("DBMZ", 600));
  const uint32_t range = helper.ReadDWORD("MDR ", mdrPostSamplesOnly);
  SetMeasurementDataRange(range <= mdrPreSamplesOnly ? TMeasurementDataRange(range) : mdrPostSamplesOnly);
  return result;
}
