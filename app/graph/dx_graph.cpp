/*
 * Assembles one graph widget from its header panel, scale containers, grid and scroll bar, and
 * keeps these parts in step with each other and with the view that holds the graph. Traces enter
 * through LineAdded and leave through LineRemoved, which also switch the scroll bar and the
 * commands on and off. A change of size, lines or smoothing drops the back buffer and asks for a
 * repaint, in which the content is painted first and the overlays over it. Child objects call back
 * into the graph while it is built, laid out and torn down, so the order of steps matters and
 * FLayingOut and FDestroying hold off calls that come at the wrong time.
 */
#include "graph/dx_graph.h"

#include "coregui/resources/small_controls.h"
#include "coregui/uibase/own_action_manager.h"
#include "graph/dx_view.h"
#include "graph/graph_schemes.h"
#include "graph/graph_general_options.h"
#include "graph/graph_settings.h"
#include "core/resources/app_config.h"
#include "core/resources/kx_strings.h"
#include "graph/sink_line.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "graph/custom_scale.h"
#include "graph/cursor_view.h"
#include "graph/cursor_window.h"
#include "graph/cursor_window_xy.h"
#include "coregui/objects/emf_image_list.h"
#include "graph/dock_layout.h"
#include "graph/graph_action_images.h"
#include "graph/graph_header.h"
#include "core/platform/message_queue.h"
#include "core/objects/object_references.h"
#include "graph/phase_cursors_settings.h"
#include "graph/sink_dx_graph_proxy.h"
#include "graph/grid.h"
#include "objectmodel/items/item_events.h"
#include "signals/events/source_events.h"
#include "instruments/instrument_ref.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/scale_container.h"
#include "graph/top_panel.h"
#include "graph/trace_spans.h"

#include <QEvent>
#include <QMenu>

#include <cmath>

// While paintEvent is painting the content the request is dropped, since the overlays are painted
// once right after it anyway.
void TDXViewChild::UpdateOverlays() {
  if (!FHoldPaintOverlays) PaintOverlays();
}

void TDXViewChild::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  FHoldPaintOverlays = true;
  try {
    PaintContent();
  } catch (...) {
  }
  // Reached even if PaintContent throws, because the exception ends in the handler above.
  // Otherwise the flag would stay set and UpdateOverlays would do nothing from then on. Qt also
  // does not support exceptions leaving an event handler.
  FHoldPaintOverlays = false;
  PaintOverlays();
}

void TDXViewChild::mousePressEvent(QMouseEvent* event) {
  setFocus();
  QWidget::mousePressEvent(event);
}

// The view may be null; the graph then joins no view and has no toolbar pictures. The actions must
// exist before CreateHeader, which gives them their pictures.
TDXGraph::TDXGraph(TDXView* view)
    : FView(view),
      FGrid(std::make_unique<TGrid>()),
      FTopPanel(new TTopPanel(this)),
      FLeftScales(new TScaleContainer(opLeft, this)),
      FRightScales(new TScaleContainer(opRight, this)),
      FBottomScales(new TScaleContainer(opBottom, this)),
      FScrollBar(new TMinMaxScrollBar(this)),
      FInstrumentRef(new TInstrumentRef(nullptr, false), [](TInstrumentRef* reference) { reference->Free(); }),
      FSubObjects(nullptr, nullptr),
      FValueCollectionRef(new TObjectRef(nullptr, false), [](TObjectRef* reference) { reference->Free(); }) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);  // the pointer and the hint follow the mouse over cursors and regions
  setAcceptDrops(true);
  // Each paint covers the whole graph, its window picture and the margin around it, so the panels
  // beneath need not fill their backgrounds first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  CreateSubObjects();
  CreateSignalLinks();
  FValueCollectionRef->OnObjectHiding = [this](TObjectRef*) { ValueCollectionHiding(); };
  FSettings = std::make_unique<TGraphSettings>(this);
  FScrollBar->SetNoSizeChangingOnPosChanging(true);
  FScrollBar->setEnabled(false);  // until the first line
  CreateActions();
  ConnectScrollBar();
  CreateHeader();
  ConnectReferenceCommands();
  ConnectCommentCommands();
  HookScaleContainers();
  // Mouse presses on these children go to them and not to the graph; the filter lets eventFilter
  // select the graph all the same.
  for (QWidget* control : std::initializer_list<QWidget*>{FScrollBar, FLeftScales, FRightScales, FBottomScales})
    control->installEventFilter(this);
  FTopPanel->resize(width(), 1);
  FLeftScales->resize(30, height());
  FRightScales->resize(30, height());
  SetDockAlign(FTopPanel, TAlign::alTop);
  SetDockAlign(FScrollBar, TAlign::alBottom);
  SetDockAlign(FBottomScales, TAlign::alBottom);
  SetDockAlign(FLeftScales, TAlign::alLeft);
  SetDockAlign(FRightScales, TAlign::alRight);
  FDrawOnlyOnPaint = GraphDrawOnlyOnPaint;
  FDrawXOR = GraphDrawXOR;
  FLineColors.SetColorsString(GraphColorPool().ColorsString());
  if (FView) FView->AddGraph(this);
  InitializeDXView();
  FSettings->Assign(*GraphDisplayAppearance);
  HookGrid();
  // Steps above can raise the count through InvalidateAll; a new graph starts from 0.
  FInvalidateCount = 0;
  UpdateHint();
  UpdateBaseAxisTypeAction();
  // Never starts dotted.
  FDrawStyle = AppConfigGraphDrawStyleDefault() == 0 ? dsNoInterpolation : dsLinearInterpolation;
}

void TDXGraph::CreateHeader() {
  TKxImageList* images = FView ? FView->GraphToolBarImages() : nullptr;
  FHeader = new TGraphHeader(FTopPanel, images);
  FHeader->OnMouseDown = [this] { SetSelected(true); };
  FHeader->OnHeightChanged = [this] { LayoutChanged(); };
  SetGraphActionImages(FActions, images);
  TEMFImageList* refImages = FHeader->RefToolImages();
  // The reference pictures share the view's icon size. Joining the view sizes them to the icons
  // the header was just made with; a later new size redraws every icon.
  if (FView) FView->ImageListList().Add(refImages);
  // The handler keeps the pointer to the view's pictures, so that list must stay alive as long as
  // refImages can report a new size.
  refImages->OnReSize = [this, images](TKxImageList*) {
    RefreshGraphActionImages(FActions, images);
    FHeader->UpdateNumberFont();
    FHeader->LayoutRight();
  };
}

// The shown number is one above FNumber, widened to 64 bits first so that the largest 32-bit
// number does not overflow. With FNumber 0 the name ends in 1, without the space that the window
// title has.
QString TDXGraph::GetName(int32_t, TNameFlags options) const {
  const QString text = UIString(KXID_GRAPH);
  return options & nfNoNumber ? text : text + QString::number(int64_t(FNumber) + 1);
}

// Passes a new number on to everything that shows it. Titles and captions get the number plus one,
// while the header gets the zero-based one. The event comes last, so its listeners find all the
// names already changed.
void TDXGraph::SetNumber(int32_t number) {
  if (number == FNumber) return;
  FNumber = number;
  const QString shown = QString::number(int64_t(number) + 1);
  setWindowTitle(UIString(KXID_GRAPH) + u' ' + shown);
  if (FValueCollection) FValueCollection->SetCaption(UIString(KXID_GRAPH_1000DC) + u' ' + shown);
  if (TCursorWindowXY* window = CursorWindowXY()) window->setWindowTitle(UIString(KXID_GRAPH_1000DC) + u' ' + shown);
  // The traces' names hold the graph's.
  for (const ComPtr<TSinkLine>& line : FLines) line->Changed(change::General);
  UpdatePhaseCursorsSettingsName();
  if (FHeader) FHeader->SetNumber(number);
  FOnEvent.Fire(this, DXGraphEvent_NameChanged);
}

bool TDXGraph::eventFilter(QObject* watched, QEvent* event) {
  // Only its hiding is looked at: the window's own destruction sends further events
  // through here once it is no longer a cursor window.
  if (event->type() == QEvent::Hide && watched == FCursorWindow) {
    // Returning false lets the hide event go on to the window itself.
    BackupCursorWindow();
    return false;
  }
  if (event->type() == QEvent::Hide && watched == FCursorWindowXY) {
    BackupCursorWindowXY();
    return false;
  }
  if (event->type() == QEvent::MouseButtonPress) SetSelected(true);
  return TDXViewChild::eventFilter(watched, event);
}

void TDXGraph::showEvent(QShowEvent* event) {
  TDXViewChild::showEvent(event);
  // The header is filled at the first showing; later ones skip it. Its content can change the
  // height of the top panel, hence the new layout.
  if (!FHeader->Filled()) {
    FHeader->Fill(FActions);
    LayoutChanged();
  }
}

TDXGraph::~TDXGraph() {
  // Must come first: LineRemoved, LayoutChanged and resizeEvent return early from here on instead
  // of working on parts that are being taken down.
  FDestroying = true;
  SetInstrument(nullptr);
  DisconnectAngleSource();
  // The embedded view and the windows let go of the table before it goes; the graph itself
  // no longer follows its hiding.
  FValueCollectionRef.reset();
  delete FCursorView;
  delete FCursorWindowXY.data();
  if (FCursorWindow)
    if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(FValueCollection.get())) hide->HideNotify();
  ForgetValueCollection();
  FreeSignalLinks();
  if (FView) FView->RemoveGraph(this);
  while (!FLines.empty()) {
    // The line leaves the list before it is told to hide, so a LineRemoved call for it finds
    // nothing to do. The local reference keeps it alive until HideNotify has returned.
    const ComPtr<TSinkLine> line = FLines.back();
    FLines.pop_back();
    line->HideNotify();
  }
  // The scales go while the graph they call back is still whole; a container hands its scales
  // back to their owner, the graph.
  for (TScaleContainer* container : {FLeftScales, FRightScales, FBottomScales})
    while (TCustomScale* scale = container->Scales(0)) delete scale;
  // Qt deletes child widgets in the base class destructor, when the members of the graph are
  // already gone. Deleting the containers here keeps the graph usable for their calls.
  delete FLeftScales;
  delete FRightScales;
  delete FBottomScales;
  ClearSubObjects();
}

// Returns null for an index out of range. The pointer carries no reference of its own, so a caller
// that keeps it must take one.
TSinkLine* TDXGraph::GetLine(int32_t index) const {
  return index >= 0 && index < LineCount() ? FLines[size_t(index)].get() : nullptr;
}

int32_t TDXGraph::IndexOfLine(const TSinkLine* line) const {
  for (size_t i = 0; i < FLines.size(); ++i)
    if (FLines[i].get() == line) return int32_t(i);
  return -1;
}

TSinkLine* TDXGraph::NewLine() { return NewObject<TSinkLine>(this); }

// Adding a line a second time has no effect. The list holds a reference to each line, and the
// event is fired after the controls are enabled.
void TDXGraph::LineAdded(TSinkLine* line) {
  if (IndexOfLine(line) >= 0) return;
  FLines.emplace_back(line);
  FHeldLinesOrComments = true;
  for (QAction* action : {FActions.acClear, FActions.acZoom, FActions.acAxisLayout}) action->setEnabled(true);
  FScrollBar->setEnabled(true);
  UpdateCropToViewportAction();
  FOnEvent.Fire(this, DXGraphEvent_SinkAdded);
}

void TDXGraph::LineRemoved(TSinkLine* line) {
  const int32_t index = IndexOfLine(line);
  if (index < 0) return;
  // The list may hold the last reference, so this one keeps the line alive until the function
  // ends.
  const ComPtr<TSinkLine> keep = FLines[size_t(index)];
  FLines.erase(FLines.begin() + index);
  // During destruction the line still leaves the list, but the actions, the scroll bar and the
  // zoom are no longer touched.
  if (FDestroying) return;
  UpdateReferencesMenu();
  UpdateClearAction();
  if (FLines.empty()) {
    FreeBackBuffer();
    FScrollBar->setEnabled(false);
    FActions.acZoom->setEnabled(false);
    FActions.acAxisLayout->setEnabled(false);
    ResetZoom();
  } else {
    UpdateResetZoom();
  }
  InvalidateAll();
  UpdateCropToViewportAction();
  UpdateAxisLayoutActions();
}

// Keeps at most one selected graph per view. Without a view just the flag and the shortcuts
// change.
void TDXGraph::SetSelected(bool selected) {
  if (selected == FSelected) return;
  FSelected = selected;
  UpdateShortCuts();
  if (!FView) return;
  if (selected) {
    if (TDXGraph* previous = FView->SelectedGraph(); previous && previous != this) {
      // The flag is cleared directly, because SetSelected(false) on the previous graph would first
      // set the view's selection to null before this graph takes it over.
      previous->FSelected = false;
      previous->UpdateShortCuts();
      previous->update();
    }
    // When deselecting, the view's selection is cleared just if it is still this graph, so another
    // graph's selection survives.
    FView->SetSelectedGraph(this);
  } else if (FView->SelectedGraph() == this) {
    FView->SetSelectedGraph(nullptr);
  }
}

void TDXGraph::InvalidateAll() {
  ++FInvalidateCount;
  FreeBackBuffer();
  FInvalidRegion += rect();
  update();
}

void TDXGraph::SmoothDrawingChanged(bool smooth) {
  FSettings->StoreSmoothDrawing(smooth);
  FActions.acSmoothDrawing->setChecked(smooth);
  SetActionImage(FActions.acSmoothDrawing, smooth ? 77 : 78, FView ? FView->GraphToolBarImages() : nullptr);
  InvalidateAll();
}

// Reaches the scales that are in the three containers now; one added later is not covered by this
// call.
void TDXGraph::ApplyScaleSettings(const TScaleSettings& settings) {
  for (TScaleContainer* container : {FLeftScales, FRightScales, FBottomScales})
    for (int i = 0; i < container->ScaleCount(); ++i) container->Scales(i)->SetSettings(settings);
}

void TDXGraph::resizeEvent(QResizeEvent* event) {
  FResized = true;
  if (FDestroying) return;
  TDXViewChild::resizeEvent(event);
  LayoutChanged();
}

void TDXGraph::LayoutChanged() {
  // Docking resizes the containers, whose size changes come back here.
  if (FLayingOut || FDestroying) return;
  FLayingOut = true;
  // Docking comes first, as everything below uses the new sizes: the bottom scales need the widths
  // of the side containers, and the lines are told once the drawing area and the grid are up to
  // date.
  RealignChildren(this);
  FLayingOut = false;
  // The bottom container spans the graph's width; its scales cover the plot only, between the
  // side containers.
  const auto shownWidth = [](const QWidget* control) { return control->isHidden() ? 0 : control->width(); };
  FBottomScales->SetSpaces(shownWidth(FLeftScales), shownWidth(FRightScales));
  UpdateDrawRect();
  PlaceComments(false);
  FGrid->Resize();
  FreeBackBuffer();
  for (const auto& line : FLines) line->GraphResized();
  FInvalidRegion += rect();
  update();
}

void TDXGraph::ScrollBarCommand(int32_t tag) {
  TMinMaxScrollBar& bar = *FScrollBar;
  const double width = bar.Max() - bar.Min();
  // Never 0, so a collapsed window can still be widened.
  const double step = std::max(width * 0.25, 1e-15 * std::max(std::fabs(bar.AbsMin()), std::fabs(bar.AbsMax())));
  static constexpr TWhichButton kButtons[] = {wbLeftBar, wbRightBar};
  switch (tag) {
    // Tags 0 and 1 are also the indexes into kButtons.
    case 0:
    case 1: bar.DoButtonPressed(kButtons[tag], 0); break;
    case 2: bar.MoveLeftEdge(-step); break;
    case 3: bar.MoveLeftEdge(width * 0.2); break;
    case 4: bar.MoveRightEdge(-(width * 0.2)); break;
    case 5: bar.MoveRightEdge(step); break;
    case 6: bar.DoButtonPressed(wbSliderMidSection, ssDouble); break;
    // Tags 9 and 10 press the same end buttons as 7 and 8, but with Ctrl held.
    case 7:
    case 9: bar.DoButtonPressed(wbLeftEndBtn, tag == 9 ? TShiftState(ssCtrl) : TShiftState(0)); break;
    case 8:
    case 10: bar.DoButtonPressed(wbRightEndBtn, tag == 10 ? TShiftState(ssCtrl) : TShiftState(0)); break;
    default: break;
  }
}
