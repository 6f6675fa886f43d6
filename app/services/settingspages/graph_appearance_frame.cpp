/*
 * Implements the pages that edit graph color schemes for screen, print and saved images, with a
 * preview built from generated signals. Each scheme is a TGraphScheme handled by the base class as
 * a plain QObject; GraphSettingsOf leads back to its settings. Selecting a scheme reaches
 * ShowScheme, which either copies it into the preview graph or, on the print and image pages,
 * repaints a box that draws the graph with the scheme. The item getters and setters work on the
 * selected scheme by list index. The print and image pages hand their scheme to the live settings
 * in DoSave.
 */
#include "services/settingspages/graph_appearance_frame.h"

#include "core/objects/common_interfaces.h"
#include "core/objects/interfaced_object.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/uibase/dpi_scaling.h"
#include "graph/comment.h"
#include "graph/dock_layout.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/graph_schemes.h"
#include "graph/graph_settings.h"
#include "graph/grid.h"
#include "graph/scale_settings.h"
#include "graph/sink_line.h"
#include "instruments/custom_hw.h"
#include "scheme/named_graph_schemes.h"
#include "scheme/io_signal_generator.h"
#include "scheme/source_signal_generator.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// Leads the name of each page's unsaved scheme, so that "Unsaved display" without this character
// is a different name.
constexpr QChar kGraphSpecialMark(0x7F);

// A scheme of the page: graph settings of their own, streamed through their stored properties.
struct TGraphSettingsHolder {
  TGraphSettings Settings{nullptr};
};
// The holder is a base class, and the first one, because bases are constructed in order: the
// settings must exist before TGraphSettingsComponent receives a reference to them. As a member
// they would be constructed after it. For the same reason they are destroyed last.
class TGraphScheme : private TGraphSettingsHolder, public TGraphSettingsComponent {
 public:
  // The qualified name is needed since the method Settings() hides the inherited member.
  TGraphScheme() : TGraphSettingsComponent(TGraphSettingsHolder::Settings) {}
  TGraphSettings& Settings() { return TGraphSettingsHolder::Settings; }
};

// The cast is unchecked, so scheme must be an object made by NewScheme. A static_cast also adjusts
// the address, which matters as the holder base comes before the component.
TGraphSettings& GraphSettingsOf(QObject& scheme) { return static_cast<TGraphScheme&>(scheme).Settings(); }

// The name identifies the scheme in code and must stay as it is in every language; the caption is
// the text looked up for display. The default names given to SetUse have to match a name of this
// table exactly.
struct TGraphSchemeEntry {
  const char* name;
  uint32_t caption;
};
constexpr TGraphSchemeEntry kStandardGraphSchemes[] = {{"Display: Night", KXID_COLOR_SCHEME_1},
                                                       {"Display: Arctic", KXID_COLOR_SCHEME_6},
                                                       {"Display: Ocean", KXID_COLOR_SCHEME_2},
                                                       {"Display: Forest", KXID_COLOR_SCHEME_3},
                                                       {"Display: Fog", KXID_COLOR_SCHEME_5},
                                                       {"Display: Bordeaux", KXID_COLOR_SCHEME_4},
                                                       {"Print standard Color", KXID_PRINT_STANDARD_COLOR},
                                                       {"Print standard B/W", KXID_PRINT_STANDARD_BW},
                                                       {"Image standard", KXID_IMAGE_STANDARD}};

// The eleven items in list order.
enum TGraphItem {
  // The values are indexes into FSchemeItems, so a new item has to be inserted at the same place
  // in InitSchemeItems. For example giCursor is 7, and the eighth entry there is the cursor color.
  giBackGnd,
  giGrid,
  giScaleText,
  giScaleBackGnd,
  giScaleDefaultColor,
  giCommentBackGnd,
  giCommentText,
  giCursor,
  giLegend,
  giMarkers,
  giWarning
};

// The print box paints the previewed graph with the page's scheme.
class TGraphPrintBox : public QWidget {
 public:
  TGraphPrintBox(TGraphAppearanceFrame& page, QWidget* parent) : QWidget(parent), FPage(page) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(palette().color(backgroundRole()));
    // A pen of one pixel draws a rectangle one pixel wider and higher than its size, hence the -1
    // to keep the right and bottom border visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    // QRect's right() and bottom() name the last pixel inside, so 1 is added to get the edges
    // beyond it. A box of 384 by 280 gives 1, 1, 383, 279, which leaves the border free. The
    // scheme is passed along for this drawing, and the graph's own settings are not assigned.
    if (TDXGraph* graph = FPage.Graph())
      graph->PrintTo(painter, TRect{inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1}, &FPage.Scheme());
  }

 private:
  TGraphAppearanceFrame& FPage;
};

}  // namespace

TGraphAppearanceFrame::TGraphAppearanceFrame(QWidget* parent) : TAppearanceSchemesFrame(parent) {
  FIniSchemeSection = QStringLiteral("GraphSchemes");
  FIniSchemeUseSection = QStringLiteral("GraphAppearance");
  for (const TGraphSchemeEntry& entry : kStandardGraphSchemes)
    AddStandardScheme(QString::fromLatin1(entry.name), UIString(entry.caption));
  // The display use is the starting point for every page; the print and image constructors run
  // later and replace it with a SetUse of their own.
  SetUse(QStringLiteral("DisplayUses"), QStringLiteral("Unsaved display"), KXID_UNSAVED_DISPLAY_SCHEME,
         QStringLiteral("Display: Night"), 789);
  FillItems();
  // Although virtual, this call runs the version of this class: during construction an override in
  // a derived class is not reached yet.
  CreatePreview();
}

// The view goes first, so its graph is gone when the sources are hidden. Left to its parent
// widget, it would outlive FPreviewSources, since members are destroyed before the base class. A
// view set by SetViewAndGraph belongs to the caller and is left alone. The sources are hidden in
// the reverse order of their creation.
TGraphAppearanceFrame::~TGraphAppearanceFrame() {
  if (FOwnsView) delete FView;
  for (auto it = FPreviewSources.rbegin(); it != FPreviewSources.rend(); ++it) (*it)->Hide();
}

void TGraphAppearanceFrame::SetUse(const QString& usesKey, const QString& unsavedName, uint32_t unsavedCaption,
                                   const QString& defaultName, int32_t helpContext) {
  FIniUsesItem = usesKey;
  SetIniModifiedScheme(QString(kGraphSpecialMark) + unsavedName, UIString(unsavedCaption));
  SetDefaultSchemeName(defaultName);
  SetHelpContext(helpContext);
}

void TGraphAppearanceFrame::CreatePreview() {
  FView = new TDXView(ClientArea());
  FView->setObjectName(QStringLiteral("PreviewView"));
  // A disabled widget gets no mouse or keyboard input, so the user cannot change the demonstration
  // graph.
  FView->setEnabled(false);
  const int32_t size = ScaleImageSize(16);
  FView->ImageListList().SetSize(size, size);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FView);
  TDXGraph* graph = FView->GetGraph(0);
  TColorPool& colors = TCustomHW::DefaultColorPool();
  // One row for each source trace. Some columns apply to certain rows only: type is not set for
  // row 0, and symmetry is set for row 0 alone.
  struct TTrace {
    TSignalTypeSoft type;
    double frequency, phase, amplitude, offset, symmetry;
    TAlign align;
    bool firstRightScale;
  };
  // With 1000 samples at a sample frequency of 1000000 a trace lasts 0.001, so the frequencies
  // 5000, 18000 and 7000 show 5, 18 and 7 whole periods.
  const TTrace traces[] = {{TSignalTypeSoft(0), 5000, 0, 5, 0, 0.7, TAlign::alLeft, false},
                           {TSignalTypeSoft(1), 18000, 90, 3, 1, 0.5, TAlign::alRight, false},
                           {TSignalTypeSoft(1), 7000, 270, 2, -2, 0.5, TAlign::alRight, true}};
  // All traces and the comment are added between BeginUpdate and EndUpdate; every path through the
  // code below has to reach EndUpdate.
  graph->BeginUpdate();
  TCoupledScale* firstRight = nullptr;
  for (size_t i = 0; i < std::size(traces); ++i) {
    const TTrace& trace = traces[i];
    ComPtr<TSourceSignalGenerator> source(NewObject<TSourceSignalGenerator>(nullptr));
    source->HoldChanges(false);
    source->SetDataLength(1000);
    if (i > 0) source->SetSignalType(trace.type);
    source->SetFrequency(trace.frequency);
    source->SetPhase(trace.phase);
    source->SetAmplitude(trace.amplitude);
    source->SetOffset(trace.offset);
    if (i == 0) source->SetSymmetry(trace.symmetry);
    source->SetSampleFrequency(1000000);
    if (i == 1) source->SetResolution(8);
    source->ReleaseChanges();
    source->SetColor(colors.Get(int32_t(i)));
    // Kept before the source is added, so the destructor hides it even when Add returns no line.
    // The pointer also holds a reference to the source for the life of the page.
    if (ComPtr<IHide> hide = QueryAs<IHide>(source.get())) FPreviewSources.push_back(hide);
    // Row 2 shares the scale that row 1 has left in firstRight, so row 1 must come before it. If
    // row 1 got no line, firstRight is still null and row 2 is added like a trace that names no
    // scale.
    TSinkLine* line = graph->Add(source.get(), trace.align, trace.firstRightScale ? firstRight : nullptr);
    if (!line) continue;
    if (i == 1) {
      line->SetMarkPeaks(true);
      firstRight = line->GetScale(0);
    }
  }
  ComPtr<TIOSignalGenerator> processing(NewObject<TIOSignalGenerator>(nullptr));
  processing->SetDataFlagsExtra(16);
  processing->HoldChanges(false);
  processing->SetDataLength(1000);
  processing->SetSignalType(TSignalTypeSoft(2));
  processing->SetFrequency(7000);
  processing->SetPhase(270);
  processing->SetAmplitude(1);
  processing->SetOffset(-6.5);
  processing->SetSampleFrequency(1000000);
  processing->ReleaseChanges();
  if (ComPtr<IHide> hide = QueryAs<IHide>(processing.get())) FPreviewSources.push_back(hide);
  // The graph is given the generator's output, not the generator. It shares the right scale too,
  // where its offset of -6.5 lies below the offsets 1 and -2 of the other two traces. Its color is
  // that of the first trace.
  if (ComPtr<ISource> output = processing->GetOutput(0)) {
    output->SetColor(colors.Get(0));
    graph->Add(output.get(), TAlign::alRight, firstRight);
  }
  if (TCustomComment* comment = graph->AddComment(UIString(KXID_PREVIEW_COMMENT), -1, -1, -1, -1))
    graph->AddCommentLine(comment, 0.1, 0.125);
  graph->EndUpdate();
}

// Null when there is no view or the index lies outside it: index 2 in a view of 2 graphs gives
// null. Callers have to test the result, as the paint box and ShowScheme do.
TDXGraph* TGraphAppearanceFrame::Graph() const {
  return FView && FGraphIndex >= 0 && FGraphIndex < FView->GraphCount() ? FView->GetGraph(FGraphIndex) : nullptr;
}

const TGraphSettings& TGraphAppearanceFrame::Scheme() const {
  if (QObject* scheme = CurrentScheme()) return GraphSettingsOf(*scheme);
  // Must come before GraphSchemeNight is dereferenced, which happens here without a test.
  InitializeDXView();
  return *GraphSchemeNight;
}

// Unlike Scheme(), this has no fallback. With nothing selected the item getters return 0 or false
// and the setters do nothing, so the built-in night scheme is never edited through them.
TGraphSettings* TGraphAppearanceFrame::SchemeSettings() const {
  QObject* scheme = CurrentScheme();
  return scheme ? &GraphSettingsOf(*scheme) : nullptr;
}

std::unique_ptr<QObject> TGraphAppearanceFrame::NewScheme() const { return std::make_unique<TGraphScheme>(); }

void TGraphAppearanceFrame::CopyScheme(QObject& target, const QObject& source) const {
  // The const_cast is there only because GraphSettingsOf takes a non-const object; source is just
  // read from.
  GraphSettingsOf(target).Assign(GraphSettingsOf(const_cast<QObject&>(source)));
}

bool TGraphAppearanceFrame::InitStandardScheme(QObject& scheme, const QString& name) const {
  return ApplyNamedScheme(GraphSettingsOf(scheme), name);
}

void TGraphAppearanceFrame::ShowScheme(QObject& scheme) {
  // Assigning changes the graph's own settings. Pages with FShowOnView off skip this, so a graph
  // borrowed from the caller keeps its look while schemes are tried out.
  if (FShowOnView)
    if (TDXGraph* graph = Graph()) {
      graph->Settings().Assign(GraphSettingsOf(scheme));
      graph->InvalidateAll();
    }
  TAppearanceSchemesFrame::ShowScheme(scheme);
}

void TGraphAppearanceFrame::InitSchemeItems() {
  // The order must be that of TGraphItem. The kind has to agree with the switches below: itColor
  // items are handled by the color methods, itBoolean items by the checked methods.
  FSchemeItems = {{KXID_BACKGROUND_COLOR, itColor},
                  {KXID_GRID_COLOR, itColor},
                  {KXID_SCALE_TEXT_COLOR, itColor},
                  {KXID_SCALE_BACKGROUND_COLOR, itColor},
                  {KXID_ALWAYS_USE_DEFAULT_SCALE_COLOR, itBoolean},
                  {KXID_COMMENT_BACKGROUND_COLOR, itColor},
                  {KXID_COMMENT_TEXT_COLOR, itColor},
                  {KXID_CURSOR_COLOR, itColor},
                  {KXID_SHOW_LEGEND, itBoolean},
                  {KXID_SHOW_MARKERS, itBoolean},
                  {KXID_WARNING_COLOR, itColor}};
}

TColor TGraphAppearanceFrame::GetItemColor(int32_t index) const {
  const TGraphSettings* s = SchemeSettings();
  if (!s) return 0;
  switch (index) {
    case giBackGnd: return s->BackGndColor();
    case giGrid: return s->GridSettings().Color();
    case giScaleText: return s->ScaleSettings().DefaultTextColor();
    case giScaleBackGnd: return s->ScaleSettings().BackGndColor();
    case giCommentBackGnd: return s->CommentSettings().BackGndColor();
    case giCommentText: return s->CommentSettings().TextColor();
    case giCursor: return s->CursorColor();
    case giWarning: return s->WarningColor();
    // Reached by the indexes of yes/no items, such as giLegend, and by those outside the list.
    default: return 0;
  }
}

void TGraphAppearanceFrame::SetItemColor(int32_t index, TColor color) {
  TGraphSettings* s = SchemeSettings();
  if (!s) return;
  switch (index) {
    case giBackGnd: s->SetBackGndColor(color); break;
    case giGrid: s->GridSettings().SetColor(color); break;
    case giScaleText: s->ScaleSettings().SetDefaultTextColor(color); break;
    case giScaleBackGnd: s->ScaleSettings().SetBackGndColor(color); break;
    case giCommentBackGnd: s->CommentSettings().SetBackGndColor(color); break;
    case giCommentText: s->CommentSettings().SetTextColor(color); break;
    case giCursor: s->SetCursorColor(color); break;
    case giWarning: s->SetWarningColor(color); break;
    default: break;
  }
}

bool TGraphAppearanceFrame::GetItemChecked(int32_t index) const {
  const TGraphSettings* s = SchemeSettings();
  if (!s) return false;
  switch (index) {
    case giScaleDefaultColor: return s->ScaleSettings().AlwaysUseDefaultColor();
    case giLegend: return s->ShowLegend();
    case giMarkers: return s->ShowMarkers();
    default: return false;
  }
}

void TGraphAppearanceFrame::SetItemChecked(int32_t index, bool value) {
  TGraphSettings* s = SchemeSettings();
  if (!s) return;
  switch (index) {
    case giScaleDefaultColor: s->ScaleSettings().SetAlwaysUseDefaultColor(value); break;
    case giLegend: s->SetShowLegend(value); break;
    case giMarkers: s->SetShowMarkers(value); break;
    default: break;
  }
}

TGraphDisplayAppearanceFrame::TGraphDisplayAppearanceFrame(QWidget* parent) : TGraphAppearanceFrame(parent) {}

void TGraphDisplayAppearanceFrame::SetModified(bool value) {
  TGraphAppearanceFrame::SetModified(value);
  // Only a change touches the Apply state; a call with false leaves it as it is.
  if (value) SetCanApply(true);
}

// liveSettings is a reference to the pointer, not a copy of it, so a pointer that is set after
// construction is still seen on save.
TGraphPaintedAppearanceFrame::TGraphPaintedAppearanceFrame(QWidget* parent, TGraphSettings*& liveSettings)
    : TGraphAppearanceFrame(parent), FLiveSettings(liveSettings) {
  FShowOnView = false;
  // The view built by the base constructor is hidden but kept, since its graph is what the box
  // paints. Its layout takes the box in its place.
  FView->hide();
  PaintBox1 = new TGraphPrintBox(*this, ClientArea());
  PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
  PaintBox1->setMinimumSize(384, 280);
  PaintBox1->setAutoFillBackground(true);
  ClientArea()->layout()->addWidget(PaintBox1);
}

void TGraphPaintedAppearanceFrame::ShowScheme(QObject& scheme) {
  TGraphAppearanceFrame::ShowScheme(scheme);
  // update() only schedules a repaint; the box asks the page for the scheme when it paints.
  PaintBox1->update();
}

void TGraphPaintedAppearanceFrame::DoSave(TMemIniFile& ini) {
  TGraphAppearanceFrame::DoSave(ini);
  // Comes before the test of FLiveSettings, so the pointer is read as it stands after the
  // initialization.
  InitializeDXView();
  if (FLiveSettings) FLiveSettings->Assign(Scheme());
}

TGraphPrintAppearanceFrame::TGraphPrintAppearanceFrame(QWidget* parent)
    : TGraphPaintedAppearanceFrame(parent, GraphPrintAppearance) {
  SetUse(QStringLiteral("PrintUses"), QStringLiteral("Unsaved print"), KXID_UNSAVED_PRINT_SCHEME,
         QStringLiteral("Print standard B/W"), 805);
  // The box fills its background from its palette, so a white Window color makes the preview look
  // like a sheet of paper.
  QPalette palette = PaintBox()->palette();
  palette.setColor(QPalette::Window, Qt::white);
  PaintBox()->setPalette(palette);
}

TGraphImageAppearanceFrame::TGraphImageAppearanceFrame(QWidget* parent)
    : TGraphPaintedAppearanceFrame(parent, GraphImageAppearance) {
  SetUse(QStringLiteral("ImageUses"), QStringLiteral("Unsaved image"), KXID_UNSAVED_IMAGE_SCHEME,
         QStringLiteral("Image standard"), 806);
}

// Clearing FOwnsView keeps the destructor and later calls from deleting the caller's view. That
// view must stay alive while it is set here, because each repaint uses it. A null view or an index
// out of range leaves just the empty frame in the box.
void TGraphImageAppearanceFrame::SetViewAndGraph(TDXView* view, int32_t graphIndex) {
  if (FOwnsView) delete FView;
  FOwnsView = false;
  FView = view;
  FGraphIndex = graphIndex;
  PaintBox()->update();
}
