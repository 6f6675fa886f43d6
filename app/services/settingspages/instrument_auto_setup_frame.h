#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page of the automatic set-up's defaults: which settings it adjusts and how long
// it may measure once and continuously. Apply gives them to every live set-up at once.

#include "binding/auto_setup_ini.h"
#include "coregui/uibase/settings_frame.h"

#include <array>
#include <optional>

class QCheckBox;
class QLineEdit;

class TInstrumentAutoSetupFrame : public TSettingsFrame {
  Q_OBJECT

 public:
  explicit TInstrumentAutoSetupFrame(QWidget* parent = nullptr);

  TSetupKinds SetupKinds() const;
  // The settings shown; a time whose text is no time keeps the value last applied.
  TAutoSetupSettings AutoSetupSettings() const;
  void SetAutoSetupSettings(const TAutoSetupSettings& settings);

  QCheckBox* UseSetting(TSetupKind kind) const { return FChkUseSetting[kind]; }
  QLineEdit* MeasureTimeMaxOnce() const { return edtMeasureTimeMaxOnce; }
  QLineEdit* MeasureTimeMaxContinuous() const { return edtMeasureTimeMaxContinuous; }

  void Apply() override;
  void Cancel() override;

 protected:
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;
  // Also while a time is no time, so that Apply stays off then.
  void UpdateState() override;

 private:
  void MeasureTimeChanged();

  std::array<QCheckBox*, 6> FChkUseSetting{};
  QLineEdit* edtMeasureTimeMaxOnce;
  QLineEdit* edtMeasureTimeMaxContinuous;
  TAutoSetupSettings FOriginalSettings;
  TAutoSetupSettings FCurrentSettings;
  bool FEventsEnabled = false;
};

// A measure time typed: a finite, not negative value of the expression; none otherwise.
std::optional<double> MeasureTimeFromText(const QString& text);
