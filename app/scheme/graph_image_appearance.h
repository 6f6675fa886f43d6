#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The hook through which the area that builds the graph image appearance page puts it into the
// image save dialog: the page previews the chosen graph and gives its graph and colour scheme.
// While no factory is installed, the dialog offers its own graph and scheme choosers instead.

#include <QWidget>

#include <cstdint>
#include <functional>

class TDXGraph;
class TDXView;
class TGraphSettings;

class TGraphImageAppearancePage : public QWidget {
 public:
  using QWidget::QWidget;
  virtual void SetViewAndGraph(TDXView* view, int32_t graphNumber) = 0;
  virtual TDXGraph* GetGraph() const = 0;
  virtual const TGraphSettings& GetGraphScheme() = 0;
  // Reads and stores the page's settings in the shared INI store.
  virtual void Load() = 0;
  virtual void Save() = 0;
};

using TGraphImageAppearanceFrameFactory = std::function<TGraphImageAppearancePage*(QWidget* parent)>;
// An empty factory returns to the dialog's own choosers.
void SetGraphImageAppearanceFrameFactory(TGraphImageAppearanceFrameFactory factory);
const TGraphImageAppearanceFrameFactory& GraphImageAppearanceFrameFactory();
