/*
 * Checks the predefined graph schemes against a table of expected colours and flags, then how
 * settings are copied and how they act on a live graph. The schemes are global pointers that
 * InitializeDXView fills, so the table holds the addresses of those pointers and is read only
 * after that call. The last two tests cover Assign, first between two free-standing settings
 * objects and then on a graph's own settings, where the graph's redraw counter shows which changes
 * count.
 */
#include "graph/comment.h"
#include "graph/dx_view.h"
#include "graph/graph_schemes.h"
#include "graph/graph_settings.h"
#include "graph/grid.h"
#include "graph/scale_settings.h"

#include <gtest/gtest.h>

namespace {

// Rows are filled by position, and neighbouring fields share a type. Two swapped colours would
// still compile and show up only as a failed comparison, so a new field needs its value at the
// same place in each row.
struct SchemeRow {
  TGraphSettings** scheme;
  TColor background, cursor, warning, grid, scaleText, scaleBackground;
  bool alwaysDefaultText;
  TColor commentBackground, commentText;
  bool legend, markers;
};

constexpr TColor kGrid = RGBColor(192, 192, 192), kComment = TCommentSettings::kDefaultBackGndColor;
// The three appearances at the end repeat the values of the Night, PrintBW and Image rows, so a
// change to one of those schemes may concern two rows.
const SchemeRow kSchemes[] = {
    {&GraphSchemeNight, 0x000000, 0xFFFFFF, 0x0064FF, kGrid, 0xFFFFFF, 0x000000, false, kComment, 0, false, false},
    {&GraphSchemeArctic, 0xFFFFFF, 0x000000, 0x0064FF, 0, 0, 0xFFFFFF, false, kComment, 0, false, false},
    {&GraphSchemeOcean, 0x600000, 0xFFDDDD, 0x0064FF, 0xFFDDDD, 0xFFDDDD, 0x600000, false, 0xFF8F8F, 0x600000, false,
     false},
    {&GraphSchemeForest, 0x004000, 0xDDFDDD, 0x0064FF, 0xDDFDDD, 0xDDFDDD, 0x004000, false, 0x8FFF8F, 0x004000, false,
     false},
    {&GraphSchemeFog, 0xF1F1F1, 0x7F7F7F, 0x0064FF, 0x7F7F7F, 0x404040, 0xF1F1F1, false, 0xA0A0A0, 0, false, false},
    {&GraphSchemeBordeaux, 0x000060, 0xDDDDFF, 0x0064FF, 0xDDDDFF, 0xDDDDFF, 0x000060, false, 0x8F8FFF, 0x000060, false,
     false},
    {&GraphSchemePrintColor, 0xFFFFFF, 0, 0x808080, 0, 0, 0xEEEEEE, false, kComment, 0, false, false},
    {&GraphSchemePrintBW, 0xFFFFFF, 0, 0x808080, 0, 0, 0xEEEEEE, true, 0xFFFFFF, 0, true, true},
    {&GraphSchemeImage, 0x000000, 0xFFFFFF, 0x0064FF, kGrid, 0xFFFFFF, 0x6600000, false, kComment, 0, false, false},
    {&GraphDisplayAppearance, 0x000000, 0xFFFFFF, 0x0064FF, kGrid, 0xFFFFFF, 0x000000, false, kComment, 0, false,
     false},
    {&GraphPrintAppearance, 0xFFFFFF, 0, 0x808080, 0, 0, 0xEEEEEE, true, 0xFFFFFF, 0, true, true},
    {&GraphImageAppearance, 0x000000, 0xFFFFFF, 0x0064FF, kGrid, 0xFFFFFF, 0x6600000, false, kComment, 0, false, false},
};

TEST(GraphSchemes, HoldTheirTableValuesAndAreMadeOnce) {
  InitializeDXView();
  TGraphSettings* const night = GraphSchemeNight;
  InitializeDXView();
  // A second initialisation must keep the existing object, since pointers taken earlier would
  // otherwise no longer refer to the current scheme.
  EXPECT_EQ(GraphSchemeNight, night);
  int row = 0;
  for (const SchemeRow& r : kSchemes) {
    // The first dereference reads the global pointer, the second the settings it points to.
    const TGraphSettings& s = **r.scheme;
    EXPECT_EQ(s.BackGndColor(), r.background) << row;
    EXPECT_EQ(s.CursorColor(), r.cursor) << row;
    EXPECT_EQ(s.WarningColor(), r.warning) << row;
    EXPECT_EQ(s.GridSettings().Color(), r.grid) << row;
    EXPECT_EQ(s.ScaleSettings().DefaultTextColor(), r.scaleText) << row;
    EXPECT_EQ(s.ScaleSettings().BackGndColor(), r.scaleBackground) << row;
    EXPECT_EQ(s.ScaleSettings().AlwaysUseDefaultColor(), r.alwaysDefaultText) << row;
    EXPECT_EQ(s.CommentSettings().BackGndColor(), r.commentBackground) << row;
    EXPECT_EQ(s.CommentSettings().TextColor(), r.commentText) << row;
    EXPECT_EQ(s.ShowLegend(), r.legend) << row;
    EXPECT_EQ(s.ShowMarkers(), r.markers) << row;
    EXPECT_TRUE(s.SmoothDrawing()) << row;
    // Printed with each failure and counted from zero, so 2 means the Ocean row.
    ++row;
  }
}

TEST(GraphSettings, AssignmentLeavesSmoothDrawing) {
  TGraphSettings source(nullptr), target(nullptr);
  source.SetSmoothDrawing(false);
  source.SetCursorColor(0x123456);
  // The source differs from a new object in two values, and only the cursor colour may arrive. The
  // target keeps smooth drawing on, as it was when made.
  target.Assign(source);
  EXPECT_EQ(target.CursorColor(), 0x123456);
  EXPECT_TRUE(target.SmoothDrawing());
}

TEST(GraphSettings, AGraphsSettingsShareItsGridAndRedrawOnlyOnChange) {
  QWidget window;
  auto* view = new TDXView(&window);
  TDXGraph* graph = view->GetGraph(0);
  TGraphSettings& settings = graph->Settings();
  // Compares addresses: a grid colour set through the graph's settings is the grid's own colour,
  // with no copy to keep in step.
  EXPECT_EQ(&settings.GridSettings(), graph->Grid().Settings());
  EXPECT_EQ(settings.BackGndColor(), GraphDisplayAppearance->BackGndColor());
  const int32_t before = graph->InvalidateCount();
  // Setting the value already held must not ask for a redraw.
  settings.SetBackGndColor(settings.BackGndColor());
  EXPECT_EQ(graph->InvalidateCount(), before);
  // Night to Arctic changes background and cursor colour, and the grid colour, which asks for
  // a redraw through the grid.
  settings.Assign(*GraphSchemeArctic);
  // The two schemes also differ in scale text and scale background, but those changes add nothing
  // to this count.
  EXPECT_EQ(graph->InvalidateCount(), before + 3);
  EXPECT_EQ(graph->Grid().Settings()->Color(), 0);
  settings.SetSmoothDrawing(false);
  EXPECT_FALSE(settings.SmoothDrawing());
}

}  // namespace
