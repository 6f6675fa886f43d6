/*
 * Builds and keeps the toolbars above the graph area, one tab page for each instrument with a
 * dock, a pool of toolbar items and a list of actions. AddInstrumentToolbars fills the pool from
 * the instrument, its trigger and its channels, then lays out toolbars from configured text and
 * places that may be saved in the ini file. Parallel lists share one index with the tab pages, so
 * entries are added and removed in all of them together. Two reference lists report instruments
 * and channels that go away, which removes a page or empties it. Two flags mute tab changes and
 * height updates while pages are being built.
 */
#include "main/instrument_dock.h"

#include "binding/auto_setup.h"
#include "binding/libkorvex_api.h"
#include "binding/libkorvex_routines.h"
#include "core/objects/object_references.h"
#include "core/resources/app_config.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/image_list_groups.h"
#include "coregui/objects/image_strips.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/hook_dock.h"
#include "coregui/uibase/own_action_manager.h"
#include "graph/dx_view.h"
#include "main/main_form.h"
#include "main/object_menu.h"
#include "main/quick_functions.h"
#include "main/quick_serial_records.h"
#include "main/toolbar_item_menus.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/devices/device_list.h"
#include "signals/object_storage_key_mapper.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "signals/signal_interfaces.h"
#include "toolbars/channel_images.h"
#include "toolbars/instrument_items.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/scope_channel_actions.h"
#include "toolbars/scope_list_items.h"
#include "toolbars/scope_name_item.h"
#include "toolbars/scope_toggle_actions.h"
#include "toolbars/toolbar_building.h"
#include "toolbars/toolbar_dock.h"
#include "toolbars/toolbar_item_classes.h"
#include "toolbars/toolbar_items.h"
#include "toolbars/toolbar_layouts.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QTimer>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Channels on one tab at most; an instrument with more gets channel tabs.
constexpr int32_t kGroupSize = 6;
constexpr uint32_t kCombinedKind = 2;

// How the channels of a combined instrument of the hardware library fall into its members.
struct TCombinedGrouping {
  // The first two lists are indexed by member, the last two by channel. Members with 4 and 2
  // channels give channelMember 0,0,0,0,1,1 and channelIndexInMember 0,1,2,3,0,1.
  QStringList memberLabels;
  std::vector<int32_t> memberChannelCounts;
  std::vector<int32_t> channelMember, channelIndexInMember;
  bool Known() const { return !memberLabels.isEmpty(); }
};

bool IsCombinedInstrument(IInstrument* instrument) {
  return instrument->GetKind() == kCombinedKind && QueryAs<ILibKorvexDevice>(instrument);
}

TCombinedGrouping CombinedGrouping(IInstrument* instrument) {
  TCombinedGrouping grouping;
  const korvex_hw_handle item = LibKorvex().devicelist_get_item_by_serial_number(instrument->GetNumber());
  // No handle was obtained here, so there is none to close; past this point object_close must be
  // reached.
  if (item == 0) return grouping;
  const QList<uint32_t> members = KorvexHwDeviceListItemGetContainedSerialNumbers(item);
  const int32_t channels = int32_t(instrument->GetChannelCount());
  for (const uint32_t serial : members) {
    const int32_t member = int32_t(grouping.memberLabels.size());
    grouping.memberLabels << KorvexHwDeviceListItemCombinedGetNameShortest(item, serial) + u'(' +
                                 QString::number(serial) + u')';
    const int32_t count = LibKorvex().devicelistitemcombined_get_oscilloscope_channel_count(item, serial);
    grouping.memberChannelCounts.push_back(count);
    // Stops at the instrument's own channel count, so both channel lists never grow longer than
    // the channels they describe.
    for (int32_t i = 0; i < count && int32_t(grouping.channelMember.size()) < channels; ++i) {
      grouping.channelMember.push_back(member);
      grouping.channelIndexInMember.push_back(i);
    }
  }
  LibKorvex().object_close(item);
  // Channels beyond what the members report are grouped as on a plain instrument.
  if (int32_t(grouping.channelMember.size()) < channels) return {};
  return grouping;
}

QString ChannelShortName(int32_t number) { return UIString(KXID_CH) + QString::number(number); }

// Called with (7, 1) it names channel 7 alone, with (7, 2) channels 7 and 8 with a comma, and with
// (7, 4) the range from 7 to 10.
QString GroupCaption(int32_t first, int32_t count) {
  if (count == 1) return ChannelShortName(first);
  if (count == 2) return ChannelShortName(first) + QStringLiteral(", ") + ChannelShortName(first + 1);
  return ChannelShortName(first) + QStringLiteral(" .. ") + ChannelShortName(first + count - 1);
}

// The read value, or the default for a value that is no place (negative).
int32_t ReadPlace(const TMemIniFile& ini, const QString& section, int32_t tag, const char* what, int32_t fallback) {
  // Tag 0 is the instrument toolbar and tag k + 1 that of channel k. For a four-channel instrument
  // the row of channel 2 is read from section "InstrumentDockbar 4", key "Toolbar2 row".
  const int32_t value =
      ini.ReadInteger(section, QStringLiteral("Toolbar%1 %2").arg(tag).arg(QLatin1String(what)), fallback);
  return value < 0 ? fallback : value;
}

void ApplyCommonToolbarSettings(TKxSpTBXToolbar& bar, double fontSize, const TImageList& images) {
  bar.setIconSize(QSize(images.Width(), images.Height()));
  // An item with an image shows only the image, one without shows its caption, and an item
  // that asks for both (its display mode) shows both.
  bar.setToolButtonStyle(Qt::ToolButtonIconOnly);
  bar.setToolTipDuration(-1);
  QFont font = bar.font();
  if (fontSize > 0) font.setPointSizeF(fontSize);
  bar.setFont(font);
}

// The items placed on a toolbar take its icons; the channel's name item shows the channel's
// own symbol instead.
void UseToolbarImages(TKxSpTBXToolbar& bar, const TImageList& images) {
  for (QAction* action : bar.Items().Items())
    if (auto* item = qobject_cast<TToolbarItem*>(action); item && !qobject_cast<TItemScopeName*>(item))
      item->SetImages(&images);
}

// The toolbar font for a text size in percent: the application's size scaled and rounded to
// the nearest point, halves to even.
double ToolbarFontSize(int32_t percent) {
  const QFont font = QApplication::font();
  // A font set in pixels has no point size and reports a negative one; 9 stands in for it.
  const double base = font.pointSizeF() > 0 ? font.pointSizeF() : 9;
  // A base of 9 at 125 percent is 11.25 and gives 11. A base of 10 at 125 percent is 12.5 and
  // gives 12, the even neighbour.
  return std::nearbyint(base * percent / 100.0);
}

// The channel's available couplings as a mask; false when they cannot be read.
bool ReadCouplings(IChannel* channel, int64_t& mask) {
  const ComPtr<IChannelSettings> settings = channel ? channel->GetCurrentChannelSettings() : nullptr;
  return settings && Succeeded(settings->Get(scope_setting::Couplings, mask));
}

// Both values have exactly two neighbouring bits set, 1 + 2 or 4 + 8. For these the toggle action
// takes the channel's ScopeCoupling name, for other masks the list item does.
bool IsDCACPair(int64_t mask) { return mask == 3 || mask == 12; }

void RemoveChannelTabs(QTabWidget* tabs) {
  while (tabs->count() > 0) {
    QWidget* page = tabs->widget(tabs->count() - 1);
    // Qt's removeTab only takes the page out of the control, so the page is deleted separately,
    // and its dock and toolbars with it.
    tabs->removeTab(tabs->count() - 1);
    delete page;
  }
}

// Fixed heights are what the control shows; others come from the content.
int32_t ShownHeight(const QWidget* widget) {
  // Equal minimum and maximum mean that setFixedHeight was used, as FitTabControlHeight does for
  // the channel tabs. Their size hint would not show that height.
  return widget->minimumHeight() == widget->maximumHeight() ? widget->maximumHeight() : widget->sizeHint().height();
}

TSpTBXDock* DockOfPage(QWidget* page) {
  return page ? page->findChild<TSpTBXDock*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Where a channel's toolbar stands in its group of g: three rows of two for six, two on one row.
void GroupPlace(int32_t i, int32_t g, int32_t& row, int32_t& position) {
  // For g = 6, h is 3: channels 0 to 5 get rows 0,1,2,0,1,2 and positions 0,1,2,10000,10001,10002,
  // so the second half stands to the right. For g = 2 both are on row 0, at positions 0 and 10000.
  const int32_t h = (g + 1) / 2;
  row = g < 3 ? 0 : i % h;
  position = i % h + (i >= h ? 10000 : 0);
}

}  // namespace

TInstrumentDock::TInstrumentDock(TLMSMainForm& form)
    : QObject(&form),
      FForm(form),
      FTabControl(new QTabWidget(&form)),
      FDockPopup(new QMenu(&form)),
      FInstrumentReferences(new TObjectReferences(false), FreeReferences),
      FChannelReferences(new TObjectReferences(false), FreeReferences) {
  // InstrumentDock() finds the object by this name among the form's direct children. With another
  // name here, each call would create a further dock.
  setObjectName(QStringLiteral("InstrumentDock"));
  FTabControl->setObjectName(QStringLiteral("FInstrumentDockTabControl"));
  FTabControl->setDocumentMode(true);
  FTabControl->setTabBarAutoHide(true);
  FTabControl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  FTabControl->hide();
  FDockPopup->setObjectName(QStringLiteral("FInstrumentDockPopup"));
  // The tab control stands above the graph area.
  if (TDXView* view = form.View()) {
    if (auto* splitter = qobject_cast<QSplitter*>(view->parentWidget())) {
      // Read before the view leaves the splitter, as the new area has to take exactly its place.
      const int index = splitter->indexOf(view);
      auto* area = new QWidget;
      auto* layout = new QVBoxLayout(area);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
      splitter->replaceWidget(index, area);
      layout->addWidget(FTabControl);
      // Toolbars that other parts dock into stand below the instruments'.
      if (auto* hookDock = form.findChild<QToolBar*>(QStringLiteral("FHookDock"), Qt::FindDirectChildrenOnly))
        layout->addWidget(hookDock);
      layout->addWidget(view);
      // Qt hides a widget when its parent changes, so the view has to be shown again.
      view->show();
      splitter->setStretchFactor(index, 1);
    }
  }
  // Qt also sends this signal for changes made by code, such as setCurrentIndex or removeTab.
  // FTabChangeAttached lets through only those that should choose another active instrument.
  connect(FTabControl, &QTabWidget::currentChanged, this, [this](int index) {
    if (FTabChangeAttached) InstrumentDockActiveTabChange(index);
  });
  FInstrumentReferences->OnObjectHiding = [this](TObjectReferences*, IInterface* object) {
    InstrumentReferenceHiding(object);
  };
  FChannelReferences->OnObjectHiding = [this](TObjectReferences*, IInterface* object) {
    ChannelReferenceHiding(object);
  };
}

TInstrumentDock::~TInstrumentDock() {
  // The callbacks are taken off first: the reference lists are freed after this body, and a late
  // report would reach a dock already being destroyed.
  FInstrumentReferences->OnObjectHiding = nullptr;
  FChannelReferences->OnObjectHiding = nullptr;
  // Action lists and pools are made without a parent, so they are deleted here; pages and docks
  // belong to the tab control.
  for (TOwnActionManager* actions : FActionLists) delete actions;
  for (TTBItemContainer* pool : FUserItems) delete pool;
}

int32_t TInstrumentDock::IndexOf(IInterface* instrument) const {
  return instrument ? FInstrumentReferences->IndexOf(instrument) : -1;
}

void TInstrumentDock::ShowActiveInstrument(IInstrument* instrument) {
  const int32_t active = IndexOf(instrument);
  // At most one page has its shortcuts on, as the same keys exist on each page. Null, or an
  // instrument without a page, gives -1 and switches them all off.
  for (int32_t i = 0; i < Count(); ++i) FActionLists[size_t(i)]->SetShortCutsEnabled(i == active);
  if (active >= 0 && active < FTabControl->count()) {
    // Muted while the tab is selected, because the change would call SetActiveInstrument, which is
    // what leads here. The former value is put back instead of true, since the caller may have
    // muted it already.
    const bool attached = std::exchange(FTabChangeAttached, false);
    FTabControl->setCurrentIndex(active);
    FTabChangeAttached = attached;
  }
}

TSpTBXDock* TInstrumentDock::NewDock(QWidget* page, const QColor& dockColor, QTabWidget* channelTabs) {
  auto* dock = new TSpTBXDock(page);
  // Toolbars that grow or shrink (another text size, say) resize the tab controls around them.
  dock->OnRowsHeightChanged = [self = QPointer<TInstrumentDock>(this),
                               channelTabs = QPointer<QTabWidget>(channelTabs)](TSpTBXDock*) {
    // The callback may outlive this object or the channel tabs, hence the guarded pointers. While
    // toolbars are being built the heights would change with each one; they are fitted once at the
    // end.
    if (!self || self->FBuilding) return;
    // The inner control comes first, because the height of the outer one is summed from it.
    if (channelTabs) FitTabControlHeight(channelTabs);
    self->UpdateInstrumentDockHeight();
  };
  dock->BeginUpdate();
  dock->SetBoundLines(true);
  dock->SetPopupMenu(FDockPopup);
  dock->SetColor(dockColor);
  if (auto* layout = qobject_cast<QVBoxLayout*>(page->layout())) layout->addWidget(dock);
  dock->EndUpdate();
  return dock;
}

// Appends to the parallel lists and the tab control alike, so that one index means the same
// instrument in all of them. The caller has muted tab changes, so selecting the new tab here does
// not yet make its instrument active.
int32_t TInstrumentDock::NewEntry(IInstrument* instrument, const QColor& dockColor) {
  FInstrumentReferences->Add(instrument);
  FUserItems.push_back(new TTBItemContainer(nullptr));
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setAlignment(Qt::AlignTop);
  FTabControl->addTab(page, instrument->GetName(0, TNameFlags(nfNoNumber)) + QStringLiteral(" (") +
                                QString::number(instrument->GetNumber()) + u')');
  FTabControl->setCurrentIndex(FTabControl->count() - 1);
  FTabControl->show();
  FDocks.push_back(NewDock(page, dockColor, nullptr));
  QTabWidget* tabs = nullptr;
  // A combined instrument gets channel tabs even with six channels or fewer, so its members can
  // stand on tabs of their own.
  if (instrument->GetChannelCount() > uint32_t(kGroupSize) || IsCombinedInstrument(instrument)) {
    tabs = new QTabWidget(page);
    tabs->setObjectName(QStringLiteral("ChannelTabs"));
    tabs->setDocumentMode(true);
    tabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(tabs);
    connect(tabs, &QTabWidget::currentChanged, this, [this, tabs] { ChannelTabControlChanged(tabs); });
  }
  // Null is stored for an instrument without channel tabs, which keeps the index in step with the
  // other lists.
  FTabs.push_back(tabs);
  auto* actions = new TOwnActionManager(nullptr);
  actions->SetShortCutsEnabled(ActiveInstrument(FForm).get() == instrument);
  FActionLists.push_back(actions);
  return Count() - 1;
}

// Builds the page of a new instrument or refills that of a known one, then makes the instrument
// active. The order matters: items and actions must be in the pool before a toolbar picks them out
// by name, and the flags must be restored before the final activation.
void TInstrumentDock::AddInstrumentToolbars(IInstrument* instrument, const QColor& dockColor) {
  if (!instrument) return;
  FTabChangeAttached = false;
  FBuilding = true;
  const bool combined = IsCombinedInstrument(instrument);
  const TCombinedGrouping grouping = combined ? CombinedGrouping(instrument) : TCombinedGrouping{};

  // A known instrument keeps its entry and tab; only the contents are thrown away and built anew.
  int32_t index = IndexOf(instrument);
  if (index < 0)
    index = NewEntry(instrument, dockColor);
  else
    ClearDockContents(index);
  TSpTBXDock* dock = FDocks[size_t(index)];
  QTabWidget* tabs = FTabs[size_t(index)];
  TTBItemContainer& pool = *FUserItems[size_t(index)];
  TOwnActionManager& actions = *FActionLists[size_t(index)];

  const int32_t channelCount = int32_t(instrument->GetChannelCount());
  std::vector<ComPtr<IChannel>> channels;
  for (int32_t k = 0; k < channelCount; ++k) {
    // A missing channel is stored as null too, so that channels[k] stays channel k; the loops
    // below skip it.
    channels.push_back(instrument->GetChannel(k));
    // Rebuilding must not enter a channel twice, hence the search first.
    if (channels.back() && FChannelReferences->IndexOf(channels.back().get()) < 0)
      FChannelReferences->Add(channels.back().get());
  }
  const int32_t textSize = InstrumentToolbarTextSize();
  const double fontSize = ToolbarFontSize(textSize);
  const TImageList& images = InstrumentToolbarImages();

  dock->BeginUpdate();
  // Everything from here to the catch runs with updates held and both flags changed, so an
  // exception has to pass through the clean-up.
  try {
    TAppIniAccess ini;
    // Items: the instrument's, its trigger's, then per channel its own and its trigger's.
    CreateInstrumentToolbarItems(pool, instrument);
    const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(instrument);
    if (trigger) CreateTriggerToolbarItems(pool, trigger.get());
    for (int32_t k = 0; k < channelCount; ++k) {
      IChannel* channel = channels[size_t(k)].get();
      if (!channel) continue;
      // Remembers where this channel's items begin, so that the renaming below does not touch
      // those of earlier channels.
      const int32_t first = pool.Count();
      CreateChannelToolbarItems(pool, channel);
      int64_t couplings = 0;
      // The layout asks for one name per channel, whichever control serves it. Here the list item
      // takes the name when the couplings are no plain pair; the actions below take it when they
      // are. If the couplings cannot be read, neither is renamed.
      if (ReadCouplings(channel, couplings) && !IsDCACPair(couplings))
        for (int32_t i = first; i < pool.Count(); ++i)
          if (qobject_cast<TItemScopeCouplings*>(pool.Item(i)))
            pool.Item(i)->setObjectName(ChannelItemName(QStringLiteral("ScopeCoupling"), k));
      if (const ComPtr<IChannelTrigger> channelTrigger = QueryAs<IChannelTrigger>(channel))
        CreateChannelTriggerToolbarItems(pool, channelTrigger.get(), k);
    }
    AttachToolbarItemMenus(FForm, pool);

    // Actions, the same way; each appears in the pool as an item of the action's name.
    CreateInstrumentActions(actions, instrument);
    if (trigger) CreateTriggerActions(actions, trigger.get());
    for (int32_t k = 0; k < channelCount; ++k) {
      IChannel* channel = channels[size_t(k)].get();
      if (!channel) continue;
      const qsizetype first = actions.Actions().size();
      CreateChannelActions(actions, channel);
      int64_t couplings = 0;
      // The counterpart of the test on the list items: with a mask of 3 or 12 the toggle gets the
      // name, so the two never compete for it.
      if (ReadCouplings(channel, couplings) && IsDCACPair(couplings))
        for (qsizetype i = first; i < actions.Actions().size(); ++i)
          if (qobject_cast<TActionScopeCouplingDCACToggle*>(actions.Actions()[i]))
            actions.Actions()[i]->setObjectName(ChannelItemName(QStringLiteral("ScopeCoupling"), k));
      if (const ComPtr<IChannelTrigger> channelTrigger = QueryAs<IChannelTrigger>(channel))
        CreateChannelTriggerActions(actions, channelTrigger.get(), k);
    }
    for (QAction* action : actions.Actions()) {
      if (auto* own = qobject_cast<TKxInstrumentAction*>(action)) own->SetImages(&images);
      // The pool item only wraps the action, which stays in the action list. The list therefore
      // has to outlive the pool's items.
      pool.Append(new TTBActionItem(action, nullptr));
      if (auto* autoSetup = qobject_cast<TActionScopeAutoSetup*>(action)) {
        // The window's auto setup first places the channel in a graph, then the action runs.
        TDXView* view = FForm.View();
        // The capture copies the present handler before the assignment replaces it, so the wrapper
        // still runs the original afterwards. Without a view only the original runs.
        autoSetup->OnExecute = [view, own = autoSetup->OnExecute](TKxInstrumentAction* sender) {
          if (const ComPtr<IInstrument> scope = QueryAs<IInstrument>(sender->Object()); scope && view)
            AutoSetupHook(*view, scope.get());
          if (own) own(sender);
        };
        // Its records show a few edges, too short for a word: the serial analyzers of the
        // instrument's channels get theirs back once it ends.
        TAutoSetup& setup = autoSetup->AutoSetup();
        setup.OnChanged = [own = std::move(setup.OnChanged)](TAutoSetup* sender) {
          // The original handler runs first, and records are lengthened only on a report that
          // finds the setup no longer busy. Doing so earlier would change records the setup is
          // still working with.
          if (own) own(sender);
          if (!sender->Busy()) LengthenRecordsForChannelAnalyzers(sender->Instrument().get());
        };
      }
    }

    // The channel name items show their channel's symbol.
    auto* channelImages = new TEMFImageListChannels(dock);
    // The list was created as a child of the dock; ClearDockContents finds it that way and deletes
    // it before a rebuild.
    InstrumentToolbarImageLists().Add(channelImages);
    channelImages->SetInstrument(instrument);
    for (QAction* action : pool.Items())
      if (auto* name = qobject_cast<TItemScopeName*>(action)) name->SetImages(channelImages);

    // The instrument toolbar.
    const QString section = QStringLiteral("InstrumentDockbar ") + QString::number(channelCount);
    const QString instrumentLayout = ReadToolbarLayout(*ini, QStringLiteral("Instrument"),
                                                       ReadToolbarsLayoutName(*ini, QStringLiteral("Instrument")));
    auto* instrumentBar = new TKxSpTBXToolbar(dock);
    instrumentBar->setObjectName(QStringLiteral("InstrumentToolbar"));
    instrumentBar->BeginUpdate();
    instrumentBar->SetTag(0);
    instrumentBar->SetDockRow(ReadPlace(*ini, section, 0, "row", 0));
    instrumentBar->SetDockPos(ReadPlace(*ini, section, 0, "position", 0));
    ApplyCommonToolbarSettings(*instrumentBar, fontSize, images);
    instrumentBar->SetAlwaysLeftClick(true);
    // Places come from the ini, but the items come from the layout text alone, so the toolbar
    // starts out empty.
    instrumentBar->Items().Clear();
    CreateToolbarItemsFromCommaText(instrumentBar->Items(), pool, instrumentLayout, QString());
    UseToolbarImages(*instrumentBar, images);
    instrumentBar->EndUpdate();

    // The channel toolbars, grouped on tabs of six where the instrument has tabs.
    const QString channelLayout =
        ReadToolbarLayout(*ini, QStringLiteral("Channel"), ReadToolbarsLayoutName(*ini, QStringLiteral("Channel")));
    if (tabs) RemoveChannelTabs(tabs);
    // Without tabs all channels form one group, at most six of them; with tabs g is set anew for
    // each channel.
    int32_t g = channelCount;
    TSpTBXDock* tabDock = nullptr;
    for (int32_t k = 0; k < channelCount; ++k) {
      int32_t i = k;
      if (tabs) {
        if (grouping.Known()) {
          const int32_t member = grouping.channelMember[size_t(k)];
          // With two members of 4 channels, k = 4 belongs to member 1 and gets g = 4 and i = 0,
          // which starts a new tab. g cannot be 0 in the division below, since a member without
          // channels has no k pointing to it.
          g = std::min(kGroupSize, grouping.memberChannelCounts[size_t(member)]);
          i = grouping.channelIndexInMember[size_t(k)] % g;
        } else {
          // With 16 channels, k = 13 gives first = 12, g = 4 and i = 1: the last tab holds the
          // four that are left.
          const int32_t first = (k / kGroupSize) * kGroupSize;
          g = std::min(kGroupSize, channelCount - first);
          i = k - first;
        }
        // The first channel of a group opens its tab; the channels after it go to the same dock,
        // which tabDock keeps across the loop.
        if (i == 0) {
          QString caption = GroupCaption(k + 1, g);
          if (grouping.Known())
            caption += QStringLiteral(": ") + grouping.memberLabels[grouping.channelMember[size_t(k)]];
          auto* page = new QWidget;
          auto* layout = new QVBoxLayout(page);
          layout->setContentsMargins(0, 0, 0, 0);
          tabs->addTab(page, caption);
          tabDock = NewDock(page, dockColor, tabs);
          tabs->setCurrentWidget(page);
        }
      }
      int32_t row = 0, position = 0;
      GroupPlace(i, g, row, position);
      auto* bar = new TDragToolBar(tabDock ? tabDock : dock);
      bar->setObjectName(QStringLiteral("ChannelToolbar%1").arg(k + 1));
      bar->BeginUpdate();
      bar->SetTag(k + 1);
      // On a tab the place is always the computed one. Places from the ini are read only for
      // channel toolbars that share the dock with the instrument toolbar.
      if (tabDock) {
        bar->SetDockRow(row);
        bar->SetDockPos(position);
      } else {
        // The default is one row further down, because row 0 holds the instrument toolbar. Channel
        // 4 of 4 has k = 3, so row 1 and position 10001, and it lands on dock row 2.
        bar->SetDockRow(ReadPlace(*ini, section, k + 1, "row", row + 1));
        bar->SetDockPos(ReadPlace(*ini, section, k + 1, "position", position));
      }
      ApplyCommonToolbarSettings(*bar, fontSize, images);
      bar->SetAlwaysLeftClick(true);
      AttachChannelToolbarHandlers(FForm, *bar);
      bar->Items().Clear();
      // One layout text serves every channel: the suffix made from k selects that channel's items
      // from the shared pool.
      CreateToolbarItemsFromCommaText(bar->Items(), pool, channelLayout, ChannelItemName(QString(), k));
      UseToolbarImages(*bar, images);
      bar->EndUpdate();
    }

    // The quick-setup toolbar beside the instrument toolbar.
    QAction* loadTemplate = FForm.FindAction(QStringLiteral("FAcLoadMeasurementTemplate"));
    if (AppConfigGeneralQuickSetup() && loadTemplate && loadTemplate->isVisible()) {
      auto* quick = new TDragToolBar(dock);
      quick->setObjectName(QStringLiteral("QuickSetupToolbar"));
      quick->BeginUpdate();
      quick->SetTag(kQuickSetupToolbarTag);
      // With channel tabs the main dock holds no channel toolbars, so there is room on the
      // instrument's row; otherwise it joins the first channel row.
      quick->SetDockRow(tabs ? 0 : 1);
      quick->SetDockPos(channelCount);
      ApplyCommonToolbarSettings(*quick, fontSize, images);
      quick->Items().Append(new TTBActionItem(loadTemplate, nullptr));
      quick->EndUpdate();
      // Centring needs the toolbar's width, known only once its item is in place, so the position
      // is set a second time. In a dock narrower than the toolbar the difference is negative and 0
      // is used.
      quick->SetDockPos(std::max(0, (dock->width() - quick->sizeHint().width()) / 2));
      quick->setVisible(GetInstrumentShowQuickSetup());
    }
  } catch (...) {
    // Ends the held update and restores both flags before passing the exception on; otherwise tab
    // clicks and height changes would stay ignored.
    dock->EndUpdate();
    FTabChangeAttached = true;
    FBuilding = false;
    throw;
  }

  if (tabs) {
    // Each addition selected its own tab, so the last one is in front until now.
    tabs->setCurrentIndex(0);
    FitTabControlHeight(tabs);
  }
  dock->EndUpdate();
  FTabChangeAttached = true;
  FBuilding = false;
  // Comes after the flags are restored, and switches this page's shortcuts on through
  // ShowActiveInstrument.
  SetActiveInstrument(FForm, instrument);
  UpdateInstrumentDockHeight();
  // A page that was not shown yet gets its toolbars' sizes only when it is laid out.
  QTimer::singleShot(0, this, &TInstrumentDock::UpdateInstrumentDockHeight);
}

// Empties a page but keeps its entry, dock and tab for the next AddInstrumentToolbars. Toolbars go
// first, then the pool whose items they show, and last the action list whose actions the pool
// wraps.
void TInstrumentDock::ClearDockContents(int32_t index) {
  TSpTBXDock* dock = FDocks[size_t(index)];
  // A copy of the list, as deleting toolbars may change the dock's own.
  const QList<TKxSpTBXToolbar*> bars = dock->Toolbars();
  for (qsizetype i = bars.size() - 1; i >= 0; --i) delete bars[i];
  if (QTabWidget* tabs = FTabs[size_t(index)]) RemoveChannelTabs(tabs);
  FUserItems[size_t(index)]->Clear();
  qDeleteAll(dock->findChildren<TEMFImageListChannels*>(Qt::FindDirectChildrenOnly));
  TOwnActionManager* old = FActionLists[size_t(index)];
  auto* actions = new TOwnActionManager(nullptr);
  // The new list takes over the shortcut state, so rebuilding the active instrument's toolbars
  // does not silence its keys.
  actions->SetShortCutsEnabled(old->ShortCutsEnabled());
  FActionLists[size_t(index)] = actions;
  delete old;
}

// Drops the channel references even when the instrument has no page. The instrument's own
// reference stays, so its empty page remains until it is refilled or the instrument goes.
void TInstrumentDock::ClearInstrumentToolbars(IInstrument* instrument) {
  if (!instrument) return;
  for (int32_t k = int32_t(instrument->GetChannelCount()) - 1; k >= 0; --k)
    if (const ComPtr<IChannel> channel = instrument->GetChannel(k)) FChannelReferences->Remove(channel.get());
  const int32_t index = IndexOf(instrument);
  if (index < 0) return;
  ClearDockContents(index);
}

// Sums the tab bar, a margin of 4 and the children of the current page that are not hidden. The
// bar hides itself when there is a single tab and then adds nothing.
void TInstrumentDock::UpdateInstrumentDockHeight() {
  int32_t height =
      (FTabControl->tabBar()->isVisibleTo(FTabControl) ? FTabControl->tabBar()->sizeHint().height() : 0) + 4;
  if (QWidget* page = FTabControl->currentWidget())
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!child->isHidden()) height += ShownHeight(child);
  FTabControl->setFixedHeight(height);
}

void TInstrumentDock::InstrumentDockActiveTabChange(int32_t index) {
  // Qt reports -1 when no tab is left, so the index is checked before it is used on the
  // references.
  if (index >= 0 && index < FInstrumentReferences->Count())
    SetActiveInstrument(FForm, QueryAs<IInstrument>(FInstrumentReferences->Sources(index)).get());
  UpdateInstrumentDockHeight();
}

void TInstrumentDock::ChannelTabControlChanged(QTabWidget* tabs) {
  // The inner control must be fitted first: the outer height is then read from its fixed height.
  FitTabControlHeight(tabs);
  UpdateInstrumentDockHeight();
}

// Takes the entry out of the parallel lists and the tab control. The instrument's reference is
// left to the caller, who must remove it right after so the indexes agree again.
void TInstrumentDock::RemoveEntry(int32_t index) {
  TOwnActionManager* actions = FActionLists[size_t(index)];
  TTBItemContainer* pool = FUserItems[size_t(index)];
  FDocks.erase(FDocks.begin() + index);
  FTabs.erase(FTabs.begin() + index);
  FUserItems.erase(FUserItems.begin() + index);
  FActionLists.erase(FActionLists.begin() + index);
  // The page frees the dock and the channel tabs with their toolbars, whose items go with them.
  QWidget* page = FTabControl->widget(index);
  // Removing the current tab makes Qt report another one, at a moment when the lists and the
  // references are out of step; muting it avoids activating the wrong instrument.
  const bool attached = std::exchange(FTabChangeAttached, false);
  FTabControl->removeTab(index);
  FTabChangeAttached = attached;
  // The page goes before the pool and the pool before the actions, so nothing is left pointing at
  // a deleted one.
  delete page;
  delete pool;
  delete actions;
  FTabControl->setVisible(FTabControl->count() > 0);
  InstrumentDocksVisibilityChanged();
}

void TInstrumentDock::InstrumentReferenceHiding(IInterface* object) {
  const int32_t index = IndexOf(object);
  // An instrument without a page skips this part, but may still be the active one, so the check
  // below runs regardless.
  if (index >= 0) {
    RemoveEntry(index);
    FInstrumentReferences->Remove(object);
    if (const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(object))
      for (int32_t k = int32_t(instrument->GetChannelCount()) - 1; k >= 0; --k)
        if (const ComPtr<IChannel> channel = instrument->GetChannel(k)) FChannelReferences->Remove(channel.get());
  }
  const ComPtr<IInstrument> active = ActiveInstrument(FForm);
  if (active && SameInterface(active.get(), object)) {
    ComPtr<IInstrument> next;
    // The first other open scope in list order takes over. The leaving one may still be listed as
    // open and is passed over; when no other is found, null leaves the window without an active
    // instrument.
    for (const ComPtr<IInterface>& device : GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope)))
      if (!SameInterface(device.get(), object)) {
        next = QueryAs<IInstrument>(device);
        if (next) break;
      }
    SetActiveInstrument(FForm, next.get());
  }
  UpdateInstrumentDockHeight();
}

void TInstrumentDock::ChannelReferenceHiding(IInterface* object) {
  // One channel going away clears the toolbars of its whole instrument, since the shared pool
  // holds items made for that channel. The page itself stays.
  if (const ComPtr<IChannel> channel = QueryAs<IChannel>(object))
    if (const ComPtr<IInstrument> instrument = channel->GetInstrument()) ClearInstrumentToolbars(instrument.get());
}

TPNGImageList& TInstrumentDock::InstrumentToolbarImages() {
  // Created at first use and shared by the toolbars of all instruments; this object is its parent
  // and deletes it.
  if (!FInstrumentToolbarImages) {
    FInstrumentToolbarImages = new TPNGImageList(this);
    InstrumentToolbarImageLists().Add(FInstrumentToolbarImages);
    FInstrumentToolbarImages->SetListID(MainImageSet());
  }
  return *FInstrumentToolbarImages;
}

TInstrumentDock& InstrumentDock(TLMSMainForm& form) {
  if (auto* dock = form.findChild<TInstrumentDock*>(QStringLiteral("InstrumentDock"), Qt::FindDirectChildrenOnly))
    return *dock;
  // The constructor makes the form the parent, so the next call finds this object instead of
  // creating another.
  return *new TInstrumentDock(form);
}

void RegisterInstrumentActionCompanions(TLMSMainForm& form, ICompanionObjectsRegister* companions) {
  // Looks the dock up without creating it: when there is none, there are no actions to register.
  auto* docks = form.findChild<TInstrumentDock*>(QStringLiteral("InstrumentDock"), Qt::FindDirectChildrenOnly);
  for (int32_t i = 0; docks && i < docks->Count(); ++i)
    if (TOwnActionManager* actions = docks->ActionList(i))
      for (QAction* action : actions->Actions())
        if (auto* keeper = dynamic_cast<ICompanions*>(action)) keeper->RegisterCompanions(companions);
}

bool FirstInstrumentDockHidden(const TLMSMainForm& form) {
  const auto* docks = form.findChild<TInstrumentDock*>(QStringLiteral("InstrumentDock"), Qt::FindDirectChildrenOnly);
  // isHidden tells whether the dock itself was hidden, not whether the window is on screen.
  // Without a dock the answer is false.
  return docks && docks->Count() > 0 && docks->Dock(0)->isHidden();
}

void AddInstrumentToolbars(TLMSMainForm& form, IInstrument* instrument, const QColor& dockColor) {
  InstrumentDock(form).AddInstrumentToolbars(instrument, dockColor);
}

void ClearInstrumentToolbars(TLMSMainForm& form, IInstrument* instrument) {
  InstrumentDock(form).ClearInstrumentToolbars(instrument);
}

void FitTabControlHeight(QTabWidget* tabControl) {
  if (!tabControl) return;
  int32_t height = 0;
  // All pages get the height of the tallest, so changing tabs does not move the graph below. Rows
  // of 60 and 90 give both pages 94, and the control gets 94 plus its tab bar.
  for (int i = 0; i < tabControl->count(); ++i)
    if (TSpTBXDock* dock = DockOfPage(tabControl->widget(i))) height = std::max(height, 4 + dock->RowsHeight());
  for (int i = 0; i < tabControl->count(); ++i) tabControl->widget(i)->setFixedHeight(height);
  tabControl->setFixedHeight(height + tabControl->tabBar()->sizeHint().height());
}
