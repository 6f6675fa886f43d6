#pragma once
// The settings window with one root page: OK applies and saves the page into the shared INI
// store, Cancel cancels it. The first run shows it with the update page alone and the OK button
// in the place of the hidden Apply button.

#include <QDialog>

#include <cstdint>

class TSettingsFrame;
class TMemIniFile;

class TSettingsWindow : public QDialog {
  Q_OBJECT

 public:
  // The window owns the page; the INI is the caller's.
  TSettingsWindow(TSettingsFrame* page, TMemIniFile& ini, const QString& caption, QWidget* parent = nullptr);
  TSettingsFrame* Page() const { return FPage; }

  void accept() override;
  void reject() override;

 private:
  TSettingsFrame* FPage;
};

// The first-run question about update checks and usage statistics, through the dialog
// presenter; on OK the INI file is written. True when it was accepted.
bool ShowFirstRunSettings(TMemIniFile& ini, uint32_t captionId);
