#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Graph appearance schemes by name: the nine built-in ones and those the user stored as text in
// the shared INI's section "GraphSchemes" (the stored text of a scheme's properties).

#include <QObject>
#include <QString>
#include <QStringList>

class TGraphSettings;

// Gives settings the built-in scheme whose name equals name exactly; false (settings unchanged)
// for any other name.
bool ApplyNamedScheme(TGraphSettings& settings, const QString& name);
// The built-in names, then the user's stored schemes that are not built-in ones.
QStringList GraphSchemeNames();
// The user's stored scheme of that name when "GraphSchemes" holds one (undecodable text raises
// EReadError), else the built-in one; false when neither exists.
bool LoadGraphScheme(TGraphSettings& settings, const QString& name);

// The appearance's stored properties, so that a scheme is kept as component text.
class TGraphSettingsComponent : public QObject {
  Q_OBJECT
  Q_PROPERTY(int BackGndColor READ BackGndColor WRITE SetBackGndColor)
  Q_PROPERTY(int CursorColor READ CursorColor WRITE SetCursorColor)
  Q_PROPERTY(int WarningColor READ WarningColor WRITE SetWarningColor)
  Q_PROPERTY(bool ShowLegend READ ShowLegend WRITE SetShowLegend)
  Q_PROPERTY(bool ShowMarkers READ ShowMarkers WRITE SetShowMarkers)
  Q_PROPERTY(bool SmoothDrawing READ SmoothDrawing WRITE SetSmoothDrawing)
  Q_PROPERTY(int GridColor READ GridColor WRITE SetGridColor)
  Q_PROPERTY(int ScaleBackGndColor READ ScaleBackGndColor WRITE SetScaleBackGndColor)
  Q_PROPERTY(int ScaleTextColor READ ScaleTextColor WRITE SetScaleTextColor)
  Q_PROPERTY(bool AlwaysUseDefaultColor READ AlwaysUseDefaultColor WRITE SetAlwaysUseDefaultColor)
  Q_PROPERTY(int CommentBackGndColor READ CommentBackGndColor WRITE SetCommentBackGndColor)
  Q_PROPERTY(int CommentTextColor READ CommentTextColor WRITE SetCommentTextColor)

 public:
  explicit TGraphSettingsComponent(TGraphSettings& settings) : FSettings(settings) {}

  int BackGndColor() const;
  void SetBackGndColor(int value);
  int CursorColor() const;
  void SetCursorColor(int value);
  int WarningColor() const;
  void SetWarningColor(int value);
  bool ShowLegend() const;
  void SetShowLegend(bool value);
  bool ShowMarkers() const;
  void SetShowMarkers(bool value);
  bool SmoothDrawing() const;
  void SetSmoothDrawing(bool value);
  int GridColor() const;
  void SetGridColor(int value);
  int ScaleBackGndColor() const;
  void SetScaleBackGndColor(int value);
  int ScaleTextColor() const;
  void SetScaleTextColor(int value);
  bool AlwaysUseDefaultColor() const;
  void SetAlwaysUseDefaultColor(bool value);
  int CommentBackGndColor() const;
  void SetCommentBackGndColor(int value);
  int CommentTextColor() const;
  void SetCommentTextColor(int value);

 private:
  TGraphSettings& FSettings;
};
