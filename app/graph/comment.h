#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Text comments on a graph: small note panels that the user moves and sizes, with a red handle
// at the bottom edge from which the graph takes a drag. A comment keeps its text once per
// language and shows that of the current one. The chunk form is a 'RIFF'/'COMM' container with
// 'RECT' (bounds, four signed 32-bit numbers), 'SPPI' (screen pixels per inch, 16 bits) and the
// texts' 'MLTX' container.

#include "coregui/routines/colour_routines.h"
#include "graph/multi_language_text.h"
#include "graph/sizeable_control.h"

#include <functional>
#include <memory>

class QPainter;
class TCustomComment;

// The two colours of a comment.
class TCommentSettings {
 public:
  using TNotifyEvent = std::function<void(TCommentSettings* Sender)>;

  static constexpr TColor kDefaultBackGndColor = 0x60FFFF;  // light yellow

  explicit TCommentSettings(TCustomComment* AOwner = nullptr) : FComment(AOwner) {}
  // Copies the colours through their setters.
  void Assign(const TCommentSettings& ASource);

  TColor BackGndColor() const { return FBackGndColor; }
  void SetBackGndColor(TColor Value);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);
  TCustomComment* Comment() const { return FComment; }

  TNotifyEvent OnChange;

 private:
  void DoChange();

  TCustomComment* FComment;
  TColor FBackGndColor = kDefaultBackGndColor;
  TColor FTextColor = 0;
};

class TCustomComment : public TCustomSizeableControl {
  Q_OBJECT

 public:
  explicit TCustomComment(QWidget* AOwner = nullptr);
  ~TCustomComment() override;

  QString Caption() const { return GetCaption(); }
  TMultiLanguageTextIFF& Strings() const { return *FStrings; }
  TCommentSettings* Settings() const { return FSettings.get(); }
  void SetSettings(const TCommentSettings& Value) { FSettings->Assign(Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor FontColor() const;
  void SetFontColor(TColor Value);
  // A position the owner stores with the comment.
  double rX = 0, rY = 0;

  virtual QString GetCaption() const { return FStrings->Active(); }
  virtual void SetCaption(const QString& Value) { FStrings->SetActive(Value); }
  // Bounds scaled from the stored pixels per inch (96 when absent or 0), then the texts.
  virtual uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions);
  virtual uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions);
  virtual void PrintTo(QPainter& ACanvas, const QPoint& Center, const TCommentSettings* Looks) {}

 protected:
  // The panel's colour changed: here the settings follow it.
  virtual void ColorChanged();

  std::unique_ptr<TMultiLanguageTextIFF> FStrings;
  std::unique_ptr<TCommentSettings> FSettings;
  TColor FColor = TCommentSettings::kDefaultBackGndColor;
};

class TComment : public TCustomComment {
  Q_OBJECT

 public:
  explicit TComment(QWidget* AOwner = nullptr);

  void SetCaption(const QString& Value) override;
  uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  // Width 105 for a wrapping label and the height of the wrapped text, plus the margins.
  void ResizeToCaption();
  // The comment centred on Center, scaled by the printer's text size to the screen's.
  void PrintTo(QPainter& ACanvas, const QPoint& Center, const TCommentSettings* Looks) override;

  QLabel* Label() const { return FLabel; }
  QRect DragRect() const { return FDragRect; }
  void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
  void MouseMove(Qt::MouseButtons Buttons, int X, int Y) override;
  void MouseUp(Qt::MouseButton Button) override;

  // Starts the drag of the comment from its handle; tests put their own.
  std::function<void(TComment*)> BeginDragAndDrop;

 protected:
  void ColorChanged() override;
  void UpdateCursor(int X, int Y) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateRegion();
  int TextFlags() const;

  TMouseTroughLabel* FLabel;
  QRect FDragRect;
  bool FDragPending = false;
  QPoint FDragStart;
};
