#include "graph/sink_line.h"

TSinkLine::TSinkLine(IInterface* controller) : TCustomSink(controller) { SetMaxSourceCount(2); }

TCoupledScale* TSinkLine::GetScale(int nIndex) const {
  return nIndex == 0 || nIndex == 1 ? FScales[size_t(nIndex)].data() : nullptr;
}

void TSinkLine::SetScale(int nIndex, TCoupledScale* AScale) {
  if (nIndex == 0 || nIndex == 1) FScales[size_t(nIndex)] = AScale;
}
