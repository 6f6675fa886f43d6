/*
 * Checks that window bounds survive a round trip through an INI file and that missing, reversed or
 * huge values still give an ordered rectangle. It also covers how byte arrays are written as text.
 */
#include "coregui/uibase/form_placement.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "core/resources/mem_ini_file.h"
#include "objectmodel/routines/desktop_routines.h"

namespace {

struct FormPlacement : testing::Test {
  QTemporaryDir folder;
  // Built from the folder's path, so folder must be declared first; it is also removed last.
  TMemIniFile ini{folder.filePath("bounds.ini")};
};

TEST_F(FormPlacement, BoundsReadOverTheDefaultsWithOrderedCornersOnTheDesktop) {
  const TRect desktop = DesktopArea();
  const TRect inside{desktop.Left + 10, desktop.Top + 20, desktop.Left + 110, desktop.Top + 220};
  // Nothing has been written yet, so the defaults come back unchanged.
  EXPECT_EQ(IniReadBounds(ini, "W", inside), inside);
  EXPECT_EQ(IniReadBounds(ini, "W", TRect{-5000, -5000, -4900, -4900}), RectOnDesktop({-5000, -5000, -4900, -4900}));
  ini.WriteInteger("W", "Width", -100);  // a negative width turns the corners round
  EXPECT_EQ(IniReadBounds(ini, "W", inside),
            RectOnDesktop({inside.Left - 100, inside.Top, inside.Left, inside.Bottom}));
  ini.WriteInteger("W", "Left", INT32_MAX);
  // Left plus Width would exceed 32 bits here. Only the order of the corners is checked, not the
  // exact place.
  ini.WriteInteger("W", "Width", INT32_MAX);  // edited values must not overflow
  const TRect far = IniReadBounds(ini, "W", inside);
  EXPECT_LE(far.Left, far.Right);
}

TEST_F(FormPlacement, WritesAndReadsTheFormsBoundsAndBytes) {
  QWidget form;
  const TRect desktop = DesktopArea();
  form.setGeometry(desktop.Left + 30, desktop.Top + 40, 200, 100);
  WriteFormPlacement(ini, "Form", &form);
  EXPECT_EQ(ini.ReadInteger("Form", "Width", 0), 200);
  EXPECT_EQ(ini.ReadInteger("Form", "Left", 0), desktop.Left + 30);
  QWidget other;
  // Starts with different bounds, so that equality below can only come from the read.
  other.setGeometry(desktop.Left, desktop.Top, 50, 50);
  IniReadFormBounds(ini, "Form", &other);
  EXPECT_EQ(other.geometry(), form.geometry());

  ini.WriteBytes("B", "k", QByteArray("\x01\x02\xFF", 3));
  EXPECT_EQ(ini.ReadString("B", "k", ""), "1;2;255");
  // An empty array is stored as an empty value, not left out: reading gives "" and not the default
  // "x".
  ini.WriteBytes("B", "none", {});
  EXPECT_EQ(ini.ReadString("B", "none", "x"), "");
}

}  // namespace
