#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of the settings pages that offer named schemes: the standard (built-in) schemes, the
// user's stored schemes and one unsaved working scheme that takes edits made to a scheme that
// may not change in place. The sorted list tags each entry with what it is; the selection is
// remembered so that a page whose list is gone still knows it.

#include "coregui/uibase/settings_frame.h"

#include <QPointer>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

class TSchemesFrame : public TSettingsFrame {
  Q_OBJECT

 public:
  explicit TSchemesFrame(QWidget* parent = nullptr);

  // Interface of this area; no caller in the program yet.
  const QString& IniModifiedSchemeName() const { return FIniModifiedSchemeName; }
  const QString& DefaultSchemeName() const { return FDefaultSchemeName; }
  void SetDefaultSchemeName(const QString& name) { FDefaultSchemeName = name; }

  QComboBox* SchemesBox() const;
  QPushButton* SaveAsButton() const { return btSaveAs; }
  QPushButton* DeleteButton() const { return btDelete; }

  // What the user's choice in the list does: selects the entry and shows it.
  void ChooseScheme(int32_t index);
  int32_t SchemeIndex() const;
  // Selects without showing, as every selection by the page itself.
  void SetSchemeIndex(int32_t index);
  QString SchemeName() const;
  // A name not in the list selects the first entry.
  void SetSchemeName(const QString& name);
  // 0 while the list is gone.
  int32_t SchemeCount() const;
  QString SchemeNameOf(int32_t index) const;
  QString SchemeCaptionOf(int32_t index) const;
  // -1 when absent.
  int32_t IndexOfScheme(const QString& name) const;

  // A refusal's error text; empty accepts. An existing user scheme's name asks whether to
  // replace it.
  virtual QString ValidateSchemeName(const QString& name);
  // Asks for a name in the one-line edit form; true with the accepted name on OK.
  bool EditSchemeName(QString& name);

 protected:
  // Entry tags: a user scheme, the unsaved scheme, standard scheme i at kStandardTag + i.
  static constexpr int32_t kUserTag = 1, kUnsavedTag = 2, kStandardTag = 3;

  virtual void SchemeChanged();

  void AddStandardScheme(const QString& name, const QString& caption);
  void SetIniModifiedScheme(const QString& name, const QString& caption);
  void FillStandardSchemes();
  // Each answers the index the sorted list gave the entry.
  int32_t AddIniModifiedItem();
  int32_t AddUserScheme(const QString& name);
  void ReplaceSchemeItem(int32_t index, const QString& name);
  // The default scheme is selected when the deleted entry was.
  void DeleteSchemeItem(int32_t index);
  int32_t SchemeTagOf(int32_t index) const;

  int32_t IndexOfStandardScheme(const QString& name) const;
  bool IsStandardScheme(const QString& name) const { return IndexOfStandardScheme(name) >= 0; }
  bool IsStandardSchemeCaption(const QString& caption) const;
  // A name of two or more characters starting with character 127.
  static bool IsSpecialSchemeName(const QString& name);
  bool IsUnsavedSelected() const { return SchemeName() == FIniModifiedSchemeName; }

  // The area above the bottom panel, where pages put their preview or list.
  QWidget* ClientArea() const { return FClientArea; }
  QWidget* BottomPanel() const { return pnlBottom; }
  QVBoxLayout* BottomLayout() const { return FBottomLayout; }

  QStringList FStandardSchemeNames, FStandardSchemeCaptions;
  QString FIniModifiedSchemeName, FIniModifiedSchemeCaption;
  QString FDefaultSchemeName;
  int32_t FBackupSchemeIndex = -1;
  QString FBackupSchemeName;

 private:
  int32_t InsertSorted(const QString& caption, int32_t tag);

  QWidget* FClientArea;
  QWidget* pnlBottom;
  QVBoxLayout* FBottomLayout;
  QLabel* lblScheme;
  QPointer<QComboBox> cbSchemes;
  QPushButton* btSaveAs;
  QPushButton* btDelete;
};
