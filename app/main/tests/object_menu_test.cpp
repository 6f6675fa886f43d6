// The object menu's commands and the auto-setup hook.

#include "main/object_menu.h"

#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/uibase/kx_action_external.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/save_data_hook.h"
#include "graph/sink_line.h"
#include "instruments/demo_hw.h"
#include "main/main_form.h"
#include "main/main_form_hooks.h"
#include "main/param_strings.h"
#include "services/app_settings.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/tests/graph_test_objects.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ObjectMenu : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitAppParamStrings({Path("work/lumetra")});
    SetConsoleMode(true);
    form = std::make_unique<TLMSMainForm>();
    form->View()->resize(600, 400);
  }
  void TearDown() override {
    form.reset();
    for (auto& hw : demos) hw->HideNotify();
    demos.clear();
    SetConsoleMode(false);
    MainFormHooks() = TMainFormHooks{};
    AppEnvironmentTest::TearDown();
  }
  IInstrument* Demo(int channels) {
    demos.push_back(ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=%1").arg(channels))));
    return static_cast<IInstrument*>(demos.back().get());
  }
  static ComPtr<ISource> Channel(IInstrument* instrument, int32_t i) {
    return QueryAs<ISource>(instrument->GetChannel(i).get());
  }
  std::unique_ptr<TLMSMainForm> form;
  std::vector<ComPtr<TDemoHW>> demos;
};

TEST_F(ObjectMenu, AutoDiskFileNameOptionsComeFromTheSettings) {
  struct Case {
    const char* ini;
    int32_t options;
  };
  const Case cases[] = {{"", 1},
                        {"[AutoDisk]\nNumber=0\nTimeStamp=1\n", 2},
                        {"[AutoDisk]\nNumber=1\nTimeStamp=1\n", 3},
                        {"[AutoDisk]\nNumber=0\n", 0}};
  for (const Case& c : cases) {
    WriteFile(ConfigIni(), c.ini);
    FinalizeAppIni();
    EXPECT_EQ(GetAutoDiskFileNameOptions(), c.options) << c.ini;
  }
}

TEST_F(ObjectMenu, TheAutoSetupHookShowsChannelOneOnlyWhileNoChannelFeedsAnything) {
  IInstrument* two = Demo(2);
  THideAtEnd hide;
  auto meter = hide(graph_test::Sink());
  meter->ConnectSource(Channel(two, 1).get());
  AutoSetupHook(*form->View(), two);
  EXPECT_EQ(form->View()->GetGraph(0)->LineCount(), 0);
  meter->DisconnectSources();
  AutoSetupHook(*form->View(), two);
  ASSERT_EQ(form->View()->GetGraph(0)->LineCount(), 1);
  EXPECT_TRUE(SameObject(form->View()->GetGraph(0)->GetLine(0)->GetSource(0).get(), Channel(two, 0).get()));
}

TEST_F(ObjectMenu, SelectedSourcesGoToTheActiveGraphAndShownOnesLeaveIt) {
  IInstrument* two = Demo(2);
  TDXGraph* graph = form->View()->GetGraph(0);
  graph->SetSelected(true);
  graph->Add(Channel(two, 0).get(), TAlign::alLeft);
  const TInterfaceList selected{QueryAs<IInterface>(two->GetChannel(0).get()), QueryAs<IInterface>(two->GetChannel(1).get())};
  const ComPtr<TKxActionExternal> item = NewObjectMenuItem(*form, "SourcesFromToActiveGraph", selected);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->GetItemDisplayName(), UIString(1049415));
  item->Execute();
  ASSERT_EQ(graph->LineCount(), 1);
  EXPECT_TRUE(SameObject(graph->GetLine(0)->GetSource(0).get(), Channel(two, 1).get()));
  EXPECT_FALSE(NewObjectMenuItem(*form, "NoSuchCommand", selected));
}

TEST_F(ObjectMenu, ExportHandsTheSelectionToTheSaveFormats) {
  TInterfaceList handed;
  TSaveDataHook hook;
  hook.SaveObjectData = [&](const TInterfaceList& objects, const QString& file, uint32_t type, const QString&) {
    handed = objects;
    return file.isEmpty() && type == 0;
  };
  InstallSaveDataHook(hook);
  IInstrument* one = Demo(1);
  NewObjectMenuItem(*form, "ExportData", {QueryAs<IInterface>(one)})->Execute();
  InstallSaveDataHook({});
  ASSERT_EQ(handed.size(), 1);
  EXPECT_TRUE(SameObject(handed[0].get(), one));
}

TEST_F(ObjectMenu, InstrumentInformationShowsOnlyAText) {
  TScopedDialogPresenter presenter;
  QString shown;
  presenter->OnDialog = [&](QDialog& dialog) {
    shown = dialog.findChild<QPlainTextEdit*>()->toPlainText();
    EXPECT_EQ(dialog.windowTitle(), UIString(1048904));
    return true;
  };
  ShowInstrumentInfo(form.get(), QString());
  EXPECT_EQ(presenter->Dialogs, 0);
  ShowInstrumentInfo(form.get(), "Serial 1234\nFirmware 2");
  EXPECT_EQ(presenter->Dialogs, 1);
  EXPECT_EQ(shown, "Serial 1234\nFirmware 2");
}

}  // namespace
