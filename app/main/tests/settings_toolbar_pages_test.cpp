// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument toolbar pages of the settings window applied to the open instruments' docks:
// the instrument layout, the channel layout (channel tabs included) and the toolbar size with
// the quick-setup toolbar. The pages' frames are stand-ins. The Tools menu's toolbar schemes
// reload the same toolbars.
#include "main/tests/instrument_dock_fixture.h"

#include "core/resources/app_folders.h"
#include "core/resources/app_ini.h"
#include "coregui/objects/image_list_groups.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/settings_frame.h"
#include "coregui/uibase/settings_frame_registry.h"
#include "coregui/uibase/settings_frame_values.h"
#include "main/dock_layout_commands.h"
#include "main/settings_command.h"
#include "toolbars/toolbar_layouts.h"

#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TLayoutStandIn : public TSettingsFrame, public TToolbarFrameValues {
 public:
  QString GetCurrentSelection() const override { return selection; }
  QString selection;
};

class TSizeStandIn : public TSettingsFrame, public TToolbarSizeFrameValues {
 public:
  int32_t GetCurrentIconSize() const override { return size; }
  int32_t GetCurrentTextSize() const override { return textSize; }
  bool GetShowQuickSetup() const override { return showQuickSetup; }
  int32_t size = 24, textSize = 100;
  bool showQuickSetup = true;
};

class SettingsToolbarPages : public InstrumentDockTest {
 protected:
  void SetUp() override {
    InstrumentDockTest::SetUp();
    InstallSettingsCommand();
    imageSize = QSize(InstrumentToolbarImageLists().Width(), InstrumentToolbarImageLists().Height());
  }
  void TearDown() override {
    for (const char* name : {"TToolbarFrameInstrument", "TToolbarFrameChannel", "TToolbarSizeInstrumentFrame"})
      UnregisterSettingsFrameClass(QString::fromLatin1(name));
    InstrumentToolbarImageLists().SetSize(imageSize.width(), imageSize.height());
    InstrumentDockTest::TearDown();
  }
  // Applies a frame of the class made as setUp says, as the settings window does.
  template <typename Frame>
  void Apply(const char* frameClass, const std::function<void(Frame&)>& setUp) {
    RegisterSettingsFrameClass(QString::fromLatin1(frameClass), [setUp] {
      auto* frame = new Frame;
      setUp(*frame);
      return frame;
    });
    const std::unique_ptr<TSettingsFrame> frame(CreateSettingsFrame(QString::fromLatin1(frameClass)));
    SettingsFrameApplied(Form(), frame.get());
  }
  void ApplyLayout(const char* frameClass, const QString& layout) {
    Apply<TLayoutStandIn>(frameClass, [layout](TLayoutStandIn& frame) { frame.selection = layout; });
  }

  // Every toolbar of an instrument with the dock it stands in: the instrument's own dock first,
  // then the docks of its channel tabs.
  std::vector<TKxSpTBXToolbar*> Toolbars(int32_t index) {
    std::vector<TKxSpTBXToolbar*> bars;
    for (TKxSpTBXToolbar* bar : Dock().Dock(index)->Toolbars()) bars.push_back(bar);
    if (QTabWidget* tabs = Dock().ChannelTabs(index))
      for (int i = 0; i < tabs->count(); ++i)
        for (TKxSpTBXToolbar* bar : TabDock(tabs, i)->Toolbars()) bars.push_back(bar);
    return bars;
  }
  QSize imageSize;

  static QList<QAction*> Items(TKxSpTBXToolbar* bar) { return bar->Items().Items(); }
  // The instrument's items other than separators, wherever they are: pool or toolbars.
  QSet<QAction*> AllItems(int32_t index) {
    QSet<QAction*> items;
    QList<QAction*> all = Dock().UserItems(index)->Items();
    for (TKxSpTBXToolbar* bar : Toolbars(index)) all += Items(bar);
    for (QAction* item : all)
      if (!IsSeparatorItem(item)) items << item;
    return items;
  }
  static QStringList Names(TKxSpTBXToolbar* bar) {
    QStringList names;
    for (QAction* item : Items(bar)) names << item->objectName();
    return names;
  }
};

TEST_F(SettingsToolbarPages, AChannelLayoutRebuildsEveryChannelToolbarOnTabPagesTooButNoInstrumentToolbar) {
  WriteIni("[AppConfig]\nGeneral.QuickSetup=0\n");
  const ComPtr<IInstrument> small = Docked(2), large = Docked(8);
  std::map<TKxSpTBXToolbar*, QList<QAction*>> instrumentItems;
  std::vector<QSet<QAction*>> allItems;
  for (int32_t i = 0; i < 2; ++i) {
    instrumentItems[ToolbarOfTag(Dock().Dock(i), 0)] = Items(ToolbarOfTag(Dock().Dock(i), 0));
    allItems.push_back(AllItems(i));
  }

  ApplyLayout("TToolbarFrameChannel", "TActionScopeRangeUp,CustomizerUniqueSeparator7,TItemScopeName,Missing");
  int32_t channelBars = 0;
  for (int32_t i = 0; i < 2; ++i)
    for (TKxSpTBXToolbar* bar : Toolbars(i)) {
      if (bar->Tag() == 0) {
        EXPECT_EQ(Items(bar), instrumentItems[bar]) << i;
        continue;
      }
      ++channelBars;
      const QString prefix = QStringLiteral("Ch%1_").arg(bar->Tag() - 1);
      EXPECT_EQ(Names(bar), QStringList({prefix + "TActionScopeRangeUp", prefix + "CustomizerUniqueSeparator7",
                                         prefix + "TItemScopeName"}))
          << i << " " << bar->Tag();
      EXPECT_FALSE(bar->isHidden());
    }
  EXPECT_EQ(channelBars, 10);
  // The instruments' own items moved, none copied or lost.
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(AllItems(i), allItems[size_t(i)]) << i;
  // Items the layout leaves out went back to the pool of their instrument.
  EXPECT_NE(Dock().UserItems(1)->Find("Ch7_TItemScopeLabelRange"), nullptr);
  EXPECT_NE(Dock().UserItems(0)->Find("Ch1_TItemScopeLabelRange"), nullptr);

  // A layout of separators hides the channel toolbars; the tab pages shrink to fit at once.
  ApplyLayout("TToolbarFrameChannel", "CustomizerUniqueSeparator7");
  QTabWidget* tabs = Dock().ChannelTabs(1);
  for (int32_t i = 0; i < 2; ++i)
    for (TKxSpTBXToolbar* bar : Toolbars(i)) {
      EXPECT_EQ(bar->isHidden(), bar->Tag() > 0) << i << " " << bar->Tag();
    }
  for (int i = 0; i < tabs->count(); ++i) EXPECT_EQ(tabs->widget(i)->height(), 4) << i;
  EXPECT_NE(Dock().UserItems(1)->Find("Ch7_TItemScopeName"), nullptr);
}

TEST_F(SettingsToolbarPages, AnInstrumentLayoutRebuildsOnlyTheInstrumentToolbars) {
  WriteIni("[AppConfig]\nGeneral.QuickSetup=0\n");
  const ComPtr<IInstrument> small = Docked(2), large = Docked(7);
  std::map<TKxSpTBXToolbar*, QList<QAction*>> before;
  for (int32_t i = 0; i < 2; ++i)
    for (TKxSpTBXToolbar* bar : Toolbars(i)) before[bar] = Items(bar);

  ApplyLayout("TToolbarFrameInstrument", "TItemScopeBattery,CustomizerUniqueBlankSeparator1,TActionScopeStart");
  for (int32_t i = 0; i < 2; ++i) {
    for (TKxSpTBXToolbar* bar : Toolbars(i)) {
      if (bar->Tag() == 0) continue;
      EXPECT_EQ(Items(bar), before[bar]) << i << " " << bar->Tag();
    }
    TKxSpTBXToolbar* instrumentBar = ToolbarOfTag(Dock().Dock(i), 0);
    EXPECT_EQ(Names(instrumentBar),
              QStringList({"TItemScopeBattery", "CustomizerUniqueBlankSeparator1", "TActionScopeStart"}));
    // The same items, moved: the battery was on the toolbar before, the labels are back in the pool.
    EXPECT_TRUE(before[instrumentBar].contains(instrumentBar->Items().Item(0)));
    EXPECT_EQ(TTBItemContainer::ContainerOf(Dock().UserItems(i)->Find("TItemScopeLabelDataSize")), Dock().UserItems(i));
  }
  ApplyLayout("TToolbarFrameInstrument", "");
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(ToolbarOfTag(Dock().Dock(i), 0)->isHidden()) << i;
    EXPECT_EQ(ToolbarOfTag(Dock().Dock(i), 0)->Items().Count(), 0) << i;
  }
}

TEST_F(SettingsToolbarPages, TheSizePageSizesEveryInstrumentToolbarAndShowsOrHidesQuickSetup) {
  // The load-template command, and so the quick-setup toolbar, needs the templates folder.
  QDir().mkpath(GetAppFolders().MeasurementTemplates());
  WriteIni("");
  // No docked instrument yet: only the image lists change.
  Apply<TSizeStandIn>("TToolbarSizeInstrumentFrame", [](TSizeStandIn& frame) { frame.size = 32; });
  EXPECT_EQ(InstrumentToolbarImageLists().Width(), ScaleImageSize(32));
  const ComPtr<IInstrument> small = Docked(2), large = Docked(7);
  ASSERT_NE(ToolbarOfTag(Dock().Dock(0), -1), nullptr);
  // The icon size leaves the text size alone.
  Apply<TSizeStandIn>("TToolbarSizeInstrumentFrame", [](TSizeStandIn& frame) { frame.textSize = 150; });
  std::vector<double> fonts;
  for (int32_t i = 0; i < 2; ++i)
    for (TKxSpTBXToolbar* bar : Toolbars(i)) fonts.push_back(bar->font().pointSizeF());
  for (const bool show : {false, true}) {
    size_t font = 0;
    Apply<TSizeStandIn>("TToolbarSizeInstrumentFrame", [show](TSizeStandIn& frame) {
      frame.size = 125;
      frame.textSize = 150;
      frame.showQuickSetup = show;
    });
    EXPECT_EQ(InstrumentToolbarImageLists().Width(), ScaleImageSize(125));
    EXPECT_EQ(InstrumentToolbarImageLists().Height(), ScaleImageSize(125));
    for (int32_t i = 0; i < 2; ++i) {
      for (TKxSpTBXToolbar* bar : Toolbars(i)) {
        EXPECT_EQ(bar->font().pointSizeF(), fonts[font++]) << i << " " << bar->Tag();
        EXPECT_EQ(bar->iconSize(), QSize(125, 125)) << i << " " << bar->Tag();
      }
      TKxSpTBXToolbar* quick = ToolbarOfTag(Dock().Dock(i), -1);
      ASSERT_NE(quick, nullptr);
      EXPECT_EQ(!quick->isHidden(), show) << i;
    }
  }
}

// The two sizes of the page go their own ways: the icons keep 24 pixels while the text grows.
TEST_F(SettingsToolbarPages, TheSizePageAppliesIconAndTextSizeSeparately) {
  WriteIni("");
  const ComPtr<IInstrument> scope = Docked(2);
  struct TCase {
    int32_t icons, text;
    double points;
  } cases[] = {{24, 150, 12}, {24, 100, 8}, {32, 25, 2}};
  for (const TCase& c : cases) {
    Apply<TSizeStandIn>("TToolbarSizeInstrumentFrame", [c](TSizeStandIn& frame) {
      frame.size = c.icons;
      frame.textSize = c.text;
    });
    EXPECT_EQ(InstrumentToolbarImageLists().Width(), ScaleImageSize(c.icons)) << c.text;
    for (TKxSpTBXToolbar* bar : Toolbars(0)) {
      EXPECT_EQ(bar->iconSize(), QSize(c.icons, c.icons)) << c.text << " " << bar->Tag();
      EXPECT_EQ(bar->font().pointSizeF(), c.points) << c.text << " " << bar->Tag();
    }
    // Items in the pool, off every toolbar, take the text size too.
    for (QAction* item : Dock().UserItems(0)->Items())
      EXPECT_EQ(item->font().pointSizeF(), c.points) << c.text << " " << qPrintable(item->objectName());
  }
}

TEST_F(SettingsToolbarPages, AToolbarSchemeReloadsInstrumentAndChannelToolbarsAndIsRemembered) {
  WriteIni("[AppConfig]\nGeneral.QuickSetup=0\n");
  RegisterToolbarLayout("Instrument", "Bench", "TActionScopeStart,TItemScopeBattery");
  RegisterToolbarLayout("Channel", "Bench", "TItemScopeName");
  const ComPtr<IInstrument> small = Docked(2), large = Docked(8);
  const std::vector<QSet<QAction*>> allItems{AllItems(0), AllItems(1)};

  ApplyInstrumentToolbarScheme(Form(), "Bench");
  int32_t channelBars = 0;
  for (int32_t i = 0; i < 2; ++i) {
    for (TKxSpTBXToolbar* bar : Toolbars(i)) {
      if (bar->Tag() == 0) {
        EXPECT_EQ(Names(bar), QStringList({"TActionScopeStart", "TItemScopeBattery"})) << i;
      } else if (bar->Tag() > 0) {
        ++channelBars;
        EXPECT_EQ(Names(bar), QStringList({QStringLiteral("Ch%1_TItemScopeName").arg(bar->Tag() - 1)})) << i;
      }
    }
    EXPECT_EQ(AllItems(i), allItems[size_t(i)]) << i;
  }
  EXPECT_EQ(channelBars, 10);
  const TAppIniAccess ini;
  EXPECT_EQ(ReadToolbarsLayoutName(*ini, "Instrument"), "Bench");
  EXPECT_EQ(ReadToolbarsLayoutName(*ini, "Channel"), "Bench");
  RegisterToolbarLayout("Instrument", "Bench", "");
  RegisterToolbarLayout("Channel", "Bench", "");
}

}  // namespace
