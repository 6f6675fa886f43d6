/*
 * Supplies the graph objects, storage keys, in-memory chunk file and texts with which the
 * settings-window tests run. EditFormTest puts its own table into the global UIStrings and
 * installs the window hooks before each test, then undoes both in TearDown(). Blocks, sources and
 * sinks are created through its helpers, which hand them to `made` so that TearDown() can hide
 * them after the windows are gone. Storage tests combine TTestKeyMapper, which turns objects into
 * keys and back, with MemoryChunks, which holds the written chunks.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Small graph objects for the settings-window tests (blocks with a class of the test's choice,
// an arithmetic block with its "Mask" item), the texts the windows show, the settings INI and
// the installed windows; every window and object goes when the test ends.

#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/routines/stream_types.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "core/resources/text_table.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/object_storage_key_mapper.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_registry.h"
#include "signals/tests/graph_test_objects.h"
#include "signals/tests/signal_registry_of_this_test.h"
#include "ui/editrows/object_edit_rows.h"
#include "ui/objecteditform/object_edit_form.h"
#include "ui/objecteditform/object_edit_forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

#include <map>

namespace edit_form_test {

using graph_test::TBlock;
using graph_test::TSink;
using graph_test::TSource;

// A processing block that reports a class of the test's choice.
class TClassBlock : public TBlock {
 public:
  TClassBlock(IInterface* controller, const QUuid& guid, int outputs) : TBlock(controller, outputs), FGuid(guid) {}
  QUuid ClassGUID() const override { return FGuid; }

 private:
  QUuid FGuid;
};

// An adding and subtracting block of up to four sources.
class TMathBlock : public TBlock, public virtual ICustomMath, public virtual IAddSubtract {
 public:
  explicit TMathBlock(IInterface* controller) : TBlock(controller, 1) { SetMaxSourceCount(4); }
  // The description is built once, on the first call, and shared by all instances. The accessors
  // therefore take the block as a parameter, and the lambda uses its captured `this` just to reach
  // the base class description.
  const TPublishedClass* PublishedClass() const override {
    static const TPublishedClass cls = [this] {
      TPublishedClass c(QStringLiteral("TMathBlock"), TBlock::PublishedClass());
      // Writing "Mask" goes through SetOperationMask(), so it announces the change; writing "Gain"
      // sets the field silently.
      c.Publish<TMathBlock>()
          .Property(
              "Mask", [](const TMathBlock& s) { return s.FMask; },
              [](TMathBlock& s, uint32_t v) { s.SetOperationMask(v); })
          .Property(
              "Gain", [](const TMathBlock& s) { return s.FGain; }, [](TMathBlock& s, double v) { s.FGain = v; });
      return c;
    }();
    return &cls;
  }
  // Stores first and announces second, so a listener that reads the mask back gets the new value.
  // Setting the same value again announces again.
  void SetOperationMask(uint32_t value) override {
    FMask = value;
    InterfaceItems()->Changed(QStringLiteral("Mask"));
  }
  uint32_t GetOperationMask() override { return FMask; }

 protected:
  // The item names repeat the published property names "Mask" and "Gain"; rename them together.
  void CreateObjects() override {
    TBlock::CreateObjects();
    InterfaceItems()->RegisterInterfaceItem(this, "Mask", "Mask", kUICategorySettings);
    InterfaceItems()->RegisterInterfaceItem(this, "Gain", "Gain", 5000);
  }
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ICustomMath::IID) return Provide<ICustomMath>(this, obj);
    if (iid == IAddSubtract::IID) return Provide<IAddSubtract>(this, obj);
    return TBlock::GetOwnInterface(iid, obj);
  }

 private:
  uint32_t FMask = 0;
  double FGain = 1;
};

// Looks at direct children of the row container only, in children() order, and accepts classes
// derived from T. Null when there is no such row.
template <class T>
T* FirstRowOf(TKxObjectEditForm* form) {
  for (QObject* child : form->Rows()->children())
    if (auto* row = dynamic_cast<T*>(child)) return row;
  return nullptr;
}

template <class T>
int RowsOf(TKxObjectEditForm* form) {
  int count = 0;
  for (QObject* child : form->Rows()->children())
    if (dynamic_cast<T*>(child)) ++count;
  return count;
}

// Keys "1", "2", ... in the order objects were named.
class TTestKeyMapper : public IObjectStorageKeyMapper {
 public:
  // The key comes from the count before insertion, so the first object gets 0 + 1 = "1". Name each
  // object once: a repeated call leaves the count as it was, and the next object would take a key
  // already in use.
  QByteArray Name(IInterface* object) {
    const QByteArray key = QByteArray::number(int(keys.size()) + 1);
    keys[Identity(object)] = key;
    objects[key] = ComPtr<IInterface>(Identity(object));
    return key;
  }
  // Leaves AKey untouched when the object was not named.
  bool TryGetStorageKey(IInterface* AObject, QByteArray& AKey) override {
    const auto it = keys.find(Identity(AObject));
    if (it == keys.end()) return false;
    AKey = it->second;
    return true;
  }
  bool TryGetObject(const QByteArray& AKey, ComPtr<IInterface>& AObject) override {
    const auto it = objects.find(AKey);
    if (it == objects.end()) return false;
    AObject = it->second;
    return true;
  }
  HRESULT QueryInterface(const QUuid&, void**) override { return E_NOTIMPL; }
  // Reference counts are ignored because the tests keep the mapper on the stack; it has to outlive
  // every call it is passed to.
  int32_t _AddRef() override { return 1; }
  int32_t _Release() override { return 1; }
  // These raw pointers stay valid because `objects` holds a reference to the same objects.
  std::map<IInterface*, QByteArray> keys;
  std::map<QByteArray, ComPtr<IInterface>> objects;
};

struct MemoryChunks {
  // Must stay declared before `iff`, which is constructed on its address and, as the later member,
  // is released first.
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem Root() { return iff->Root(); }
  // The entry containers inside the container under the root.
  QList<PChunkItem> Entries(const TFourChars& containerType, const TFourChars& entryType) {
    // Finds the first entry inside the container and then steps on from each entry found. A
    // missing container gives an empty list, as does one without entries.
    QList<PChunkItem> result;
    const PChunkItem container = iff->FindStdChunkIn(Root(), {iffid::RIFF, containerType}, 1);
    if (!container) return result;
    for (PChunkItem e = iff->FindStdChunkIn(container, {iffid::RIFF, entryType}, 1); e;
         e = iff->FindStdChunkBelow(e, {iffid::RIFF, entryType}, 1))
      result << e;
    return result;
  }
};

class EditFormTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    savedStrings = std::move(UIStrings);
    UIStrings = std::make_unique<TKXIDWideStrings>();
    for (const auto& [id, text] : kTexts) UIStrings->AddItem(id, QString::fromUtf8(text));
    RegisterObjectEditForms();
  }
  void TearDown() override {
    // Windows go before the objects they show. topLevelWidgets() returns a list by value, so
    // deleting while looping does not disturb the iteration.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<TKxObjectEditForm*>(w)) delete w;
    made.HideAll();
    // Hiding an object can leave a window waiting in deleteLater(); this deletes it while the
    // hooks and texts are still in place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetObjectEditFormHooks({});
    UIStrings = std::move(savedStrings);
    AppEnvironmentTest::TearDown();
  }
  // Call it before opening a window, as the tests do, so that the window starts with the wanted
  // mode.
  void SetAdvancedMode(bool on) {
    TAppIniAccess ini;
    ini->WriteBool(QStringLiteral("ApplicationGeneral"), QStringLiteral("AdvancedMode"), on);
    ini->UpdateFile();
  }

  ComPtr<TSource> Source() { return made(graph_test::Source()); }
  ComPtr<TSink> Sink(int32_t maxSources = 0) { return made(graph_test::Sink(maxSources)); }
  ComPtr<TBlock> Block(int outputs = 1) { return made(graph_test::Block(outputs)); }
  ComPtr<TClassBlock> ClassBlock(const QUuid& guid, int outputs = 1) {
    return made(ComPtr<TClassBlock>(NewObject<TClassBlock>(nullptr, guid, outputs)));
  }
  // A block of a class the registry holds with these capabilities, as the program registers
  // decoders and the blocks with settings windows of their own.
  ComPtr<TClassBlock> RegisteredBlock(const QUuid& guid, TSignalCapabilities capabilities, int outputs = 1) {
    // The factory returns null because the entry is there for its capabilities; the block itself
    // is made by ClassBlock() with the same class id.
    AvailableSignals().AddSignal(
        guid, [](const QUuid&) { return ComPtr<ISignal>(); }, QStringLiteral("Block"), signal_kind::InputOutput, 0, {},
        capabilities);
    return ClassBlock(guid, outputs);
  }
  // As a fixture member it exists from before SetUp() until after TearDown(), and each test gets a
  // new one.
  TSignalRegistryOfThisTest ownRegistry;
  ComPtr<TMathBlock> MathBlock() { return made(ComPtr<TMathBlock>(NewObject<TMathBlock>(nullptr))); }

  // The tests compare window texts with these literals, so a changed text also changes
  // expectations, such as "Instrument: 300". The %s is filled with the Yes or No text.
  static constexpr std::pair<uint32_t, const char*> kTexts[] = {
      {KXID_OK, "OK"},
      {KXID_CANCEL, "Cancel"},
      {KXID_DISCONNECT_THE_SOURCE, "Disconnect the source"},
      {KXID_SIGNAL_SOURCE, "Signal source"},
      {KXID_SOURCES, "Sources"},
      {KXID_SERIAL_NUMBER, "Instrument"},
      {KXID_CHANNEL, "Channel"},
      {KXID_CH, "Ch"},
      {KXID_CHANNELS, "Channels"},
      {KXID_CLOSE, "Close"},
      {KXID_HELP, "Help"},
      {KXID_PROPERTIES, "Properties"},
      {KXID_NONE, "None"},
      {KXID_CALIBRATED, "Calibrated"},
      {KXID_UNIT_DBM, "dBm"},
      {KXID_YES, "Yes"},
      {KXID_NO, "No"},
      {KXID_ADVANCED, "Advanced"},
      {KXID_TRACE, "Trace"},
      {KXID_VISIBLE_100521, "Visible"},
      {KXID_CONNECT_SOURCE, "Connect source"},
      {KXID_CONNECT_SOURCES, "Connect sources"},
      {KXID_SIGNAL_STRENGTH, "Signal strength"},
      {KXID_CLOCK_SYNCHRONIZATION, "Clock synchronization: %s"},
  };
  std::unique_ptr<TKXIDWideStrings> savedStrings;
  THideAtEnd made;
};

}  // namespace edit_form_test
