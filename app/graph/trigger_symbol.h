#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The small graphic on a channel's axis scale that shows the channel's trigger: its kind, levels
// and hystereses at the height where they lie on that scale. It follows the trigger settings,
// the channel and the scale, prints with the graph, and edits the trigger by dragging its lines,
// clicking, Escape, its menu and drag and drop. It stands only on a coupled scale.

#include "coregui/routines/colour_routines.h"
#include "core/objects/shared_records.h"
#include "graph/shift_state.h"
#include "graph/trigger_symbol_drag.h"
#include "objectmodel/routines/rect_routines.h"
#include "signals/settings/trigger_interfaces.h"

#include <QWidget>
#include <functional>
#include <memory>

class QMenu;
class QPainter;
class TObjectRef;
class TShadowLines;
class TSourceEventsSingleSink;

class TTriggerSymbol : public QWidget {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TTriggerSymbol* Sender)>;

  static constexpr double kDragUpdateInterval = 0.2;
  // Moving this far across the scale turns a press into a drag and drop of the symbol.
  static constexpr int kDragAndDropDistance = 40;

  explicit TTriggerSymbol(QWidget* AOwner = nullptr);
  ~TTriggerSymbol() override;

  // Raises "Parent of TTrigger must be TCoupledScale" for any other parent.
  void SetParentScale(QWidget* AParent);
  IChannelTrigger* Trigger() const { return FTrig.get(); }
  void SetTrigger(IChannelTrigger* Value);
  bool AllowShowing() const { return FAllowShowing; }
  void SetAllowShowing(bool Value);
  TObjectOrientation Orientation() const { return FOrientation; }
  bool Inverted() const { return FInverted; }

  // Bounds from the trigger values, the channel range and the parent scale.
  void RePosition();
  void PrintTo(QPainter& ACanvas, const TRect& BoundingRect, const TRect& GridRect, TColor SymbolColor);
  // The next settings' values; zeros where a value cannot be read.
  TTriggerValues Values() const;
  // The channel range on the parent scale in its pixels (p at the range's minimum).
  bool GetBarRange(double& p, double& q) const;

  // Rebuilds the popup menu, as it is before every popup.
  QMenu* BuildPopup();
  QMenu* PopupMenu() const { return FPopupMenu; }

  TNotifyEvent OnVisibleSizeChange;
  // Seconds of a monotonic clock; tests put their own.
  std::function<double()> Clock;
  // Starts the drag and drop of the symbol; tests put their own.
  std::function<void(TTriggerSymbol*)> BeginDragAndDrop;

 protected:
  virtual void UpdateFromParent();
  virtual void DoVisibleSizeChange();
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Levels and hystereses are stored as fractions times 2^52 under the setting IDs of Level,
  // Hysteresis, Level2 and Hysteresis2.
  static constexpr double kFraction = 4503599627370496.0;  // 2^52
  static const uint64_t kValueIDs[4];

  static void SettingsChangedHandler(void* data, IInterface* sender, uint64_t mask);
  static void ProbeGainChangedHandler(void* data, IInterface* sender, IInterface* arg);
  void DetachTrigger();
  void SetInverted(bool Value);
  void SettingsChanged(uint64_t Mask);
  void TriggerChanged(uint32_t dwChanges);
  void ProbeGainChanged();
  int Thickness() const { return FOrientation == ooVertical ? width() : height(); }
  ComPtr<IChannelTriggerSettings> Next() const;
  void PutValue(int index, double value);
  double PosToRelative(int X, int Y, double& tolerance) const;
  void MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y);
  void MouseMove(TShiftState Shift, int X, int Y);
  void MouseUp(TShiftState Shift, int X, int Y);
  void ApplyDrag(double d);
  void MirrorKind(TShiftState Shift);
  void ToggleProperties();
  void CancelDrag();
  void CopyToChannelClick(int channel);
  void DrawSymbol(class TCustomTriggerPainter& painter, double origin, double factor, bool bScreen);

  std::unique_ptr<TShadowLines> FShadowLines;
  bool FInverted = false;
  TObjectOrientation FOrientation = ooVertical;
  double FPressOffset = 0;
  int FPressOrthagonalOffset = 0;
  bool FMouseClickLeft = false;
  double FMouseMoveLastUpdate = 0;
  TTriggerKind FMouseDownKind = tkRisingEdge;
  TTriggerValueDrag FDrag;
  std::unique_ptr<TSourceEventsSingleSink> FEventSink;
  bool FAllowShowing = true;
  TObjectRef* FTrigRef;
  ComPtr<IChannelTrigger> FTrig;
  QMenu* FPopupMenu;
};
