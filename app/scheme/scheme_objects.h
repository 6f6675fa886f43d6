#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The diagram's model: one shape per graph object with input pins on its left and output pins on
// its right, a bus bar for every output that feeds a sink and a lead from that bar to each input
// it feeds. A shape owns its pins, an input pin its lead, an output pin its bus bar; everything
// else is a plain pointer, so freeing a bar first lets go of its leads.

#include "core/objects/interfaces.h"
#include "coregui/routines/colour_routines.h"
#include "scheme/scheme_metrics.h"

#include <QList>
#include <QPainterPath>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ISink;
class ISource;
class TBusBar;
class TLead;
class TObjectShape;
class TSchemeShapes;

class TSchemeObject {
 public:
  explicit TSchemeObject(TSchemeShapes* shapes) : FSchemeShapes(shapes) {}
  // The scheme forgets it as its hot or last selected object.
  virtual ~TSchemeObject();
  TSchemeShapes* SchemeShapes() const { return FSchemeShapes; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool value);
  bool Hot() const { return FHot; }
  void SetHot(bool value);
  // Where the object takes the mouse, in scheme coordinates; rebuilt with every paint.
  const QPainterPath& HitRegion() const { return FHitRegion; }
  void SetHitRegion(QPainterPath region) { FHitRegion = std::move(region); }
  bool IsHit(const QPoint& point) const { return FHitRegion.contains(point); }
  // The tool tip: what the drawing had to cut, filled with the hit regions.
  const QString& Hint() const { return FHint; }
  void SetHint(const QString& hint) { FHint = hint; }

 private:
  TSchemeShapes* FSchemeShapes;
  bool FSelected = false, FHot = false;
  QPainterPath FHitRegion;
  QString FHint;
};

bool IsOutputSide(const TSchemeObject* object);
bool IsInputSide(const TSchemeObject* object);
bool IsConnected(const TSchemeObject* object);
bool IsDraggable(const TSchemeObject* object);
bool IsCompatibleKind(const TSchemeObject* object, const TSchemeObject* other);
// The text cut from its end until textWidth gives at most width.
QString CutSchemeText(const std::function<int32_t(const QString&)>& textWidth, QString text, int32_t width);
// The input and output caption of one pin row as drawn: alone, a caption is cut to the widest a
// pin may have; together, the wider side gives way first, and both down to the narrowest width
// when both are wide.
std::pair<QString, QString> CutPinRowCaptions(const TSchemeMetrics& metrics,
                                              const std::function<int32_t(const QString&)>& textWidth,
                                              const QString& input, const QString& output);
// Not empty, the first draggable and every other of a kind compatible with it.
bool IsHomogeneousSelection(const std::vector<TSchemeObject*>& list);

class TPin : public TSchemeObject {
 public:
  TPin(TObjectShape* shape, int32_t nr);
  TObjectShape* Shape() const { return FShape; }
  int32_t Nr() const { return FNr; }
  virtual ComPtr<ISource> Source() const = 0;
  // A system colour (negative) or RGB readable on the scheme's window colour.
  virtual TColor Color() const = 0;
  // The pin's outer end: offsets from the shape's left and top, and in scheme coordinates.
  int32_t XOffset() const { return FXOffset; }
  int32_t YOffset() const { return FYOffset; }
  void SetOffsets(int32_t x, int32_t y) { FXOffset = x, FYOffset = y; }
  int32_t X() const;
  int32_t Y() const;
  // The name cut to what its row leaves it; empty when the pin shows none.
  const QString& DrawnName() const { return FDrawnName; }
  void SetDrawnName(const QString& name) { FDrawnName = name; }

 private:
  TObjectShape* FShape;
  QString FDrawnName;
  int32_t FNr;
  int32_t FXOffset = 0, FYOffset = 0;
};

class TPinIn : public TPin {
 public:
  using TPin::TPin;
  ~TPinIn() override;
  ComPtr<ISink> Sink() const;
  ComPtr<ISource> Source() const override;
  TColor Color() const override;
  // The input's short name; empty for the extra pin.
  QString Name() const;
  TLead* Lead() const { return FLead.get(); }
  void SetLead(std::unique_ptr<TLead> lead);

 private:
  std::unique_ptr<TLead> FLead;
};

class TPinOut : public TPin {
 public:
  using TPin::TPin;
  ~TPinOut() override;
  ComPtr<ISource> Source() const override;
  TColor Color() const override;
  // The source's short name; empty when it only repeats the shape's name.
  QString Name() const;
  TBusBar* BusBar() const { return FBusBar.get(); }
  void SetBusBar(std::unique_ptr<TBusBar> busBar);

 private:
  std::unique_ptr<TBusBar> FBusBar;
};

class TLead : public TSchemeObject {
 public:
  explicit TLead(TPinIn* pin);
  ~TLead() override { SetBusBar(nullptr); }
  TPinIn* PinIn() const { return FPinIn; }
  TBusBar* BusBar() const { return FBusBar; }
  // Hidden while its pin is dragged.
  bool Visible() const { return FVisible; }
  void SetVisible(bool value) { FVisible = value; }
  // Leaving a bar deselects the lead and its pin, whose connection is then another one.
  void SetBusBar(TBusBar* busBar);

 private:
  TPinIn* FPinIn;
  TBusBar* FBusBar = nullptr;
  bool FVisible = true;
};

class TBusBar : public TSchemeObject {
 public:
  explicit TBusBar(TPinOut* pin);
  ~TBusBar() override;
  TPinOut* PinOut() const { return FPinOut; }
  int32_t LeadsCount() const { return int32_t(FLeads.size()); }
  TLead* GetLead(int32_t index) const { return FLeads[size_t(index)]; }
  const std::vector<TLead*>& Leads() const { return FLeads; }
  void ConnectLead(TLead* lead);
  void DisconnectLead(TLead* lead);
  int32_t X() const { return FX; }
  int32_t LevelLane() const { return FLevelLane; }
  // The lead from the output pin bends down a quarter row to keep off another bar's lead.
  bool OffsetPinOutLead() const { return FOffsetPinOutLead; }
  void SetPlace(int32_t x, int32_t lane, bool offsetPinOutLead) {
    FX = x, FLevelLane = lane, FOffsetPinOutLead = offsetPinOutLead;
  }
  int32_t PinOutLeadY() const;
  // Leads leave the bar at the output lead's height, or on both sides of it: a dot marks it.
  bool HasInnerJunction() const;
  // The extent over the output lead and the pins of the visible leads.
  int32_t YTop() const;
  int32_t YBottom() const;

 private:
  TPinOut* FPinOut;
  std::vector<TLead*> FLeads;
  int32_t FX = 0, FLevelLane = 0;
  bool FOffsetPinOutLead = false;
};

class TObjectShape : public TSchemeObject {
 public:
  TObjectShape(TSchemeShapes* shapes, IInterface* object);
  ~TObjectShape() override;
  IInterface* Object() const { return FObject; }
  // The column; 1 at creation.
  int32_t Level() const { return FLevel; }
  // Ignored when read only; otherwise the scheme's levels are out of date.
  void SetLevel(int32_t level);
  // Only a processing object whose first input is unconnected has a level the user may choose.
  bool LevelIsReadonly() const;
  void SetComputedLevel(int32_t level) { FLevel = level; }
  int32_t Left() const { return FLeft; }
  int32_t Top() const { return FTop; }
  void SetPosition(int32_t left, int32_t top) { FLeft = left, FTop = top; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  int32_t Right() const { return FLeft + FWidth; }
  int32_t Bottom() const { return FTop + FHeight; }
  QRect Rect() const { return QRect(FLeft, FTop, FWidth, FHeight); }
  // Where a dropped or inserted shape goes before or after this one.
  const QPainterPath& BeforeRegion() const { return FBeforeRegion; }
  const QPainterPath& AfterRegion() const { return FAfterRegion; }
  void SetInsertRegions(QPainterPath before, QPainterPath after);
  int32_t PinsInCount() const { return int32_t(FPinsIn.size()); }
  int32_t PinsOutCount() const { return int32_t(FPinsOut.size()); }
  TPinIn* GetPinIn(int32_t index) const { return FPinsIn[size_t(index)].get(); }
  TPinOut* GetPinOut(int32_t index) const { return FPinsOut[size_t(index)].get(); }
  // The last input pin takes one more source.
  bool PinsInMore() const { return FPinsInMore; }
  bool PinsOutMore() const { return FPinsOutMore; }
  bool Simple() const { return FSimple; }
  bool SimpleInput() const { return FSimpleInput; }
  bool SimpleOutput() const { return FSimpleOutput; }
  int32_t ImageIndex() const { return FImageIndex; }
  const QString& Caption() const { return FCaption; }
  const QString& Name() const { return FName; }
  // The caption cut to what the band leaves it.
  const QString& DrawnCaption() const { return FDrawnCaption; }
  void SetDrawnCaption(const QString& caption) { FDrawnCaption = caption; }
  // Brings pins, leads and bus bars in step with the graph object.
  void Sync();

 private:
  void SyncPinsIn();
  void SyncPinsOut();
  void SyncNames();
  void SyncSizes();

  IInterface* FObject;  // the scheme's references keep it; the shape goes before it does
  std::vector<std::unique_ptr<TPinIn>> FPinsIn;
  std::vector<std::unique_ptr<TPinOut>> FPinsOut;
  bool FPinsInMore = false, FPinsOutMore = false;
  bool FSimple = true, FSimpleInput = true, FSimpleOutput = true;
  int32_t FImageIndex = -1;
  QString FCaption, FName, FDrawnCaption;
  int32_t FLevel = 1, FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  QPainterPath FBeforeRegion, FAfterRegion;
};

// One line drawn for a dragged output, from its bar to PinInPos beside the mouse. For a bar with
// leads the offset moves the line's vertical part off other lines leaving the same x; for one
// without (an output that feeds nothing) it is the lane the line takes right of its bar.
struct TDragLead {
  TBusBar* BusBar = nullptr;
  QPoint PinInPos;
  int32_t BusBarXOffset = 0;
};

// The shapes in scheme order and what their syncs found out of date.
class TSchemeShapes {
 public:
  TSchemeShapes() = default;
  TSchemeShapes(const TSchemeShapes&) = delete;
  TSchemeShapes& operator=(const TSchemeShapes&) = delete;
  ~TSchemeShapes();

  TObjectShape* Add(IInterface* object);
  void Delete(int32_t index);
  void Move(int32_t from, int32_t to);
  int32_t Count() const { return int32_t(FShapes.size()); }
  TObjectShape* Get(int32_t index) const { return FShapes[size_t(index)].get(); }
  void SyncAll();
  // The bus bar of the first output pin of the source; none while that pin has no bar yet.
  TBusBar* FindBusBar(ISource* source) const;
  std::vector<TLead*> GetLeadsOfSource(ISource* source) const;
  // Per shape in order: the shape, then each input pin and its lead, then each output pin and
  // its bus bar.
  std::vector<TSchemeObject*> GetSelection() const;
  // The graph items behind the selection: the inputs of selected pins and leads, highest input
  // index first whatever the sink, then the objects of shapes and the sources of outputs.
  QList<ComPtr<IInterface>> GetSelectionList() const;
  void ClearSelection();

  // Sources on 0, each processing object right of what feeds it, sinks in the last column.
  void CalcLevels();
  int32_t LevelSinks() const { return FLevelSinks; }
  // Tops of the shapes, lanes and x of the bus bars, lefts of the columns and the scheme's
  // extent (empty without shapes).
  void CalcLayout();
  const std::vector<int32_t>& LevelLeft() const { return FLevelLeft; }
  // Width and height are the right and bottom: the scheme starts at (0, 0).
  QRect SchemeRect() const { return FSchemeRect; }
  // client: the visible part in scheme coordinates.
  void CalcInsertRegions(const QRect& client);
  // The hit regions of shapes, pins, bus bars and leads; textWidth measures a pin caption.
  void CalcHitRegions(const std::function<int32_t(const QString&)>& textWidth);
  // In scheme order: each shape's input pins with their leads, output pins with their bus bars,
  // then the shape; none when nothing takes the point.
  TSchemeObject* ObjectAt(const QPoint& point) const;
  // The column a shape dropped at x goes to.
  int32_t HitLevel(int32_t x) const;
  // The lines of the dragged outputs, ending one below the other from end down, in an order that
  // keeps them from crossing. An output that feeds nothing gets a bar beside its pin, held in
  // temporary for as long as the lines are needed.
  std::vector<TDragLead> OutputDragLeads(QPoint end, std::vector<std::unique_ptr<TBusBar>>& temporary) const;

  TSchemeObject* HotObject() const { return FHotObject; }
  // Makes object (or none) the one hot object.
  void SetHotObject(TSchemeObject* object);
  TSchemeObject* LastSelected() const { return FLastSelected; }
  void SetLastSelected(TSchemeObject* object) { FLastSelected = object; }
  // An object going away is no longer hot, last selected or dragged.
  void Forget(const TSchemeObject* object);
  void SelectionChanged() const;
  void Repaint() const;

  // What a drag carries, taken from the selection; objects going away leave it.
  std::vector<TSchemeObject*> DragSelection;
  // Where the drag would drop now.
  TSchemeObject* DropTarget = nullptr;
  uint8_t DropPlace = 0, DropTargetType = 0;
  TSchemeMetrics Metrics;
  bool Synced = false, LevelsValid = false, LayoutValid = false;
  std::function<void()> OnRepaint, OnSelectionChanged;

 private:
  std::vector<std::unique_ptr<TObjectShape>> FShapes;
  int32_t FLevelSinks = 1;
  std::vector<int32_t> FLevelLeft;
  QRect FSchemeRect;
  TSchemeObject* FHotObject = nullptr;
  TSchemeObject* FLastSelected = nullptr;
};
