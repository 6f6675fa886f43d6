#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An edit form for one number that may be entered in one of several kinds, each with its own
// range, unit and number type (for example seconds or samples). Radio buttons choose the kind;
// the entered value can be carried over from one kind's range to the other's, and the chosen
// kind can be remembered in the settings.

#include <QList>
#include <QString>

#include "coregui/uibase/edit_form.h"

class QRadioButton;

struct TEditKind {
  QString wsCaption;
  double rMin = 0;
  double rMax = 0;
  QString wsUnit;  // shown in brackets after the caption
  TValidateType ValidateType = vtNone;
};

class TEditFormMultiKnd : public TEditForm {
  Q_OBJECT

 public:
  explicit TEditFormMultiKnd(QWidget* parent = nullptr);

  // Filled by the caller after setting KindCount.
  QList<TEditKind> Kinds;

  int32_t KindCount() const { return int32_t(Kinds.size()); }
  // Resizes Kinds, adds or frees radio buttons and fits the form's height to them.
  void SetKindCount(int32_t n);
  int32_t CurrentKind() const { return FCurrentKind; }
  // Ignored for the current kind and for kinds out of range.
  void SetCurrentKind(int32_t Value);
  bool AutoConvert() const { return FAutoConvert; }
  void SetAutoConvert(bool value) { FAutoConvert = value; }
  QString IniInputKindID() const { return FIniInputKindID; }
  // Takes the kind remembered under this key, when there is one.
  void SetIniInputKindID(const QString& Value);
  const QList<QRadioButton*>& KindRadios() const { return FKindRadios; }

  // Closing with OK remembers the kind under IniInputKindID.
  void done(int result) override;

 protected:
  void FormShow() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The edit field's value moved from the current kind's range to the same place in kind's.
  void CarryValueOver(const TEditKind& kind);

  int32_t FCurrentKind = -1;
  bool FAutoConvert = false;
  QString FIniInputKindID;
  QList<QRadioButton*> FKindRadios;
  int FRadioRightMargin;
};
