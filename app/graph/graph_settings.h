#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The appearance of one graph (colours, legend and markers, smooth drawing, grid, scale and
// comment settings), or, without a graph, of an appearance scheme.

#include "coregui/routines/colour_routines.h"

#include <memory>

class TCommentSettings;
class TDXGraph;
class TGridSettings;
class TScaleSettings;

class TGraphSettings {
 public:
  // With a graph the grid settings are the graph's grid's own; without one they are owned here.
  explicit TGraphSettings(TDXGraph* graph);
  ~TGraphSettings();
  TGraphSettings(const TGraphSettings&) = delete;
  TGraphSettings& operator=(const TGraphSettings&) = delete;

  // Copies the published properties through their setters; smooth drawing stays.
  void Assign(const TGraphSettings& source);

  TDXGraph* Graph() const { return FGraph; }
  TColor BackGndColor() const { return FBackGndColor; }
  void SetBackGndColor(TColor value);
  TColor CursorColor() const { return FCursorColor; }
  void SetCursorColor(TColor value);
  TColor WarningColor() const { return FWarningColor; }
  void SetWarningColor(TColor value);
  bool ShowLegend() const { return FShowLegend; }
  void SetShowLegend(bool value);
  bool ShowMarkers() const { return FShowMarkers; }
  void SetShowMarkers(bool value);
  bool SmoothDrawing() const { return FSmoothDrawing; }
  void SetSmoothDrawing(bool value);
  // Where the graph stores the switch after updating its action.
  void StoreSmoothDrawing(bool value) { FSmoothDrawing = value; }
  TGridSettings& GridSettings() const { return *FGridSettings; }
  void SetGridSettings(const TGridSettings& value);
  TScaleSettings& ScaleSettings() const { return *FScaleSettings; }
  void SetScaleSettings(const TScaleSettings& value);
  TCommentSettings& CommentSettings() const { return *FCommentSettings; }
  void SetCommentSettings(const TCommentSettings& value);

 private:
  void SetColor(TColor& field, TColor value);
  void ApplyScaleSettings();
  void ApplyCommentSettings();

  TDXGraph* FGraph;
  TGridSettings* FGridSettings;
  std::unique_ptr<TGridSettings> FOwnGridSettings;
  bool FSmoothDrawing = true;
  TColor FBackGndColor = 0x000000;
  TColor FCursorColor = 0xFFFFFF;
  TColor FWarningColor = 0x0064FF;
  bool FShowLegend = false;
  bool FShowMarkers = false;
  std::unique_ptr<TScaleSettings> FScaleSettings;
  std::unique_ptr<TCommentSettings> FCommentSettings;
};
