#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The graph appearance pages: the schemes of graphs on screen, in print and in saved images,
// each previewed on a demonstration graph. They share the stored schemes of "GraphSchemes" and
// keep their own choice in "GraphAppearance".

#include "coregui/uibase/settings_frame_values.h"
#include "core/objects/interfaces.h"
#include "services/settingspages/appearance_schemes_frame.h"

class QFrame;
class TDXGraph;
class TDXView;
class TGraphSettings;
class IHide;

class TGraphAppearanceFrame : public TAppearanceSchemesFrame, public TGraphAppearanceFrameValues {
  Q_OBJECT

 public:
  explicit TGraphAppearanceFrame(QWidget* parent = nullptr);
  ~TGraphAppearanceFrame() override;

  // The selected scheme; the built-in night scheme while none is selected.
  const TGraphSettings& Scheme() const;
  const TGraphSettings& GetScheme() const override { return Scheme(); }
  // The previewed graph.
  TDXGraph* Graph() const;
  TDXView* View() const { return FView; }

 protected:
  std::unique_ptr<QObject> NewScheme() const override;
  void CopyScheme(QObject& target, const QObject& source) const override;
  bool InitStandardScheme(QObject& scheme, const QString& name) const override;
  void ShowScheme(QObject& scheme) override;
  void InitSchemeItems() override;
  TColor GetItemColor(int32_t index) const override;
  void SetItemColor(int32_t index, TColor color) override;
  bool GetItemChecked(int32_t index) const override;
  void SetItemChecked(int32_t index, bool value) override;
  virtual void CreatePreview();

  // The settings the page's use takes on save, and the page's INI key, unsaved scheme and default.
  void SetUse(const QString& usesKey, const QString& unsavedName, uint32_t unsavedCaption, const QString& defaultName,
              int32_t helpContext);
  TGraphSettings* SchemeSettings() const;

  TDXView* FView = nullptr;
  bool FOwnsView = true;
  int32_t FGraphIndex = 0;
  // Whether selected and edited schemes go to the preview graph at once.
  bool FShowOnView = true;

 private:
  std::vector<ComPtr<IHide>> FPreviewSources;
};

class TGraphDisplayAppearanceFrame : public TGraphAppearanceFrame {
  Q_OBJECT

 public:
  explicit TGraphDisplayAppearanceFrame(QWidget* parent = nullptr);
  // Every change enables Apply.
  void SetModified(bool value) override;
};

// The print and image pages paint the previewed graph into a box with the page's scheme and
// give their scheme to the live settings only when saved.
class TGraphPaintedAppearanceFrame : public TGraphAppearanceFrame {
  Q_OBJECT

 public:
  TGraphPaintedAppearanceFrame(QWidget* parent, TGraphSettings*& liveSettings);
  QWidget* PaintBox() const { return PaintBox1; }

 protected:
  void ShowScheme(QObject& scheme) override;
  void DoSave(TMemIniFile& ini) override;

 private:
  TGraphSettings*& FLiveSettings;
  QWidget* PaintBox1;
};

class TGraphPrintAppearanceFrame : public TGraphPaintedAppearanceFrame {
  Q_OBJECT

 public:
  explicit TGraphPrintAppearanceFrame(QWidget* parent = nullptr);
};

class TGraphImageAppearanceFrame : public TGraphPaintedAppearanceFrame {
  Q_OBJECT

 public:
  explicit TGraphImageAppearanceFrame(QWidget* parent = nullptr);
  // Previews graph graphIndex of view (the caller's) in place of the page's own graph.
  void SetViewAndGraph(TDXView* view, int32_t graphIndex);
};
