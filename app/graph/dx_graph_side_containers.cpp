// The widths of the graph's side scale containers: an empty side opposite a filled one keeps a
// narrow strip, so that the bottom scale's labels and tab still fit beside the plot.

#include "graph/dx_graph.h"
#include "graph/scale_container.h"

namespace {
// Keeps the widths of the two side containers in step as scales come and go. The containers'
// callbacks lead to SideScaleAdded and SideScaleRemoved, which size an empty side through
// SetOverlapWidth, or set both sides to this width when neither has a scale.
constexpr int32_t kEmptySidesWidth = 30;
}  // namespace

void TDXGraph::HookScaleContainers() {
  for (TScaleContainer* side : {FLeftScales, FRightScales}) {
    side->OnScaleAdded = [this](TScaleContainer* sender) { SideScaleAdded(sender); };
    side->OnScaleRemoved = [this](TScaleContainer* sender) { SideScaleRemoved(sender); };
  }
  // Adding and removing share one handler, as listeners are told only that the count changed.
  FBottomScales->OnScaleAdded = FBottomScales->OnScaleRemoved = [this](TScaleContainer*) {
    if (!FDestroying) FOnEvent.Fire(this, DXGraphEvent_BottomScaleCountChanged);
  };
}

void TDXGraph::SetOverlapWidth(TScaleContainer* container) {
  // A tab at the container's own end needs extra room: a minimum of 20 and a tab of 15 give 35. If
  // the tab is only at the other end, the width is left as it is.
  const TTabPosSet tabs = FBottomScales->TabPosition();
  if (tabs == kTabNone) {
    container->resize(FMinScaleOverlapWidth, container->height());
  } else if ((container == FLeftScales && (tabs & kTabBegin)) || (container == FRightScales && (tabs & kTabEnd))) {
    container->resize(FMinScaleOverlapWidth + FBottomScales->TabSize(), container->height());
  }
}

void TDXGraph::SideScaleAdded(TScaleContainer* container) {
  if (FDestroying) return;
  TScaleContainer* opposite = container == FLeftScales ? FRightScales : FLeftScales;
  // The count already includes the new scale, so 1 means this side has just stopped being empty.
  if (container->ScaleCount() == 1 && opposite->ScaleCount() == 0) SetOverlapWidth(opposite);
}

void TDXGraph::SideScaleRemoved(TScaleContainer* container) {
  if (FDestroying || container->ScaleCount() != 0) return;
  TScaleContainer* opposite = container == FLeftScales ? FRightScales : FLeftScales;
  if (opposite->ScaleCount() > 0) {
    SetOverlapWidth(container);
  } else {
    FLeftScales->resize(kEmptySidesWidth, FLeftScales->height());
    FRightScales->resize(kEmptySidesWidth, FRightScales->height());
  }
}
