#pragma once
// The diagram's model: one shape per graph object with input pins on its left and output pins on
// its right, a bus bar for every output that feeds a sink and a lead from that bar to each input
// it feeds. A shape owns its pins, an input pin its lead, an output pin its bus bar; everything
// else is a plain pointer, so freeing a bar first lets go of its leads.

#include "core/objects/interfaces.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class ISink;
class ISource;
class TBusBar;
class TLead;
class TObjectShape;
class TSchemeShapes;

class TSchemeObject {
 public:
  virtual ~TSchemeObject() = default;
  bool Selected() const { return FSelected; }
  void SetSelected(bool value) { FSelected = value; }

 private:
  bool FSelected = false;
};

class TPin : public TSchemeObject {
 public:
  TPin(TObjectShape* shape, int32_t nr) : FShape(shape), FNr(nr) {}
  TObjectShape* Shape() const { return FShape; }
  int32_t Nr() const { return FNr; }
  virtual ComPtr<ISource> Source() const = 0;

 private:
  TObjectShape* FShape;
  int32_t FNr;
};

class TPinIn : public TPin {
 public:
  using TPin::TPin;
  ~TPinIn() override;
  ComPtr<ISink> Sink() const;
  ComPtr<ISource> Source() const override;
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
  // The source's short name; empty when it only repeats the shape's name.
  QString Name() const;
  TBusBar* BusBar() const { return FBusBar.get(); }
  void SetBusBar(std::unique_ptr<TBusBar> busBar);

 private:
  std::unique_ptr<TBusBar> FBusBar;
};

class TLead : public TSchemeObject {
 public:
  explicit TLead(TPinIn* pin) : FPinIn(pin) {}
  ~TLead() override { SetBusBar(nullptr); }
  TPinIn* PinIn() const { return FPinIn; }
  TBusBar* BusBar() const { return FBusBar; }
  // Leaving a bar deselects the lead and its pin, whose connection is then another one.
  void SetBusBar(TBusBar* busBar);

 private:
  TPinIn* FPinIn;
  TBusBar* FBusBar = nullptr;
};

class TBusBar : public TSchemeObject {
 public:
  explicit TBusBar(TPinOut* pin) : FPinOut(pin) {}
  ~TBusBar() override;
  TPinOut* PinOut() const { return FPinOut; }
  int32_t LeadsCount() const { return int32_t(FLeads.size()); }
  TLead* GetLead(int32_t index) const { return FLeads[size_t(index)]; }
  void ConnectLead(TLead* lead);
  void DisconnectLead(TLead* lead);

 private:
  TPinOut* FPinOut;
  std::vector<TLead*> FLeads;
};

class TObjectShape : public TSchemeObject {
 public:
  TObjectShape(TSchemeShapes* shapes, IInterface* object);
  ~TObjectShape() override;
  IInterface* Object() const { return FObject; }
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
  // Brings pins, leads and bus bars in step with the graph object.
  void Sync();

 private:
  void SyncPinsIn();
  void SyncPinsOut();
  void SyncNames();

  TSchemeShapes* FShapes;
  IInterface* FObject;  // the scheme's references keep it; the shape goes before it does
  std::vector<std::unique_ptr<TPinIn>> FPinsIn;
  std::vector<std::unique_ptr<TPinOut>> FPinsOut;
  bool FPinsInMore = false, FPinsOutMore = false;
  bool FSimple = true, FSimpleInput = true, FSimpleOutput = true;
  int32_t FImageIndex = -1;
  QString FCaption, FName;
};

// The shapes in scheme order and what their syncs found out of date.
class TSchemeShapes {
 public:
  TObjectShape* Add(IInterface* object);
  void Delete(int32_t index);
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

  bool LevelsValid = false, LayoutValid = false;

 private:
  std::vector<std::unique_ptr<TObjectShape>> FShapes;
};
