// SPDX-License-Identifier: GPL-3.0-or-later
// The graph's axis layouts: its vertical scales placed in bands of the plot height.

#include "coregui/resources/small_controls.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/custom_scale.h"
#include "graph/dx_graph.h"
#include "graph/scale_container.h"

namespace {

// Spreads the left and right scales over the bands of the chosen layout and tells whether they
// still stand there. Applying a layout records the bounds each scale ended up with;
// AxisLayoutOutdated compares the present scales with that record, and the layout actions take
// their check marks from the result. Both sides rely on the same order of scales, left before
// right.
QList<TCustomScale*> SideScales(const TScaleContainer& left, const TScaleContainer& right) {
  QList<TCustomScale*> scales;
  for (const TScaleContainer* container : {&left, &right})
    for (int i = 0; i < container->ScaleCount(); ++i) scales.append(container->Scales(i));
  return scales;
}

}  // namespace

void TDXGraph::SetAxisLayout(TAxisLayout value) {
  FAxisLayout = value;
  ApplyAxisLayout();
}

void TDXGraph::ApplyAxisLayout() {
  // Switching the layout off moves no scale; only the check marks are updated.
  if (FAxisLayout != alOff) {
    BeginUpdate();
    struct TRelease {
      TDXGraph* graph;
      ~TRelease() { graph->EndUpdate(); }
    } release{this};
    const QList<TCustomScale*> scales = SideScales(*FLeftScales, *FRightScales);
    const TBoundsArray bounds = AxisLayoutBounds(FAxisLayout, int32_t(scales.size()));
    FAxisLayoutLastSetScales.clear();
    // A scale may adjust what it is given; the layout remembers what it took.
    for (qsizetype k = 0; k < scales.size(); ++k) {
      scales[k]->SetMinMax(bounds[k].rLow, bounds[k].rHigh);
      FAxisLayoutLastSetScales.append(scales[k]->Bounds());
    }
  }
  UpdateAxisLayoutActions();
}

bool TDXGraph::AxisLayoutOutdated() const {
  const QList<TCustomScale*> scales = SideScales(*FLeftScales, *FRightScales);
  // An added or removed scale alone makes the layout outdated, for example three scales against
  // two remembered bounds.
  if (scales.size() != FAxisLayoutLastSetScales.size()) return true;
  for (qsizetype k = 0; k < scales.size(); ++k)
    if (!(scales[k]->Bounds() == FAxisLayoutLastSetScales[k])) return true;
  return false;
}

void TDXGraph::UpdateAxisLayoutActions() {
  if (!FActionManager) return;
  // With the layout off, the recorded bounds do not matter and its own action stays checked.
  const bool outdated = FAxisLayout != alOff && AxisLayoutOutdated();
  // Action i stands for layout value i. Once a scale has moved away from its band, no action is
  // checked.
  for (int i = 0; i < kAxisLayoutCount; ++i)
    FActions.acAxisLayouts[size_t(i)]->setChecked(FAxisLayout == i && !outdated);
}
