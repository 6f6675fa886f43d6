#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the tool dialogs of the processing blocks need of a graph: add a trace for a source,
// switch the text format of the first bottom scale, and show the vertical cursors with the
// value window and its measurement rows. TDXToolGraph implements it over a graph, and the main
// window installs the provider of its first graph; without one the dialogs show no trace.

#include "graph/scale_types.h"

#include "core/objects/shared_records.h"

#include <functional>

class ISource;

// Where a trace's scale is placed (ordinals as stored).
enum TMyAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight };

class IToolGraph {
 public:
  // Adds a trace for the source with a new scale at align.
  virtual void Add(ISource* source, TMyAlign align) = 0;
  virtual int32_t BottomScaleCount() = 0;
  // The text format of the first bottom scale (the time axis).
  virtual TTextFormat BottomScaleTextFormat() = 0;
  virtual void SetBottomScaleTextFormat(TTextFormat format) = 0;
  virtual bool GetShowValueWindow() = 0;
  virtual void SetShowValueWindow(bool show) = 0;
  virtual void SetShowVCursors(bool show) = 0;
  // The measurement rows of the value table.
  virtual void SetMeasurements(const QList<TStdMeasurement>& rows) = 0;

 protected:
  ~IToolGraph() = default;
};

using TToolGraphProvider = std::function<IToolGraph*()>;
void SetMainToolGraphProvider(TToolGraphProvider provider);
// The main window's first graph; null without a provider or graph.
IToolGraph* MainToolGraph();

// The first bottom scale shows `from`: switch it to `to`.
void SwitchBottomScale(IToolGraph* graph, TTextFormat from, TTextFormat to);
