#pragma once
// A trace whose chunk methods are reachable, for save and load round trips.

#include "graph/sink_line.h"

namespace graph_test {

class TChunkLine : public TSinkLine {
 public:
  using TSinkLine::TSinkLine;
  using TSinkLine::LoadFromIFFStreamInt;
  using TSinkLine::SaveToIFFStreamInt;
};

}  // namespace graph_test
