// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window shown for another window's request: the page tree from the request's rows,
// the bounds kept in the request's section, and the asking window's apply handler.

#include "services/settingspages/settings_window_presenting.h"

#include "core/resources/mem_ini_file.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/uibase/settings_frame.h"
#include "coregui/uibase/settings_frame_registry.h"
#include "coregui/uibase/settings_window_presenter.h"
#include "services/settingspages/settings_page.h"

#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The captions of a page tree, each indented by its depth.
QStringList Outline(const TSettingsPage& page, int depth = 0) {
  QStringList lines{QString(depth * 2, QLatin1Char(' ')) + page.Caption() + QLatin1Char('|') + page.FrameClass()};
  for (int32_t i = 0; i < page.Count(); ++i) lines << Outline(*page.Child(i), depth + 1);
  return lines;
}

TEST(SettingsWindowPresenting, RequestRowsBecomeThePageTree) {
  struct {
    QList<TSettingsPageRow> rows;
    QStringList outline;
  } const cases[] = {
      {{{0, "Generator", ""}, {1, "Loading", "TLoad"}, {1, "Toolbars", ""}, {2, "Top", "TTop"}, {1, "Sweep", "TSweep"}},
       {"Generator|", "  Loading|TLoad", "  Toolbars|", "    Top|TTop", "  Sweep|TSweep"}},
      // Without a root row the root has no caption; a row two levels below the latest is left out.
      {{{1, "A", "TA"}, {3, "Lost", "TLost"}, {2, "B", "TB"}}, {"|", "  A|TA", "    B|TB"}},
      {{}, {"|"}},
  };
  for (const auto& c : cases) {
    TSettingsWindowRequest request;
    request.pages = c.rows;
    EXPECT_EQ(Outline(*SettingsPageTreeOf(request)), c.outline);
  }
}

class TPresentedStandInFrame : public TSettingsFrame {
 protected:
  void DoLoad(TMemIniFile&) override {}
  void DoSave(TMemIniFile&) override {}
};

TEST(SettingsWindowPresenting, TheInstalledWindowShowsTheRequestAndKeepsItsBounds) {
  RegisterSettingsFrameClass(QStringLiteral("TPresentedStandInFrame"), [] { return new TPresentedStandInFrame; });
  InstallSettingsWindowPresenter();
  TScopedDialogPresenter presenter;
  QStringList shown;
  int applied = 0;
  presenter->OnDialog = [&](QDialog& dialog) {
    auto* window = dynamic_cast<TSettingsWindow*>(&dialog);
    if (!window) return false;
    for (QTreeWidgetItemIterator it(window->PageTree()); *it; ++it) shown << (*it)->text(0);
    window->ShowPage(window->RootPage()->Child(0));
    window->ApplyClick();
    window->move(40, 50);
    return true;
  };
  TMemIniFile ini{QString()};
  TSettingsWindowRequest request;
  request.pages = {{0, "Generator", ""}, {1, "Page", "TPresentedStandInFrame"}, {1, "Other", ""}};
  request.ini = &ini;
  request.boundsSection = QStringLiteral("AWG settings window");
  request.onFrameApply = [&](TSettingsFrame* frame) {
    applied += dynamic_cast<TPresentedStandInFrame*>(frame) ? 1 : 0;
  };
  EXPECT_TRUE(ShowSettingsWindow(request));
  EXPECT_EQ(shown, (QStringList{"Page", "Other"}));
  EXPECT_EQ(applied, 1);
  EXPECT_FALSE(ini.ReadSection(QStringLiteral("AWG settings window")).isEmpty()) << "the window's bounds are kept";
  SetSettingsWindowPresenter(nullptr);
  UnregisterSettingsFrameClass(QStringLiteral("TPresentedStandInFrame"));
}

}  // namespace
