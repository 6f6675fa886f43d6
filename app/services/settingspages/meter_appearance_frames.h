#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The appearance pages of meters and of the generator display: schemes of the meter settings
// (stored in "MeterSchemes") and of the generator display's colours ("Schemes.GeneratorDisplay"),
// each shown on a live preview and given to the settings in force on Apply.

#include "core/objects/interfaces.h"
#include "services/settingspages/appearance_schemes_frame.h"

class TGeneratorDisplayFrame;
class TIOSignalGenerator;
class TMeterSettings;
class TSinkMeter;

// The meter's settings take the built-in meter scheme whose name equals name exactly; false,
// and nothing changed, for any other name.
bool ApplyNamedMeterScheme(TMeterSettings& settings, const QString& name);

class TMeterAppearanceFrame : public TAppearanceSchemesFrame {
  Q_OBJECT

 public:
  explicit TMeterAppearanceFrame(QWidget* parent = nullptr);
  ~TMeterAppearanceFrame() override;

  // The selected scheme; none while nothing is selected.
  const TMeterSettings* Scheme() const;
  TSinkMeter* PreviewMeter() const { return FMeter.get(); }
  TIOSignalGenerator* PreviewSignal() const { return FSignal.get(); }

  void SetModified(bool value) override;
  void Apply() override;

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

 private:
  TMeterSettings* SchemeSettings() const;

  ComPtr<TSinkMeter> FMeter;
  ComPtr<TIOSignalGenerator> FSignal;  // feeds the preview meter
};

class TGeneratorAppearanceFrame : public TAppearanceSchemesFrame {
  Q_OBJECT

 public:
  explicit TGeneratorAppearanceFrame(QWidget* parent = nullptr);

  // The preview: a simulated generator's display in the selected scheme's colours.
  // Interface of this area; no caller in the program yet.
  TGeneratorDisplayFrame* GeneratorDisplay() const { return FGeneratorDisplay; }

  void SetModified(bool value) override;
  void Apply() override;

 protected:
  std::unique_ptr<QObject> NewScheme() const override;
  void CopyScheme(QObject& target, const QObject& source) const override;
  bool InitStandardScheme(QObject& scheme, const QString& name) const override;
  void ShowScheme(QObject& scheme) override;
  void InitSchemeItems() override;
  TColor GetItemColor(int32_t index) const override;
  void SetItemColor(int32_t index, TColor color) override;

 private:
  TGeneratorDisplayFrame* FGeneratorDisplay;
};
