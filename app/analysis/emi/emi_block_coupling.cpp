// SPDX-License-Identifier: GPL-3.0-or-later
// The EMI block's toolbar on the main window's hook dock and the coupling of its outputs to the
// graphs that show its spectrum: the zoom ratio of the first graph's frequency axis and the
// limit lines in every such graph.
#include <QAction>
#include <QToolBar>
#include <cmath>

#include "analysis/emi/emi_block.h"
#include "analysis/emi/emi_output.h"
#include "analysis/spectra/emi_worker.h"
#include "coregui/objects/image_list_groups.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/uibase/bound_menu_items.h"
#include "coregui/uibase/bound_toolbar_items.h"
#include "coregui/uibase/hook_dock.h"
#include "coregui/uibase/property_toolbar_item.h"
#include "graph/custom_scale.h"
#include "graph/dock_layout.h"
#include "graph/dx_graph.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"

namespace {
// Indexed directly by the worker's mode number, so the order has to follow the mode enumeration. A
// mode added without an entry here would compile and get image 0, because missing array elements
// are zero.
constexpr int32_t kModeImages[kWorkerEMIModeCount] = {31, 41, 33, 35, 36, 32, 34};
// The ratios that have a picture of their own. kZoomImages runs parallel to this list, and
// ZoomScaleChanged also matches the toolbar item's value entries to it by position, so all three
// must keep the same order.
constexpr double kZoomRatios[] = {1, 2, 5, 10, 20, 50};
constexpr int32_t kZoomImages[] = {95, 87, 88, 89, 90, 91};
constexpr int32_t kZoomOtherImage = 92;
constexpr uint8_t kLimitScaleKind = 3;
constexpr const char* kLimitItemNames[] = {"REL_Group1ClassA", "REL_Group1ClassB", "REL_Group2ClassA",
                                           "REL_Group2ClassB"};

// Compares with a tolerance because the ratio comes from 1 / span: an axis showing 0.9 to 1 gives
// a value a rounding error away from 10 and must still get image 91. A ratio of 3 matches nothing
// and gets kZoomOtherImage.
int32_t ZoomImage(double ratio) {
  for (size_t i = 0; i < std::size(kZoomRatios); ++i)
    if (std::abs(ratio - kZoomRatios[i]) <= 1e-9) return kZoomImages[i];
  return kZoomOtherImage;
}

// A sink of the spectrum that is a trace in a graph with a horizontal scale.
TSinkLine* TraceWithScale(const ComPtr<ISink>& sink) {
  // Null covers three cases: another kind of sink, a trace outside a graph, and a graph without a
  // bottom scale. Callers can therefore use Scales(0) on a non-null result without further checks.
  auto* line = dynamic_cast<TSinkLine*>(sink.get());
  return line && line->Graph() && line->Graph()->BottomScales().ScaleCount() > 0 ? line : nullptr;
}

struct TToolbarEntry {
  const char* Item;  // none for a separator
  int32_t Image;     // -1: the item's own image rule
  bool SeperateLines;
  bool ShortCaption;
};
constexpr TToolbarEntry kSeparator{nullptr, -1, false, false};
// The order here is the order on the toolbar. Names are looked up among the block's interface
// items, and "Mode" and "ZoomRatio" are also compared by text in BuildToolbar, so a renamed item
// must be changed in both places.
constexpr TToolbarEntry kToolbarEntries[] = {{"MeasureContinuous", 132, false, false},
                                             {"MeasureNShot", 128, false, false},
                                             kSeparator,
                                             {"Mode", -1, false, false},
                                             {"Clear", 7, false, false},
                                             kSeparator,
                                             {"InputRangeDown", 117, false, false},
                                             {"InputRange", -1, true, false},
                                             {"InputRangeUp", 118, false, false},
                                             kSeparator,
                                             {"OutputUnit", -1, true, false},
                                             kSeparator,
                                             {"FrequencyMin", 40, false, true},
                                             {"FrequencyMax", 39, false, true},
                                             kSeparator,
                                             {"ZoomRatio", -1, false, false},
                                             kSeparator,
                                             {"ResolutionBandwidth", -1, true, false},
                                             kSeparator,
                                             {"WindowType", 43, false, true},
                                             kSeparator,
                                             {"AntennaAttenuation", 30, false, true},
                                             kSeparator,
                                             {"ProbeAttenuation", 42, false, true},
                                             kSeparator,
                                             {"REL_Group1ClassA", 37, false, false},
                                             {"REL_Group1ClassB", 38, false, false},
                                             {"REL_Group2ClassA", 37, false, false},
                                             {"REL_Group2ClassB", 38, false, false}};
}  // namespace

TCustomScale* TIOEMI::ZoomScale() const { return FZoomScale.data(); }

// ---- toolbar ----

void TIOEMI::BuildToolbar() {
  const THookDock dock = HookDock();
  // A second call while the toolbar exists does nothing, and without a dock no toolbar is made.
  // The rest of the block therefore has to cope with null toolbar pointers.
  if (FHookToolbar || !dock.Dock) return;
  auto* toolbar = new QToolBar(dock.Dock);
  toolbar->setObjectName(QStringLiteral("EMIToolbar"));
  toolbar->setFloatable(false);
  toolbar->setMovable(false);
  toolbar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FHookToolbar = toolbar;
  for (const TToolbarEntry& entry : kToolbarEntries) {
    if (!entry.Item) {
      toolbar->addSeparator();
      continue;
    }
    TKxInterfaceItemTBItem* item =
        NewInterfaceItemTBItem(InterfaceItems()->InterfaceItemOf(QString::fromLatin1(entry.Item)).get(), toolbar);
    // An entry for which no item is made is left out and the remaining entries are still added.
    if (!item) continue;
    item->SetImages(FImageList.get());
    if (entry.Image >= 0) item->SetImageIndex(entry.Image);
    if (auto* property = dynamic_cast<TKxPropertyTBItem*>(item)) {
      property->SetSeperateLines(entry.SeperateLines);
      property->SetShortCaption(entry.ShortCaption);
    }
    // These two are kept because their pictures change later, with the worker's mode and with the
    // visible span of the axis.
    if (qstrcmp(entry.Item, "Mode") == 0) FToolbarItemMode = item;
    if (qstrcmp(entry.Item, "ZoomRatio") == 0) FToolbarItemZoomRatio = item;
    toolbar->addAction(item);
  }
  // Visibility of the action is read once, while building. Showing or hiding it afterwards does
  // not add or remove the button.
  if (dock.LoadTemplateAction && dock.LoadTemplateAction->isVisible()) {
    toolbar->addSeparator();
    QAction* quickSetup = toolbar->addAction(dock.LoadTemplateAction->icon(), dock.LoadTemplateAction->text());
    QObject::connect(quickSetup, &QAction::triggered, dock.LoadTemplateAction, &QAction::trigger);
    // Also evaluated just once; without a callback from the dock the button stays hidden.
    quickSetup->setVisible(dock.FirstInstrumentDockHidden && dock.FirstInstrumentDockHidden());
    FToolbarItemQuickSetup = quickSetup;
    // A button that is already registered keeps its place; FreeToolbar checks for that before it
    // clears the registration.
    if (!RegisteredTemplateButton()) SetRegisteredTemplateButton(quickSetup);
  }
  // Both calls need the item pointers set in the loop above, and give the new items their first
  // picture.
  UpdateModeImage();
  ZoomScaleChanged();
  // insertWidget places the toolbar before the given action, and appends it when the action is
  // null, as on an empty dock.
  QAction* first = dock.Dock->actions().isEmpty() ? nullptr : dock.Dock->actions().front();
  dock.Dock->insertWidget(first, toolbar);
  dock.Dock->show();
}

void TIOEMI::FreeToolbar() {
  // Has to come before the pointers are cleared, as it compares with this block's own button. A
  // button registered by somebody else is left alone.
  if (FToolbarItemQuickSetup && RegisteredTemplateButton() == FToolbarItemQuickSetup.data())
    SetRegisteredTemplateButton(nullptr);
  // Plain pointers, which do not clear themselves when the toolbar is deleted as the QPointer
  // members do.
  FToolbarItemMode = nullptr;
  FToolbarItemZoomRatio = nullptr;
  FToolbarItemQuickSetup = nullptr;
  delete FHookToolbar.data();
}

void TIOEMI::UpdateModeImage() {
  if (FToolbarItemMode) FToolbarItemMode->SetImageIndex(kModeImages[FWorkerEMI->Mode()]);
}

// ---- zoom ratio ----

void TIOEMI::BindZoomScale(TCustomScale* AScale) {
  // The handler captures this block, so the old scale must lose it before the pointer moves on. If
  // the scale has already been deleted, the QPointer reads null and there is nothing to detach.
  if (FZoomScale) FZoomScale->OnChanged2 = nullptr;
  FZoomScale = AScale;
  if (FZoomScale) FZoomScale->OnChanged2 = [this](TCustomMinMax*) { ZoomScaleChanged(); };
}

void TIOEMI::SpectrumSinksChanged() {
  TCustomBaseOutput* spectrum = GetOutputObj(0);
  if (!spectrum) return;
  // Without a bound scale, the first trace that has one supplies it. With a bound scale, the sinks
  // are searched for a trace still using it, so removing one of two traces in the same graph keeps
  // the binding.
  if (!FZoomScale) {
    for (int32_t i = 0; i < spectrum->GetSinkCount(); ++i) {
      if (TSinkLine* line = TraceWithScale(spectrum->GetSink(i))) {
        BindZoomScale(line->Graph()->BottomScales().Scales(0));
        InterfaceItems()->SetEnabled("ZoomRatio", true);
        // Binding alone reports no change, so the axis's present span is read here.
        ZoomScaleChanged();
        return;
      }
    }
    return;
  }
  for (int32_t i = 0; i < spectrum->GetSinkCount(); ++i)
    if (TSinkLine* line = TraceWithScale(spectrum->GetSink(i));
        line && line->Graph()->BottomScales().Scales(0) == FZoomScale)
      return;
  BindZoomScale(nullptr);
  InterfaceItems()->SetEnabled("ZoomRatio", false);
}

// Bounds are fractions of the whole axis: 0.25 to 0.75 has span 0.5, which gives ratio 2 and image
// 87. Without a bound scale the last ratio is kept and only the toolbar item is refreshed.
void TIOEMI::ZoomScaleChanged() {
  if (FZoomScale) {
    const TBounds bounds = FZoomScale->Bounds();
    const double span = bounds.rHigh - bounds.rLow;
    // An empty visible span has no ratio.
    if (!(span > 0)) return;
    FZoomRatio = 1 / span;
    InterfaceItems()->Changed("ZoomRatio");
  }
  if (!FToolbarItemZoomRatio) return;
  FToolbarItemZoomRatio->SetImageIndex(ZoomImage(FZoomRatio));
  if (auto* property = dynamic_cast<TKxPropertyTBItem*>(FToolbarItemZoomRatio)) {
    const auto values = property->ValueItems();
    // Stops at the shorter of the two lists. A ratio outside the list, such as 3, leaves all of
    // these entries unchecked.
    for (qsizetype i = 0; i < values.size() && i < qsizetype(std::size(kZoomRatios)); ++i)
      values[i]->setChecked(std::abs(kZoomRatios[i] - FZoomRatio) <= 1e-9);
  }
}

// Keeps the low end and moves the high end, unless that would pass 1; then the window is shifted
// down. With low 0.9 and ratio 5 the end would be 1.1, so the axis shows 0.8 to 1. FZoomRatio is
// not written here: it follows when the bound scale reports its change.
void TIOEMI::SetZoomRatio(double AValue) {
  if (!(AValue > 0)) return;
  TCustomBaseOutput* spectrum = GetOutputObj(0);
  for (int32_t i = 0; spectrum && i < spectrum->GetSinkCount(); ++i) {
    if (TSinkLine* line = TraceWithScale(spectrum->GetSink(i))) {
      TCustomScale* scale = line->Graph()->BottomScales().Scales(0);
      const double low = scale->Bounds().rLow;
      const double end = low + 1 / AValue;
      if (end > 1)
        scale->SetMinMax(low - (end - 1), 1);
      else
        scale->SetMinMax(low, end);
      return;
    }
  }
}

// ---- limit lines ----

void TIOEMI::SetREL(int32_t ALimit, bool AValue) {
  // Output 0 is the spectrum and the limit lines follow it, so limit 3 is output 4. FREL is left
  // to LimitSinksChanged.
  TCustomBaseOutput* limit = GetOutputObj(ALimit + 1);
  TCustomBaseOutput* spectrum = GetOutputObj(0);
  if (!limit || !spectrum) return;
  if (!AValue) {
    limit->DisconnectSinks();
    return;
  }
  std::vector<TSinkLine*> traces;
  for (int32_t i = 0; i < spectrum->GetSinkCount(); ++i)
    if (auto* line = dynamic_cast<TSinkLine*>(spectrum->GetSink(i).get()); line && line->Graph())
      traces.push_back(line);
  // Passing the trace's own value scale draws the limit against the same axis as the spectrum.
  for (TSinkLine* line : traces) line->Graph()->Add(limit, TAlign(kLimitScaleKind), line->GetScale(0));
}

// The switch is derived from the connected sinks, so removing lines in a graph also turns it off:
// with two lines, removing one leaves it on and removing the second clears it.
void TIOEMI::LimitSinksChanged(int32_t ALimit) {
  TCustomBaseOutput* limit = GetOutputObj(ALimit + 1);
  FREL[size_t(ALimit)] = limit && limit->GetSinkCount() > 0;
  InterfaceItems()->Changed(QString::fromLatin1(kLimitItemNames[ALimit]));
}
