#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The body of a generator window: a column of value rows, one per numeric setting the generator
// publishes, in descending category order, beside a graph that previews the generator's output.
// The frame follows the generator's settings and goes unbound when the generator goes away.

#include "generator/generator_preview.h"
#include "ui/generator_display_settings.h"

#include <QWidget>

#include <memory>

class QFrame;
class QScrollArea;
class QVBoxLayout;
class TDXGraph;
class TDXView;
class TGeneratorPropertyRow;
class TGeneratorPropertyRowConnected;
class TObjectRef;
class TSinkLine;

class TGeneratorDisplayFrame : public QWidget {
  Q_OBJECT

 public:
  explicit TGeneratorDisplayFrame(QWidget* parent = nullptr);
  ~TGeneratorDisplayFrame() override;

  IFunctionGenerator* Generator() const { return FGenerator.get(); }
  // Rebuilds the rows for the generator; null leaves no rows.
  void SetGenerator(IFunctionGenerator* generator);
  const TLCDColors& Colors() const { return FSettings.LCDColors(); }
  void SetColors(const TLCDColors& colors);
  // The appearance page's small sample: at most 3 decimals and 6 digits, a narrow column.
  void FormatForSetGeneratorAppearance();

  QList<TGeneratorPropertyRowConnected*> Rows() const;
  QScrollArea* Properties() const { return FProperties; }
  TDXView* View() const { return FView; }
  TSinkLine* Trace() const { return FTrace; }
  TGeneratorPreview& Preview() const { return *FPreview; }

 private:
  void ClearRows();
  void AddRows(IFunctionGenerator* generator);
  void AlignUnitWidths();
  void GeneratorSettingsChanged(TSettingMask changes);
  static void SettingsChangedHandler(void* frame, IInterface* sender, uint64_t changes);

  ComPtr<IFunctionGenerator> FGenerator;
  ComPtr<IFGSettings> FGeneratorCurrent;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FGeneratorRef;
  std::unique_ptr<TGeneratorPreview> FPreview;
  TGeneratorDisplaySettings FSettings;
  QFrame* FView0;
  QScrollArea* FProperties;
  QWidget* FColumn;
  QVBoxLayout* FColumnLayout;
  QWidget* FSpacer = nullptr;
  TDXView* FView;
  TDXGraph* FGraph = nullptr;
  TSinkLine* FTrace = nullptr;
};
