#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The colour list pages: the ordered colours that new channels and new traces take, as schemes
// of colour lists (stored in "Schemes.ChannelColors" and "Schemes.SourceColors"). The rows keep
// their captions by position; reordering, adding, changing and removing move only the colours.
// Edits of a standard list go to the unsaved list; user lists change in place.

#include "coregui/routines/colour_routines.h"
#include "services/settingspages/schemes_frame.h"

#include <QImage>

#include <memory>
#include <vector>

class QAction;
class QToolButton;
class QTreeWidget;
class TColorPool;

class TColorListFrame : public TSchemesFrame {
  Q_OBJECT

 public:
  explicit TColorListFrame(QWidget* parent = nullptr);
  ~TColorListFrame() override;

  QTreeWidget* ColorList() const { return lvColor; }
  // The selected scheme's colours; none outside the list.
  TColorPool* CurrentPool() const;
  const QString& IniSubject() const { return FIniSubject; }
  QAction* UpAction() const { return actUp; }
  QAction* DownAction() const { return actDown; }
  QAction* AddAction() const { return actAdd; }
  QAction* EditAction() const { return actEdit; }
  QAction* RemoveAction() const { return actRemove; }

  void MoveColorUp();
  void MoveColorDown();
  void AddColor();
  void EditColor();
  void RemoveColor();
  void btSaveAsClick();
  void btDeleteClick();

  void Apply() override;
  void Cancel() override;

  // The base picture: a rounded rectangle in the colour, outlined in its halved components.
  static void DrawRoundedColorImage(QImage& image, TColor color);

 protected:
  virtual QString GetItemCaption(int32_t index) const;
  virtual void DrawColorImage(QImage& image, TColor color) const;
  // The list the page's Apply gives the colours to.
  virtual TColorPool& AppliedPool() const = 0;

  void SchemeChanged() override;
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;

  void AddStandardColors(const QString& name, const QString& caption);
  void SetIniSubject(const QString& subject) { FIniSubject = subject; }

 private:
  // The selected scheme's colours, or for a standard scheme the unsaved copy, then selected.
  TColorPool& ModifiablePool();
  void RebuildColorList();
  void AddColorListItem();
  QImage ColorImage(TColor color) const;
  int32_t SelectedRow() const;
  void SelectRow(int32_t row);
  // Swaps the colours and pictures of two rows; the selection goes to the second.
  void SwapRows(int32_t from, int32_t to);
  void EditDone();
  QString SubjectSection() const;

  QTreeWidget* lvColor;
  QAction *actUp, *actDown, *actAdd, *actEdit, *actRemove;
  std::vector<std::unique_ptr<TColorPool>> FSchemes;
  QStringList FStandardSchemeColors;
  QString FOriginalColors;
  QString FIniSubject;
};

class TChannelColorListFrame : public TColorListFrame {
  Q_OBJECT

 public:
  explicit TChannelColorListFrame(QWidget* parent = nullptr);

 protected:
  QString GetItemCaption(int32_t index) const override;
  // The BNC connector in the colour.
  void DrawColorImage(QImage& image, TColor color) const override;
  TColorPool& AppliedPool() const override;
};

class TSourceColorListFrame : public TColorListFrame {
  Q_OBJECT

 public:
  explicit TSourceColorListFrame(QWidget* parent = nullptr);

 protected:
  QString GetItemCaption(int32_t index) const override;
  TColorPool& AppliedPool() const override;
};
