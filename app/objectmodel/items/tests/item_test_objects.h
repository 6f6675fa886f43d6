/*
 * Gives the item tests an object whose published table ties names to getters and setters over
 * plain fields, so a test can act through an item and check the field directly. The target makes
 * its item list in the constructor, answers queries for the list interface with it and frees it in
 * the destructor. The setters raise no events; tests report changes through the list or the item,
 * and TChangeLog writes them down by name.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A small configurable object for the item tests: published properties of several kinds, a few
// commands, and its own item list.

#include "core/objects/exception.h"
#include "core/objects/kx_object.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/published_class.h"

#include <QStringList>

#include <stdexcept>
#include <vector>

enum class TTestMode { tmOff, tmSingle, tmContinuous };

inline PTypeInfo TypeInfoTestMode() {
  // A function static is built once and keeps its address for the whole run, so the pointer handed
  // out stays valid.
  static const TKxTypeInfo t = TKxTypeInfo::Enumeration("TTestMode", {"tmOff", "tmSingle", "tmContinuous"});
  return &t;
}

// An enumeration of the same structure as TTestMode: a kind of its own all the same.
inline PTypeInfo TypeInfoTestModeCopy() {
  // Another static and so another address than the one from TypeInfoTestMode, although the
  // contents are equal.
  static const TKxTypeInfo t = TKxTypeInfo::Enumeration("TTestMode", {"tmOff", "tmSingle", "tmContinuous"});
  return &t;
}

inline PTypeInfo TypeInfoTestModes() {
  static const TKxTypeInfo t = TKxTypeInfo::Set("TTestModes", TypeInfoTestMode());
  return &t;
}

inline PTypeInfo TypeInfoTestSubrange() {
  static const TKxTypeInfo t = TKxTypeInfo::Integer("TTestSubrange", -10, -1);
  return &t;
}

class TTestTarget : public TKXObject, public TPublishedObject {
 public:
  explicit TTestTarget(IInterface* controller = nullptr) : TKXObject(controller) {
    SetName(QStringLiteral("Scope"));
    // The list gets the target as its controller and is kept as a plain pointer; the destructor
    // ends it.
    items = NewObject<TKxInterfaceItemListObjectForward>(OwnUnknown());
  }

  const TPublishedClass* PublishedClass() const override {
    // The table is built on the first call and shared by the targets after that. It holds member
    // pointers, not values, so it fits any instance.
    static const TPublishedClass cls = [] {
      TPublishedClass c(QStringLiteral("TTestTarget"));
      // A type description is passed where the C++ type says too little: Small is an int32_t
      // published as a byte, Modes a uint32_t published as a set. A property without a setter,
      // such as Serial, is read-only. RangeMin also serves as an attribute of Range, found by the
      // joined name.
      c.Publish<TTestTarget>()
          .Property("Frequency", &TTestTarget::Frequency, &TTestTarget::SetFrequency)
          .Property("Level", TypeInfoPercentage(), &TTestTarget::Level, &TTestTarget::SetLevel)
          .Property("Small", TypeInfoByte(), &TTestTarget::Small, &TTestTarget::SetSmall)
          .Property("Negative", TypeInfoTestSubrange(), &TTestTarget::Negative, &TTestTarget::SetNegative)
          .Property("Count", &TTestTarget::Count, &TTestTarget::SetCount)
          .Property("Steps", &TTestTarget::Steps, &TTestTarget::SetSteps)
          .Property("Mode", TypeInfoTestMode(), &TTestTarget::Mode, &TTestTarget::SetMode)
          .Property("Text", &TTestTarget::Text, &TTestTarget::SetText)
          .Property("Modes", TypeInfoTestModes(), &TTestTarget::Modes, &TTestTarget::SetModes)
          .Property("Range", &TTestTarget::Range, &TTestTarget::SetRange)
          .Property("RangeMin", &TTestTarget::RangeMin)
          .Property("Ranges", &TTestTarget::Ranges)
          .Property("Masks", &TTestTarget::Masks)
          .Property("Serial", &TTestTarget::Serial)
          .Method("Start", &TTestTarget::Start)
          .Method("Fail", &TTestTarget::Fail);
      return c;
    }();
    return &cls;
  }

  double Frequency() const { return frequency; }
  void SetFrequency(double v) { frequency = v; }
  double Level() const { return level; }
  void SetLevel(double v) { level = v; }
  int32_t Small() const { return small; }
  void SetSmall(int32_t v) { small = v; }
  int32_t Negative() const { return negative; }
  void SetNegative(int32_t v) { negative = v; }
  uint32_t Count() const { return count; }
  void SetCount(uint32_t v) { count = v; }
  int64_t Steps() const { return steps; }
  void SetSteps(int64_t v) { steps = v; }
  TTestMode Mode() const { return mode; }
  void SetMode(TTestMode v) { mode = v; }
  uint32_t Modes() const { return modes; }
  void SetModes(uint32_t v) { modes = v; }
  QString Text() const { return text; }
  // Mimics a setter that parses its text.
  void SetText(const QString& v) {
    // Both failures come before the assignment, so the old text stays. The two words give tests a
    // conversion error and a plain standard exception to choose from.
    if (v == QLatin1String("bad")) throw EConvertError(QStringLiteral("'bad' is not a valid number"));
    if (v == QLatin1String("boom")) throw std::runtime_error("boom");
    text = v;
  }
  double Range() const { return range; }
  void SetRange(double v) { range = v; }
  double RangeMin() const { return -5; }
  std::vector<double> Ranges() const { return {1, 2, 5}; }
  // 4000000000 is above 2147483647, the largest int32_t, so reading it as signed would show.
  std::vector<uint32_t> Masks() const { return {4000000000u, 1}; }
  int32_t Serial() const { return 7; }
  void Start() {
    // Counted before the hook runs, so onStart already sees the new number. The hook is empty by
    // default, and calling an empty std::function would throw.
    ++starts;
    if (onStart) onStart();
  }
  void Fail() { throw Exception(QStringLiteral("failed")); }

  TKxInterfaceItemListObjectForward* items;
  double frequency = 1000;
  double level = 0.5;
  int32_t small = 0;
  // Starts at -1 because 0 lies outside the published range of -10 to -1.
  int32_t negative = -1;
  uint32_t count = 0;
  int64_t steps = 0;
  TTestMode mode = TTestMode::tmOff;
  QString text;
  uint32_t modes = 0;
  double range = 1;
  int starts = 0;
  std::function<void()> onStart;
  // The flag belongs to the test and has to outlive the target, which writes to it from its
  // destructor.
  bool* destroyed = nullptr;  // set when the object goes

 protected:
  // Protected, so a target can be neither a local variable nor deleted from outside. The list is
  // freed first, while the target's fields still exist.
  ~TTestTarget() override {
    items->Free();
    if (destroyed) *destroyed = true;
  }
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    // The item list speaks for its owner.
    if (iid == IKxInterfaceItemList::IID) return items->QueryInterface(iid, obj) == S_OK;
    return TKXObject::GetOwnInterface(iid, obj);
  }
};

// Records every changed event of the properties it watches as the property name.
struct TChangeLog {
  QStringList events;
  // Each sink has its own allocation, so its address stays the same when the vector grows.
  std::vector<std::unique_ptr<TKxChangedEventSinkSingle>> sinks;
  void Watch(IInterface* item, const QString& name) {
    auto sink = std::make_unique<TKxChangedEventSinkSingle>(item);
    // The handler keeps its own copy of the name but points to this log, so a log must not be
    // copied or moved once it watches something.
    sink->OnChangedHandler = [this, name](TKxChangedEventSinkSingle*) { events << name; };
    sinks.push_back(std::move(sink));
  }
};

inline ComPtr<TTestTarget> MakeTarget() { return ComPtr<TTestTarget>(NewObject<TTestTarget>()); }

// The names of the list's items in their order.
inline QStringList NamesOf(IKxInterfaceItemList* list) {
  QStringList names;
  // Uses each entry unchecked, so the list must not hold empty ones.
  for (int32_t i = 0; i < list->GetCount(); ++i) names << list->GetInterfaceItem(i)->GetItemName();
  return names;
}
