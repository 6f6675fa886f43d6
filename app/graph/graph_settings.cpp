/*
 * Holds one set of appearance values and passes changes on to the graph, if there is one. The
 * simple setters ignore an equal value, otherwise store it and have the graph redraw. Scale and
 * comment settings are objects of their own that report changes through OnChange, which leads to
 * the Apply methods.
 */
#include "graph/graph_settings.h"

#include "graph/comment.h"
#include "graph/dx_graph.h"
#include "graph/grid.h"
#include "graph/scale_settings.h"

TGraphSettings::TGraphSettings(TDXGraph* graph)
    : FGraph(graph),
      FScaleSettings(std::make_unique<TScaleSettings>()),
      FCommentSettings(std::make_unique<TCommentSettings>()) {
  // The graph's grid must exist before its settings are constructed, as the pointer is borrowed
  // from it here. FOwnGridSettings then stays null.
  if (FGraph) {
    FGridSettings = FGraph->Grid().Settings();
  } else {
    FOwnGridSettings = std::make_unique<TGridSettings>();
    FGridSettings = FOwnGridSettings.get();
  }
  FScaleSettings->OnChange = [this](TScaleSettings*) { ApplyScaleSettings(); };
  FCommentSettings->OnChange = [this](TCommentSettings*) { ApplyCommentSettings(); };
}

TGraphSettings::~TGraphSettings() = default;

void TGraphSettings::Assign(const TGraphSettings& source) {
  SetBackGndColor(source.FBackGndColor);
  SetCursorColor(source.FCursorColor);
  SetWarningColor(source.FWarningColor);
  SetShowLegend(source.FShowLegend);
  SetShowMarkers(source.FShowMarkers);
  // If this object has a graph, this writes straight into the settings of the graph's grid.
  SetGridSettings(*source.FGridSettings);
  SetScaleSettings(*source.FScaleSettings);
  SetCommentSettings(*source.FCommentSettings);
}

void TGraphSettings::SetColor(TColor& field, TColor value) {
  if (field == value) return;
  field = value;
  if (FGraph) FGraph->InvalidateAll();
}

void TGraphSettings::SetBackGndColor(TColor value) { SetColor(FBackGndColor, value); }
void TGraphSettings::SetCursorColor(TColor value) { SetColor(FCursorColor, value); }
void TGraphSettings::SetWarningColor(TColor value) { SetColor(FWarningColor, value); }

void TGraphSettings::SetShowLegend(bool value) {
  if (FShowLegend == value) return;
  FShowLegend = value;
  if (FGraph) FGraph->InvalidateAll();
}

void TGraphSettings::SetShowMarkers(bool value) {
  if (FShowMarkers == value) return;
  FShowMarkers = value;
  if (FGraph) FGraph->InvalidateAll();
}

// With a graph the field is not written here: the graph gets the request and stores the value
// through StoreSmoothDrawing.
void TGraphSettings::SetSmoothDrawing(bool value) {
  if (FSmoothDrawing == value) return;
  if (FGraph)
    FGraph->SmoothDrawingChanged(value);
  else
    FSmoothDrawing = value;
}

void TGraphSettings::SetGridSettings(const TGridSettings& value) { FGridSettings->Assign(value); }

// OnChange is detached while copying, so whatever Assign reports does not reach the graph
// half-way. The one call at the end applies the finished settings, even if nothing differed.
void TGraphSettings::SetScaleSettings(const TScaleSettings& value) {
  FScaleSettings->OnChange = nullptr;
  FScaleSettings->Assign(value);
  FScaleSettings->OnChange = [this](TScaleSettings*) { ApplyScaleSettings(); };
  ApplyScaleSettings();
}

void TGraphSettings::SetCommentSettings(const TCommentSettings& value) {
  FCommentSettings->OnChange = nullptr;
  FCommentSettings->Assign(value);
  FCommentSettings->OnChange = [this](TCommentSettings*) { ApplyCommentSettings(); };
  ApplyCommentSettings();
}

void TGraphSettings::ApplyScaleSettings() {
  if (FGraph) FGraph->ApplyScaleSettings(*FScaleSettings);
}

void TGraphSettings::ApplyCommentSettings() {
  if (FGraph) FGraph->ApplyCommentSettings(*FCommentSettings);
}
