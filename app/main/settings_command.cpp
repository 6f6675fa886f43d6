#include "main/settings_command.h"

#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/image_list_groups.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/settings_frame_registry.h"
#include "coregui/uibase/settings_frame_values.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/graph_general_options.h"
#include "graph/graph_schemes.h"
#include "graph/graph_settings.h"
#include "instruments/control_default_settings.h"
#include "instruments/control_settings.h"
#include "main/instrument_dock.h"
#include "main/instrument_toolbar_reload.h"
#include "main/main_form.h"
#include "services/hide_panel.h"
#include "services/settingspages/services_settings_frames.h"
#include "services/settingspages/settings_page.h"
#include "services/settingspages/settings_window_presenting.h"
#include "signals/devices/device_list.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/tool_image_size.h"
#include "toolbars/toolbar_dock.h"
#include "ui/scope_control_frame.h"

#include <QHash>
#include <QPointer>

namespace {

const QString kSettingsWindowSection = QStringLiteral("Settings window");

struct TPageRow {
  int32_t level;
  uint32_t caption;
  const char* frameClass;  // null: a grouping page
};

constexpr TPageRow kPageRows[] = {
    {1, KXID_GENERAL, "TAppGeneralFrame"},
    {2, KXID_ANSWERS, "TAnswersFrame"},
    {1, KXID_INSTRUMENT_100039, "TInstrumentsFrame"},
    {2, KXID_USB_INSTRUMENTS, "TSetUSBInstrumentsFrame"},
    {2, KXID_NETWORK_DEVICES, "TSetNetworkDevices"},
    {2, KXID_SCOPE_CONTROL, "TScopeControlFrame"},
    {3, KXID_LOAD, "TInstrumentLoadingFrame"},
    {3, KXID_QUICK_FUNCTIONS, "TQuickFunctionsFrame"},
    {3, KXID_CHANNEL_COLORS, "TChannelColorListFrame"},
    {3, KXID_AUTOMATIC_SETUP, "TInstrumentAutoSetupFrame"},
    {3, KXID_TOOLBAR_SIZE, "TToolbarSizeInstrumentFrame"},
    {4, KXID_SETTINGS, "TToolbarFrameInstrument"},
    {4, KXID_CHANNEL, "TToolbarFrameChannel"},
    {2, KXID_GENERATORS, nullptr},
    {3, KXID_LOAD, "TGeneratorLoadingFrame"},
    {3, KXID_APPEARANCE, "TGeneratorAppearanceFrame"},
    {3, KXID_TOOLBAR_SIZE, "TToolbarSizeGeneratorFrame"},
    {4, KXID_TOP, "TToolbarFrameGeneratorTop"},
    {4, KXID_BOTTOM, "TToolbarFrameGeneratorBottom"},
    {3, KXID_SWEEP, "TGeneratorSweepFrame"},
    {1, KXID_GRAPH, "TSetGraphGeneral"},
    {2, KXID_APPEARANCE, "TGraphDisplayAppearanceFrame"},
    {2, KXID_PRINT, "TGraphPrintAppearanceFrame"},
    {2, KXID_GRAPH_IMAGE, "TGraphImageAppearanceFrame"},
    {2, KXID_SOURCE_COLORS, "TSourceColorListFrame"},
    {2, KXID_SHOW_VALUE_WINDOW, nullptr},
    {3, KXID_APPEARANCE, "TCursorWindowFrame"},
    {3, KXID_STANDARD_MEASUREMENTS, "TCursorWindowStdMeasurementsFrame"},
    {1, KXID_METER, nullptr},
    {2, KXID_APPEARANCE, "TMeterAppearanceFrame"},
    {2, KXID_STANDARD_MEASUREMENTS, "TMeterStdMeasurementsFrame"},
    {1, KXID_DATA_COLLECTOR, "TDataCollectorFrame"},
    {1, KXID_UPDATES, "TAppUpdatesFrame"},
};

QHash<QString, TFrameApplyHandler>& ApplyHandlers() {
  static QHash<QString, TFrameApplyHandler> handlers;
  return handlers;
}

template <typename Values>
const Values* ValuesOf(TSettingsFrame* frame) {
  return dynamic_cast<const Values*>(frame);
}

void ForEachGraph(TLMSMainForm& form, const std::function<void(TDXGraph&)>& apply) {
  if (TDXView* view = form.View())
    for (int32_t g = 0; g < view->GraphCount(); ++g)
      if (TDXGraph* graph = view->GetGraph(g)) apply(*graph);
}

// Null while no instrument was docked: applying a page makes none.
TInstrumentDock* InstrumentDockOf(TLMSMainForm& form) {
  return form.findChild<TInstrumentDock*>(QStringLiteral("InstrumentDock"), Qt::FindDirectChildrenOnly);
}

// An update of every instrument dock of the window for as long as it lives, so that the docks
// lay their toolbars out once, after all changes.
class TAllDocksUpdate {
 public:
  explicit TAllDocksUpdate(TLMSMainForm& form) {
    if (TInstrumentDock* docks = InstrumentDockOf(form))
      for (int32_t i = 0; i < docks->Count(); ++i) FDocks << docks->Dock(i);
    for (TSpTBXDock* dock : FDocks) BeginDockUpdate(*dock);
  }
  ~TAllDocksUpdate() {
    for (TSpTBXDock* dock : FDocks)
      if (dock) EndDockUpdate(*dock);
  }
  TAllDocksUpdate(const TAllDocksUpdate&) = delete;
  TAllDocksUpdate& operator=(const TAllDocksUpdate&) = delete;

 private:
  QList<QPointer<TSpTBXDock>> FDocks;
};

void ApplyGeneral(TLMSMainForm& form, TSettingsFrame* frame) {
  const auto* values = ValuesOf<TAppGeneralFrameValues>(frame);
  if (!values) return;
  const TAllDocksUpdate update(form);
  const int32_t show = values->GetShowObjectTreeIndex();
  if (form.HidePanel()) form.HidePanel()->SetMinimized(show == 2 || show == 3);
  ApplyToolbarIconSize(values->GetIconSize());
}

void ApplyInstrumentToolbarSize(TLMSMainForm& form, TSettingsFrame* frame) {
  const auto* values = ValuesOf<TToolbarSizeFrameValues>(frame);
  if (!values) return;
  const TAllDocksUpdate update(form);
  // The icon size goes to the image lists and images, the text size to the fonts.
  const int32_t size = values->GetCurrentIconSize(), text = values->GetCurrentTextSize();
  SetInstrumentToolbarIconSize(size);
  TInstrumentDock* docks = InstrumentDockOf(form);
  for (int32_t i = 0; docks && i < docks->Count(); ++i) {
    TSpTBXDock& dock = *docks->Dock(i);
    SetDockToolbarsImageSize(dock, size);
    SetDockToolbarsTextSize(dock, text);
    // Channel toolbars on tabs are sized like those in the dock itself.
    for (TSpTBXDock* tabDock : ChannelTabDocks(docks->ChannelTabs(i))) {
      SetDockToolbarsImageSize(*tabDock, size);
      SetDockToolbarsTextSize(*tabDock, text);
    }
    for (TKxSpTBXToolbar* bar : dock.Toolbars())
      if (bar->Tag() == kQuickSetupToolbarTag) bar->setVisible(values->GetShowQuickSetup());
    SetItemsImageSize(*docks->UserItems(i), size);
    SetItemsTextSize(*docks->UserItems(i), text);
  }
}

using TToolbarReload = void (*)(TInstrumentDock& docks, int32_t index, const QString& layout);

// A layout page's selection onto the toolbars that reload names, in every instrument dock.
TFrameApplyHandler ToolbarLayoutApplier(TToolbarReload reload) {
  return [reload](TLMSMainForm& form, TSettingsFrame* frame) {
    const auto* values = ValuesOf<TToolbarFrameValues>(frame);
    if (!values) return;
    const TAllDocksUpdate update(form);
    const QString layout = values->GetCurrentSelection();
    TInstrumentDock* docks = InstrumentDockOf(form);
    for (int32_t i = 0; docks && i < docks->Count(); ++i) reload(*docks, i, layout);
  };
}

void ApplyGraphDisplayAppearance(TLMSMainForm& form, TSettingsFrame* frame) {
  const auto* values = ValuesOf<TGraphAppearanceFrameValues>(frame);
  if (!values || !GraphDisplayAppearance) return;
  GraphDisplayAppearance->Assign(values->GetScheme());
  ForEachGraph(form, [](TDXGraph& graph) {
    graph.Settings().Assign(*GraphDisplayAppearance);
    graph.InvalidateAll();
  });
}

// The page has applied its values to the graph options; OK saves them to the INI only later.
void ApplyGraphGeneral(TLMSMainForm& form, TSettingsFrame*) {
  TDXView* view = form.View();
  if (!view) return;
  const int32_t scaled = ScaleImageSize(GraphIconSize);
  view->ImageListList().SetSize(scaled, scaled);
  ForEachGraph(form, [](TDXGraph& graph) { graph.UpdateScaleRanges(); });
}

void ApplyScopeControl(TLMSMainForm&, TSettingsFrame*) {
  for (const ComPtr<IInterface>& device : GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope)))
    if (const ComPtr<IControl> control = QueryAs<IControl>(device.get()))
      if (const ComPtr<IControlSettings> settings = control->GetControlSettings())
        ApplyControlDefaults(settings.get(), ControlDefaults());
}

void ApplySourceColors(TLMSMainForm& form, TSettingsFrame*) {
  const QString colors = GraphColorPool().ColorsString();
  ForEachGraph(form, [&colors](TDXGraph& graph) { graph.LineColors().SetColorsString(colors); });
}

}  // namespace

std::unique_ptr<TSettingsPage> BuildSettingsPageTree() {
  auto root = std::make_unique<TSettingsPage>(UIString(KXID_SETTINGS_10015B));
  // The latest page of each level; a row's parent is the latest page one level up.
  std::vector<TSettingsPage*> latest{root.get()};
  for (const TPageRow& row : kPageRows) {
    latest.resize(size_t(row.level));
    TSettingsPage* page =
        latest.back()->Add(UIString(row.caption), row.frameClass ? QString::fromLatin1(row.frameClass) : QString());
    latest.push_back(page);
  }
  return root;
}

void RegisterFrameApplyHandler(const QString& frameClass, TFrameApplyHandler handler) {
  ApplyHandlers().insert(frameClass, std::move(handler));
}

TFrameApplyHandler FrameApplyHandler(const QString& frameClass) { return ApplyHandlers().value(frameClass); }

void SettingsFrameApplied(TLMSMainForm& form, TSettingsFrame* frame) {
  if (const TFrameApplyHandler handler = FrameApplyHandler(SettingsFrameClassName(frame))) handler(form, frame);
}

void SettingsExecute(TLMSMainForm& form) {
  TUsageStatistics::Trace(QStringLiteral("MainMenu.Tools.Settings"));
  TAppIniAccess ini;
  ExecuteSettingsWindow(&form, BuildSettingsPageTree(), &*ini, kSettingsWindowSection,
                        [&form](TSettingsFrame* frame) { SettingsFrameApplied(form, frame); });
  ini->UpdateFile();
}

void InstallSettingsCommand() {
  RegisterServicesSettingsFrames();
  RegisterSettingsFrameClass(QStringLiteral("TScopeControlFrame"), [] { return new TScopeControlFrame; });
  RegisterFrameApplyHandler(QStringLiteral("TAppGeneralFrame"), ApplyGeneral);
  RegisterFrameApplyHandler(QStringLiteral("TGraphDisplayAppearanceFrame"), ApplyGraphDisplayAppearance);
  RegisterFrameApplyHandler(QStringLiteral("TSetGraphGeneral"), ApplyGraphGeneral);
  RegisterFrameApplyHandler(QStringLiteral("TScopeControlFrame"), ApplyScopeControl);
  RegisterFrameApplyHandler(QStringLiteral("TSourceColorListFrame"), ApplySourceColors);
  RegisterFrameApplyHandler(QStringLiteral("TToolbarSizeInstrumentFrame"), ApplyInstrumentToolbarSize);
  RegisterFrameApplyHandler(QStringLiteral("TToolbarFrameInstrument"), ToolbarLayoutApplier(ReloadInstrumentToolbar));
  RegisterFrameApplyHandler(QStringLiteral("TToolbarFrameChannel"), ToolbarLayoutApplier(ReloadChannelToolbars));
}

void ConnectSettingsCommand(TLMSMainForm& form) {
  if (TKXAction* action = form.FindAction(QStringLiteral("FAcSettings")))
    QObject::connect(action, &QAction::triggered, &form, [&form] {
      try {
        SettingsExecute(form);
      } catch (const std::exception& e) {
        ShowExceptionMessage(e);
      }
    });
}
