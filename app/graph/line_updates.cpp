/*
 * Brackets changes to a list of traces with paired update calls.
 */
#include "graph/line_updates.h"

#include "graph/sink_line.h"

void BeginUpdateLines(const std::vector<ComPtr<TSinkLine>>& AList) {
  for (const ComPtr<TSinkLine>& line : AList) line->BeginUpdate();
}

void EndUpdateLines(const std::vector<ComPtr<TSinkLine>>& AList) {
  // The copied pointers keep each trace alive until the loop ends.
  const std::vector<ComPtr<TSinkLine>> lines = AList;
  for (const ComPtr<TSinkLine>& line : lines) line->EndUpdate();
}
