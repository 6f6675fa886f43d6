#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument dock above the graph area: a tab control with one page per open oscilloscope.
// Each page holds a toolbar dock with the instrument toolbar and one toolbar per channel, filled
// from the chosen layouts out of the instrument's item pool; instruments with more than six
// channels, and combined instruments of the hardware library, group their channel toolbars on
// the tabs of a second tab control in the page. The docks, channel tab controls, item pools and
// action lists run parallel to the instrument references: entry i of each belongs to instrument
// i, and an instrument has at most one entry.

#include "core/objects/interfaces.h"

#include <QColor>
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

class ICompanionObjectsRegister;
class IInstrument;
class QMenu;
class QTabWidget;
class TLMSMainForm;
class TObjectReferences;
class TOwnActionManager;
class TPNGImageList;
class TSpTBXDock;
class TTBItemContainer;

// The tag of a dock's quick-setup toolbar (the instrument toolbar has 0, channel n's n + 1).
inline constexpr int32_t kQuickSetupToolbarTag = -1;

class TInstrumentDock : public QObject {
  Q_OBJECT

 public:
  explicit TInstrumentDock(TLMSMainForm& form);
  ~TInstrumentDock() override;

  // Builds the dock of the instrument, or rebuilds it in place; an invalid colour keeps the
  // docks' default.
  void AddInstrumentToolbars(IInstrument* instrument, const QColor& dockColor = QColor());
  // Frees the instrument's toolbars, items and actions; the dock and its page stay.
  void ClearInstrumentToolbars(IInstrument* instrument);
  void UpdateInstrumentDockHeight();

  // Raised before an instrument or channel goes away.
  void InstrumentReferenceHiding(IInterface* object);
  void ChannelReferenceHiding(IInterface* object);

  QTabWidget* TabControl() const { return FTabControl; }
  QMenu* DockPopup() const { return FDockPopup; }
  int32_t Count() const { return int32_t(FDocks.size()); }
  // -1 when the instrument has no dock.
  int32_t IndexOf(IInterface* instrument) const;
  TSpTBXDock* Dock(int32_t index) const { return FDocks.at(size_t(index)); }
  // Null for an instrument without channel tabs.
  QTabWidget* ChannelTabs(int32_t index) const { return FTabs.at(size_t(index)); }
  TTBItemContainer* UserItems(int32_t index) const { return FUserItems.at(size_t(index)); }
  TOwnActionManager* ActionList(int32_t index) const { return FActionLists.at(size_t(index)); }
  TObjectReferences& InstrumentReferences() const { return *FInstrumentReferences; }
  TObjectReferences& ChannelReferences() const { return *FChannelReferences; }
  // The icons of every instrument and channel toolbar, sized with the instrument toolbars.
  TPNGImageList& InstrumentToolbarImages();

  // The dock's own part of making an instrument active: its shortcuts on and every other
  // instrument's off, its tab selected. Which instrument is active is the window's.
  void ShowActiveInstrument(IInstrument* instrument);

 private:
  void InstrumentDockActiveTabChange(int32_t index);
  void ChannelTabControlChanged(QTabWidget* tabs);
  void ClearDockContents(int32_t index);
  void RemoveEntry(int32_t index);
  int32_t NewEntry(IInstrument* instrument, const QColor& dockColor);
  // channelTabs: the tab control whose page holds the dock, if any.
  TSpTBXDock* NewDock(QWidget* page, const QColor& dockColor, QTabWidget* channelTabs);

  TLMSMainForm& FForm;
  QTabWidget* FTabControl;
  QMenu* FDockPopup;
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FInstrumentReferences;
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FChannelReferences;
  std::vector<TSpTBXDock*> FDocks;
  std::vector<QTabWidget*> FTabs;
  std::vector<TTBItemContainer*> FUserItems;
  std::vector<TOwnActionManager*> FActionLists;
  TPNGImageList* FInstrumentToolbarImages = nullptr;
  bool FTabChangeAttached = true;
  bool FBuilding = false;
};

// The window's instrument dock, made on first use.
TInstrumentDock& InstrumentDock(TLMSMainForm& form);
// Every action of every instrument's action list that keeps companions registers them; nothing
// while no instrument was docked.
void RegisterInstrumentActionCompanions(TLMSMainForm& form, ICompanionObjectsRegister* companions);

// True while the window has an instrument dock and the first one is hidden; makes no dock.
bool FirstInstrumentDockHidden(const TLMSMainForm& form);

void AddInstrumentToolbars(TLMSMainForm& form, IInstrument* instrument, const QColor& dockColor = QColor());
void ClearInstrumentToolbars(TLMSMainForm& form, IInstrument* instrument);

// Every page gets the height of the highest page's dock rows plus 4, the control that height
// plus its tab strip.
void FitTabControlHeight(QTabWidget* tabControl);
