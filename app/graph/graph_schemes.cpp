/*
 * Builds the built-in schemes and the three current appearances as TGraphSettings without a graph,
 * held in global pointers. InitializeDXView fills those pointers and FinalizeDXView deletes the
 * objects and nulls the pointers, so code that dereferences one must run between the two calls.
 * The appearances are separate copies, so changing one leaves the scheme it came from as it was.
 */
#include "graph/graph_schemes.h"

#include "graph/comment.h"
#include "graph/graph_settings.h"
#include "graph/grid.h"
#include "graph/scale_settings.h"

TGraphSettings* GraphSchemeNight = nullptr;
TGraphSettings* GraphSchemeArctic = nullptr;
TGraphSettings* GraphSchemeOcean = nullptr;
TGraphSettings* GraphSchemeForest = nullptr;
TGraphSettings* GraphSchemeFog = nullptr;
TGraphSettings* GraphSchemeBordeaux = nullptr;
TGraphSettings* GraphSchemePrintColor = nullptr;
TGraphSettings* GraphSchemePrintBW = nullptr;
TGraphSettings* GraphSchemeImage = nullptr;
TGraphSettings* GraphDisplayAppearance = nullptr;
TGraphSettings* GraphPrintAppearance = nullptr;
TGraphSettings* GraphImageAppearance = nullptr;

namespace {

bool initialized = false;

// comment is either null, which leaves the comment settings at their defaults, or points to two
// colours, background first and text second. The scale gets the graph's background as well, so
// both must change together to stay alike.
TGraphSettings* NewDisplayScheme(TColor background, TColor grid, TColor scaleText, TColor cursor,
                                 const TColor* comment) {
  auto* s = new TGraphSettings(nullptr);
  s->SetBackGndColor(background);
  s->GridSettings().SetColor(grid);
  s->ScaleSettings().SetDefaultTextColor(scaleText);
  s->ScaleSettings().SetBackGndColor(background);
  if (comment) {
    s->CommentSettings().SetBackGndColor(comment[0]);
    s->CommentSettings().SetTextColor(comment[1]);
  }
  s->SetCursorColor(cursor);
  return s;
}

// Both print schemes share black on white; only blackAndWhite turns on legend and markers and
// makes the scales use their default colour throughout. The colour variant leaves the comment
// colours at their defaults.
TGraphSettings* NewPrintScheme(bool blackAndWhite) {
  auto* s = new TGraphSettings(nullptr);
  s->SetBackGndColor(0xFFFFFF);
  s->SetCursorColor(0x000000);
  s->SetWarningColor(0x808080);
  s->GridSettings().SetColor(0x000000);
  if (blackAndWhite) {
    s->SetShowLegend(true);
    s->SetShowMarkers(true);
  }
  s->ScaleSettings().SetBackGndColor(0xEEEEEE);
  s->ScaleSettings().SetDefaultTextColor(0x000000);
  s->ScaleSettings().SetAlwaysUseDefaultColor(blackAndWhite);
  if (blackAndWhite) {
    s->CommentSettings().SetBackGndColor(0xFFFFFF);
    s->CommentSettings().SetTextColor(0x000000);
  }
  return s;
}

// Assign leaves smooth drawing out, so the copy has the constructor's value for it. Having no
// graph, the copy also owns its grid settings.
TGraphSettings* CopyOf(const TGraphSettings& scheme) {
  auto* s = new TGraphSettings(nullptr);
  s->Assign(scheme);
  return s;
}

// Holds the addresses of the global pointers, not their values, so that FinalizeDXView can null
// them too. A scheme added above has to be entered here or it is never freed.
TGraphSettings** const kAllSettings[] = {&GraphSchemeNight,       &GraphSchemeArctic,    &GraphSchemeOcean,
                                         &GraphSchemeForest,      &GraphSchemeFog,       &GraphSchemeBordeaux,
                                         &GraphSchemePrintColor,  &GraphSchemePrintBW,   &GraphSchemeImage,
                                         &GraphDisplayAppearance, &GraphPrintAppearance, &GraphImageAppearance};

}  // namespace

void InitializeDXView() {
  if (initialized) return;
  // Night is the constructor's defaults: black background, white cursor.
  GraphSchemeNight = new TGraphSettings(nullptr);
  GraphSchemeArctic = NewDisplayScheme(0xFFFFFF, 0x000000, 0x000000, 0x000000, nullptr);
  // Each pair is comment background and text. TColor keeps red in the low byte, so 0x600000 is a
  // dark blue and 0x000060 a dark red.
  const TColor ocean[] = {0xFF8F8F, 0x600000}, forest[] = {0x8FFF8F, 0x004000};
  const TColor fog[] = {0xA0A0A0, 0x000000}, bordeaux[] = {0x8F8FFF, 0x000060};
  GraphSchemeOcean = NewDisplayScheme(0x600000, 0xFFDDDD, 0xFFDDDD, 0xFFDDDD, ocean);
  GraphSchemeForest = NewDisplayScheme(0x004000, 0xDDFDDD, 0xDDFDDD, 0xDDFDDD, forest);
  GraphSchemeFog = NewDisplayScheme(0xF1F1F1, 0x7F7F7F, 0x404040, 0x7F7F7F, fog);
  GraphSchemeBordeaux = NewDisplayScheme(0x000060, 0xDDDDFF, 0xDDDDFF, 0xDDDDFF, bordeaux);
  GraphSchemePrintColor = NewPrintScheme(false);
  GraphSchemePrintBW = NewPrintScheme(true);
  GraphSchemeImage = new TGraphSettings(nullptr);
  // Seven hexadecimal digits, kept as the scheme has always stored it.
  GraphSchemeImage->ScaleSettings().SetBackGndColor(0x6600000);
  // The copies dereference their schemes and so have to come after them.
  GraphDisplayAppearance = CopyOf(*GraphSchemeNight);
  GraphPrintAppearance = CopyOf(*GraphSchemePrintBW);
  GraphImageAppearance = CopyOf(*GraphSchemeImage);
  initialized = true;
}

void FinalizeDXView() {
  for (TGraphSettings** settings : kAllSettings) {
    // Deleting a null pointer does nothing, so this also works before InitializeDXView or when
    // called twice.
    delete *settings;
    *settings = nullptr;
  }
  initialized = false;
}
