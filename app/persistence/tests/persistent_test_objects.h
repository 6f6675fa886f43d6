/*
 * Provides the objects and helpers that the persistence tests share. TStoredScope publishes
 * properties of different kinds, one of them holding a TStoredPart, so that a single save also
 * covers a nested object. TMemoryChunkFile saves such an object into memory and hands back its
 * chunk, and TChangeRecorder collects the change events of its items. Publishing gives a property
 * its accessors, while registering it in CreateObjects makes it an item that can be stored; the
 * names in both places must agree.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A persistent object with stored properties of every stored kind, and a nested persistent
// object, for the save and load tests.

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/property_object.h"
#include "persistence/kx_object_ex.h"

// The order must match the names in TypeInfoLetter, since a value travels as an ordinal: c is 2
// and stands for the third name.
enum class TLetter { a, b, c };

inline PTypeInfo TypeInfoLetter() {
  // The address is handed out and kept as a type description, so the object has to be static.
  static const TKxTypeInfo t = TKxTypeInfo::Enumeration("TLetter", {"a", "b", "c"});
  return &t;
}
inline PTypeInfo TypeInfoLetters() {
  // Element n of TLetter is bit n of the set value: 0b101 means a and c.
  static const TKxTypeInfo t = TKxTypeInfo::Set("TLetters", TypeInfoLetter());
  return &t;
}

// A small persistent part held by an interface property.
class TStoredPart : public TKxObjectEx {
 public:
  TStoredPart() : TKxObjectEx(nullptr) {}
  // Also the type ID under which a load looks for this part inside the property's value, so it
  // must be the same on both sides.
  TFourChars GetChunkTypeID() override { return "PART"; }
  const TPublishedClass* PublishedClass() const override {
    static const TPublishedClass cls = [] {
      TPublishedClass c(QStringLiteral("TStoredPart"));
      c.Publish<TStoredPart>().Property("Width", &TStoredPart::Width, &TStoredPart::SetWidth);
      return c;
    }();
    return &cls;
  }
  int32_t Width() const { return width; }
  void SetWidth(int32_t v) { width = v; }
  int32_t width = 1;

 protected:
  void CreateObjects() override {
    TKxObjectEx::CreateObjects();
    Stored(InterfaceItems()->RegisterInterfaceItem(this, "Width", QString(), -1));
  }
  static void Stored(TKxInterfaceItemObject* item) {
    // The cast relies on the item being a property; a name that is registered but not published as
    // a property must not be passed here.
    dynamic_cast<TKxPropertyObject*>(item)->AddAttributeIsStored(true);
  }
};

class TStoredScope : public TKxObjectEx {
 public:
  TStoredScope() : TKxObjectEx(nullptr) {}
  TFourChars GetChunkTypeID() override { return "SCOP"; }

  const TPublishedClass* PublishedClass() const override {
    // One table is shared by the objects of this class and built on first use. A property given
    // only a getter, as "Part" and "Serial" are, is read-only; the enumeration and the set bring
    // their own type descriptions, which supply the element names.
    static const TPublishedClass cls = [] {
      TPublishedClass c(QStringLiteral("TStoredScope"));
      c.Publish<TStoredScope>()
          .Property("Gain", &TStoredScope::Gain, &TStoredScope::SetGain)
          .Property("Label", &TStoredScope::Label, &TStoredScope::SetLabel)
          .Property("Count", &TStoredScope::Count, &TStoredScope::SetCount)
          .Property("Steps", &TStoredScope::Steps, &TStoredScope::SetSteps)
          .Property("Active", &TStoredScope::Active, &TStoredScope::SetActive)
          .Property("Letter", TypeInfoLetter(), &TStoredScope::Letter, &TStoredScope::SetLetter)
          .Property("Letters", TypeInfoLetters(), &TStoredScope::Letters, &TStoredScope::SetLetters)
          .Property("Value", &TStoredScope::Value, &TStoredScope::SetValue)
          .Property("Part", &TStoredScope::Part)
          .Property("Serial", &TStoredScope::Serial)
          .Property("Level", &TStoredScope::Level, &TStoredScope::SetLevel);
      return c;
    }();
    return &cls;
  }

  double Gain() const { return gain; }
  void SetGain(double v) { Set(gain, v, "Gain"); }
  QString Label() const { return label; }
  void SetLabel(const QString& v) { Set(label, v, "Label"); }
  int32_t Count() const { return count; }
  void SetCount(int32_t v) { Set(count, v, "Count"); }
  int64_t Steps() const { return steps; }
  void SetSteps(int64_t v) { Set(steps, v, "Steps"); }
  bool Active() const { return active; }
  void SetActive(bool v) { Set(active, v, "Active"); }
  TLetter Letter() const { return letter; }
  void SetLetter(TLetter v) { Set(letter, v, "Letter"); }
  uint32_t Letters() const { return letters; }
  void SetLetters(uint32_t v) { Set(letters, v, "Letters"); }
  QVariant Value() const { return value; }
  void SetValue(const QVariant& v) { Set(value, v, "Value"); }
  // The same part is handed out on each call, which lets a load fill it in place.
  ComPtr<IInterface> Part() const { return ComPtr<IInterface>(part->OwnUnknown()); }
  int32_t Serial() const { return serial; }
  double Level() const { return level; }
  void SetLevel(double v) { Set(level, v, "Level"); }

  double gain = 1;
  QString label = QStringLiteral("none");
  int32_t count = 0;
  int64_t steps = 0;
  bool active = false;
  TLetter letter = TLetter::a;
  uint32_t letters = 0;
  QVariant value;
  ComPtr<TStoredPart> part{NewObject<TStoredPart>()};
  // Stored although read-only: it is written to the file, but a load cannot change it.
  int32_t serial = 7;
  double level = 0;  // published but not stored
  // Whether each setter ran during a load.
  std::vector<bool> setterSawLoading;

 protected:
  // The order of registration is the order in which the properties are saved, and the tests
  // compare against it. "Level" is registered without the stored attribute, as the counterexample.
  void CreateObjects() override {
    TKxObjectEx::CreateObjects();
    for (const char* name :
         {"Gain", "Label", "Count", "Steps", "Active", "Letter", "Letters", "Value", "Part", "Serial"})
      Register(name)->AddAttributeIsStored(true);
    Register("Level");
  }

 private:
  TKxPropertyObject* Register(const char* name) {
    return dynamic_cast<TKxPropertyObject*>(InterfaceItems()->RegisterInterfaceItem(this, name, QString(), -1));
  }
  template <class T>
  void Set(T& field, const T& v, const char* name) {
    // The flag is noted before anything else happens. There is no test for an equal value, so a
    // load announces each property it sets, even one that keeps its value.
    setterSawLoading.push_back(IsLoading());
    field = v;
    InterfaceItems()->Changed(QString::fromLatin1(name));
  }
};

inline ComPtr<TStoredScope> MakeScope() { return ComPtr<TStoredScope>(NewObject<TStoredScope>()); }

// A chunk file in memory with one object container saved into it.
struct TMemoryChunkFile {
  // Declared before iff, which works on it: members are destroyed in reverse order, so the stream
  // goes while its memory still exists.
  TMemoryStream mem;
  ComPtr<TIFFStream> iff{NewObject<TIFFStream>(&mem, false, true)};

  PChunkItem Save(TKxPersistent* object) {
    PChunkItem chunk = iff->Root();
    // Asks for a container below the root. SaveToIFFStream redirects chunk to it, so the caller
    // gets the object's own container; saving again adds another one beside it.
    bool parent = true;
    object->SaveToIFFStream(iff.get(), chunk, parent, 0);
    return chunk;
  }
  // The bytes of a chunk, header included.
  QByteArray Bytes(PChunkItem chunk) {
    TMemoryStream out;
    iff->Extract(chunk, out);
    return out.Data();
  }
};

// Records each changed event of the watched items by name.
struct TChangeRecorder {
  QStringList events;
  std::vector<std::unique_ptr<TKxChangedEventSinkSingle>> sinks;
  void WatchAll(IKxInterfaceItemList* items) {
    for (int32_t i = 0; i < items->GetCount(); ++i) {
      ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(i);
      auto sink = std::make_unique<TKxChangedEventSinkSingle>(item.get());
      // The name is copied into the handler, but this is kept as a pointer, so the recorder must
      // not be moved or copied once it watches.
      sink->OnChangedHandler = [this, name = item->GetItemName()](TKxChangedEventSinkSingle*) { events << name; };
      sinks.push_back(std::move(sink));
    }
  }
};
