#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A trace whose chunk methods are reachable, for save and load round trips.

#include "graph/sink_line.h"

namespace graph_test {

class TChunkLine : public TSinkLine {
 public:
  using TSinkLine::LoadFromIFFStreamInt;
  using TSinkLine::SaveToIFFStreamInt;
  using TSinkLine::TSinkLine;
};

}  // namespace graph_test
