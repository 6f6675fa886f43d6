#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page of finding, opening and announcing instruments. It loads into a copy of the
// application's instruments settings and hands the shown values to the live object only when
// the page is saved, so a reset page leaves the running application alone until OK.

#include "coregui/uibase/settings_frame.h"

class QCheckBox;
class QComboBox;
class TInstrumentsSettings;

class TInstrumentsFrame : public TSettingsFrame {
  Q_OBJECT

 public:
  explicit TInstrumentsFrame(QWidget* parent = nullptr);

  QCheckBox* DoNotShowInstrumentDialogAtStartup() const { return chkDoNotShowInstrumentDialogAtStartup; }
  QCheckBox* SearchInstrumentsInLocalNetwork() const { return chkSearchInstrumentsInLocalNetwork; }
  QCheckBox* ConsiderLocalhostAsLocal() const { return chkConsiderLocalhostAsLocal; }
  QCheckBox* AutoOpenNetwork() const { return chkAutoOpenNetwork; }
  QComboBox* AutoOpenCount() const { return cbAutoOpenCount; }
  QCheckBox* NotifyLocal() const { return chkNotifyLocal; }
  QCheckBox* NotifyNetwork() const { return chkNotifyNetwork; }
  QCheckBox* NotifyNetworkAvailable() const { return chkNotifyNetworkAvailable; }

 protected:
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;

 private:
  void ShowAutoOpenCount(const TInstrumentsSettings& settings);
  void TakeAutoOpenCount(TInstrumentsSettings& settings) const;

  QCheckBox* chkDoNotShowInstrumentDialogAtStartup;
  QCheckBox* chkSearchInstrumentsInLocalNetwork;
  QCheckBox* chkConsiderLocalhostAsLocal;
  QCheckBox* chkAutoOpenNetwork;
  QComboBox* cbAutoOpenCount;
  QCheckBox* chkNotifyLocal;
  QCheckBox* chkNotifyNetwork;
  QCheckBox* chkNotifyNetworkAvailable;
};
