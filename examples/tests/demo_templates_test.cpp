// SPDX-License-Identifier: GPL-3.0-or-later
// The demo templates, written by the example's writer where the program looks for them, as a
// user meets them: File > Load measurement template is offered, the template window lists them
// as compatible with the demo oscilloscope, and a loaded one sets the limits it carries until
// the next desktop is loaded.
#include "demo_templates_writer.h"

#include "core/resources/app_folders.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/resources/small_controls.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "main/device_settings_loading.h"
#include "main/file_loading.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "main/stored_devices.h"
#include "signals/active_signals.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"
#include "sinks/templates/compatible_index.h"
#include "sinks/templates/load_template_form.h"
#include "sinks/templates/quick_setup_index.h"
#include "sinks/templates/set_file_info.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace {

class DemoTemplates : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitAppParamStrings({Path("work/lumetra")});
    InstallFileLoading();
    FinalizeTemplateCaches();
  }
  void TearDown() override {
    ActiveSignals().Clear();
    GetDeviceList().Items().Clear();
    form.reset();
    FinalizeTemplateCaches();
    QCoreApplication::processEvents();
    AppEnvironmentTest::TearDown();
  }
  bool TemplatesOffered() const {
    const QAction* action = form->FindAction(QStringLiteral("FAcLoadMeasurementTemplate"));
    return action && action->isVisible() && action->isEnabled();
  }
  bool ToolbarShown(const char* name) const {
    const auto at = std::find_if(kMainToolbarNames.begin(), kMainToolbarNames.end(),
                                 [name](const char* n) { return QLatin1String(n) == QLatin1String(name); });
    return form->ToolbarShown(int32_t(at - kMainToolbarNames.begin()));
  }
  // The file names of the index's templates, folders walked in order.
  static QStringList Templates(const IKXFileIndexItem& item) {
    QStringList files;
    for (int32_t i = 0; item && i < item->GetChildCount(); ++i) {
      const IKXFileIndexItem child = item->GetChild(i);
      files << (child->GetChildCount() > 0 ? Templates(child) : QStringList{child->GetFilename()});
    }
    return files;
  }

  TScopedDialogPresenter presenter;
  std::unique_ptr<TLMSMainForm> form;
};

TEST_F(DemoTemplates, AreOfferedListedAsCompatibleAndSetTheirLimitsWhenLoaded) {
  form = std::make_unique<TLMSMainForm>();
  EXPECT_FALSE(TemplatesOffered()) << "no template before the writer ran";
  const QStringList files = WriteDemoTemplates(GetAppFolders().MeasurementTemplates());
  ASSERT_EQ(files.size(), 2);
  for (const QString& file : files) {
    const IKXSetFileInfo info = ReadSetFileInfo(file);
    ASSERT_TRUE(info) << file.toStdString();
    EXPECT_EQ(info->GetTitle(), QFileInfo(file).completeBaseName());
    EXPECT_FALSE(info->GetDescription().isEmpty());
  }
  // The window reads the folder when it is made.
  form = std::make_unique<TLMSMainForm>();
  EXPECT_TRUE(TemplatesOffered());

  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  IKXFileIndexItem all, compatible;
  BuildQuickSetupIndex(all);
  GetCompatibleIndex(compatible, scope.get());
  // The index sorts by name.
  QStringList sorted = files;
  sorted.sort();
  EXPECT_EQ(Templates(all).join(u'|').toStdString(), sorted.join(u'|').toStdString());
  EXPECT_EQ(Templates(compatible).join(u'|').toStdString(), sorted.join(u'|').toStdString());
  int windows = 0;
  presenter->OnDialog = [&windows](QDialog& dialog) {
    windows += dynamic_cast<TLoadMeasurementTemplateForm*>(&dialog) != nullptr;
    return false;
  };
  AcLoadMeasurementTemplateExecute(*form, true);
  EXPECT_EQ(windows, 1);

  ASSERT_TRUE(LoadSwitchedFile(*form, files[0], QStringLiteral("l"), false))
      << presenter->Messages.join(u'|').toStdString();
  EXPECT_FALSE(ToolbarShown("Generators"));
  EXPECT_FALSE(ToolbarShown("UserPresets"));
  EXPECT_TRUE(ToolbarShown("File"));
  // The next desktop gives the toolbars back; the second template limits the dock instead.
  ASSERT_TRUE(LoadSwitchedFile(*form, files[1], QStringLiteral("l"), false))
      << presenter->Messages.join(u'|').toStdString();
  EXPECT_TRUE(ToolbarShown("Generators"));
  EXPECT_TRUE(ToolbarShown("UserPresets"));
}

}  // namespace
