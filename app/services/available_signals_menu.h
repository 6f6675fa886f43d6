#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The menus that create graph objects from the registry of classes: the whole menu (one entry
// per kind with its classes, opening instruments and generators, copy, paste and sort), the
// menu of one kind, and the entries that create an object already connected to a source or a
// sink input. A created object joins the active objects (proxies excepted) before the handler
// hears of it. The application's configuration groups kinds by category, adds "Create all"
// entries and offers a few optional classes.

#include "core/objects/interfaces.h"

#include <QAction>
#include <QUuid>

#include <functional>

class ISignal;
class QMenu;
class QWidget;
class TAvailableSignals;

// Classes that the menus offer only when their configuration key is set.
enum class TOptionalMenuClass : uint8_t { LowPassFilter, ValueExtractor, I2CDecoder, SerialDecoder };
// Marks a class as one of the optional ones; the areas that register such classes mark them.
void SetOptionalMenuClass(const QUuid& classGuid, TOptionalMenuClass kind);
// Whether the menus leave the class out under the current configuration.
bool IsClassHiddenFromMenus(const QUuid& classGuid);

// A menu entry that stands for a class of the registry.
class TGUIDMenuItem : public QAction {
 public:
  TGUIDMenuItem(const QString& caption, const QUuid& classGuid, QObject* parent)
      : QAction(caption, parent), FGUID(classGuid) {}
  QUuid GUID() const { return FGUID; }

 private:
  QUuid FGUID;
};

using TConnectMenuSignalAdded = std::function<void(ISignal* object)>;

// An entry that creates an object of its class, lets it join the active objects (proxies
// excepted), wires it to the target and then announces it.
class TMenuItemSignalCreate : public TGUIDMenuItem {
 public:
  TMenuItemSignalCreate(const QString& caption, const QUuid& classGuid, QObject* parent, TAvailableSignals& registry,
                        IInterface* target, TConnectMenuSignalAdded onSignalAdded);
  // A new object that refuses the target is not kept: the user is told, and it goes again.
  virtual void Click();

 protected:
  // Whether the new object is wired to the target.
  virtual bool Connect(ISignal* ANewSignal) = 0;

  TAvailableSignals& FAvailableSignals;
  ComPtr<IInterface> FSignal;  // the source or sink input the new object is wired to
  TConnectMenuSignalAdded FOnSignalAdded;
};

// The new object is fed by the target source, or feeds the target input.
class TMenuItemSignalAdd : public TMenuItemSignalCreate {
 public:
  using TMenuItemSignalCreate::TMenuItemSignalCreate;

 protected:
  bool Connect(ISignal* ANewSignal) override;
};

// The new processing object goes between the target and what it fed (or what fed it).
class TMenuItemSignalInsert : public TMenuItemSignalCreate {
 public:
  using TMenuItemSignalCreate::TMenuItemSignalCreate;

 protected:
  bool Connect(ISignal* ANewSignal) override;
};

class TAvailableSignalsMenu : public QObject {
  Q_OBJECT

 public:
  // Kinds of DropDown: all, or the classes of one kind (any other number: classes of no known
  // kind).
  static constexpr int32_t kAll = -1, kSources = 1, kSinks = 2, kProcessing = 3;

  // Entries follow the registry: a class registered later has its entry whenever the menu is
  // shown or handed out. They are made then, not at each registration.
  TAvailableSignalsMenu(TAvailableSignals& registry, QWidget* parent);
  ~TAvailableSignalsMenu() override;

  QMenu* Popup();
  QMenu* OpenOscilloscope() const { return FOpenOscilloscope; }
  QMenu* OpenGenerator() const { return FOpenGenerator; }
  QAction* CopyItem() const { return FCopyItem; }
  QAction* PasteItem() const { return FPasteItem; }
  // Disabled until its owner gives it a handler.
  QAction* SortItem() const { return FSortItem; }

  // Rebuilds the class entries from the registry.
  void Refresh();
  // Creates one object of every registered class of the kind (0: of every kind), skipping a
  // class that cannot be created; each joins as a class entry's object does.
  void CreateAll(uint32_t kind);
  // Remembers the point (screen coordinates) and pops up the whole menu, or a menu of the
  // kind's classes (nothing when the kind has none).
  void DropDown(int32_t x, int32_t y, int32_t kind);
  int32_t DropDownX() const { return FDropDownX; }
  int32_t DropDownY() const { return FDropDownY; }
  // The menu the last DropDown showed; null when it showed none.
  QMenu* LastDropDown() const { return FLastDropDown; }

  std::function<void(TAvailableSignalsMenu* sender, ISignal* object)> OnSignalAdded;

 private:
  QMenu* KindMenu(int32_t kind) const;
  void SignalRegistered(TAvailableSignals* sender);
  void RefreshIfStale();
  void CreateFromEntry(const QUuid& guid);

  TAvailableSignals& FRegistry;
  QMenu* FPopup = nullptr;
  QMenu* FDirectPopup = nullptr;
  QMenu* FSourceItem = nullptr;
  QMenu* FSinkItem = nullptr;
  QMenu* FMIMOItem = nullptr;
  QMenu* FUnknownItem = nullptr;
  QMenu* FOpenOscilloscope = nullptr;
  QMenu* FOpenGenerator = nullptr;
  QAction* FCopyItem = nullptr;
  QAction* FPasteItem = nullptr;
  QAction* FSortItem = nullptr;
  QMenu* FLastDropDown = nullptr;
  int32_t FDropDownX = 0, FDropDownY = 0;
  bool FEntriesStale = true;
};

// Inserts at index the entries that create a new object connected to the target, a source or a
// sink input: add a source (inputs without a source), add a processing object, insert a
// processing object (sources that feed something, inputs that have a source), add a sink
// (sources). Nothing for another target.
// Each enabled entry holds the classes of its kind; one that gets no class is disabled.
void BuildConnectMenu(int32_t index, QMenu* menu, IInterface* target, TAvailableSignals& registry,
                      const TConnectMenuSignalAdded& onSignalAdded);
