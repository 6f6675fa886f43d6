/*
 * A block with one output still counts as separate when that number can vary.
 */
#include "signals/routines/list_outputs.h"

bool ListOutputsSeparately(ISourceContainer* container) {
  ComPtr<IMIMO> block = QueryAs<IMIMO>(container);
  if (!block) return true;
  return block->GetOutputCount() > 1 || block->GetIsOutputCountVariable();
}
