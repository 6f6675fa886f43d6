#pragma once
// The numbered user preset files of the UserPresets toolbar: a current and a default workset
// folder and the list of worksets kept in an INI section.

#include <QString>
#include <QStringList>

#include <functional>

class TMemIniFile;
class QToolBar;

class TUserPresets {
 public:
  const QString& CurrentWorkset() const { return FCurrentWorkset; }
  void SetCurrentWorkset(const QString& folder) { FCurrentWorkset = folder; }
  const QString& DefaultWorkset() const { return FDefaultWorkset; }
  void SetDefaultWorkset(const QString& folder) { FDefaultWorkset = folder; }
  const QStringList& Worksets() const { return FWorksets; }

  // The section's "key=value" lines, kept as they were read.
  void LoadFromIni(const TMemIniFile& ini, const QString& section);
  void SaveToIni(TMemIniFile& ini, const QString& section) const;

  // The preset controls; the toolbar stays empty until presets are offered.
  void PutControlsOn(QToolBar* toolbar);

  // The main window's loading and saving of a preset file.
  std::function<void(const QString& fileName)> OnLoadPreset, OnSavePreset;

 private:
  QString FCurrentWorkset;
  QString FDefaultWorkset;
  QStringList FWorksets;
};
