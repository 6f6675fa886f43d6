// SPDX-License-Identifier: GPL-3.0-or-later
// The generator's loading page: its four keys loaded with their defaults and exact texts, saved
// as stored texts, and the init file chosen as a chunk of a file.

#include "instrumentmanager/devices/device_loading_frame.h"

#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "core/resources/mem_ini_file.h"
#include "coregui/iff/iff_open_dialog.h"
#include "coregui/iff/iff_tree.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every case gets a fresh ini file and frame, so no state carries over. The text is matched
// exactly: "KeepState" differs in case and "loadstate " has a trailing space, so both end at
// dlsNever, as the empty text does.
TEST(GeneratorLoadingFrame, LoadsTheKeysOfItsSectionWithTheirDefaultsAndExactTexts) {
  struct Case {
    const char* startAfterLoad;  // null: key missing
    int checked;
  };
  // A null text leaves the key unwritten. That differs from an empty one: the missing key takes
  // the default dlsLoadState, a present but unmatched text gives dlsNever.
  for (const Case& c : {Case{nullptr, dlsLoadState}, Case{"always", dlsAlways}, Case{"keepstate", dlsKeepState},
                        Case{"KeepState", dlsNever}, Case{"loadstate ", dlsNever}, Case{"", dlsNever}}) {
    SCOPED_TRACE(c.startAfterLoad ? c.startAfterLoad : "missing");
    TMemIniFile ini(QString{});
    if (c.startAfterLoad) ini.WriteString("Generator", "Start after load", c.startAfterLoad);
    // The same key name in another section must have no effect, so chkInitWithFile is expected to
    // stay unchecked below.
    ini.WriteString("Instrument", "Init with file", "1");
    TGeneratorLoadingFrame frame;
    frame.Load(&ini);
    EXPECT_EQ(frame.StartAfterLoadingButtons->checkedId(), c.checked);
    EXPECT_FALSE(frame.chkStartOpen->isChecked());
    EXPECT_FALSE(frame.chkInitWithFile->isChecked());
    EXPECT_EQ(frame.HelpContext(), 893);
  }
}

// A round trip: the stored texts are checked one by one, then a second frame loads the same ini
// file and must show the same choice.
TEST(GeneratorLoadingFrame, SavesTheControlsAsTheStoredTexts) {
  TMemIniFile ini(QString{});
  TGeneratorLoadingFrame frame;
  frame.Load(&ini);
  frame.chkInitWithFile->setChecked(true);
  frame.edtInitFile->setText("/data/gen.kxs?RIFF.AWG 0");
  frame.chkStartOpen->setChecked(true);
  frame.StartAfterLoadingButtons->button(dlsKeepState)->setChecked(true);
  frame.Save(&ini);
  EXPECT_TRUE(ini.ReadBool("Generator", "Init with file", false));
  EXPECT_EQ(ini.ReadString("Generator", "Init file", ""), "/data/gen.kxs?RIFF.AWG 0");
  EXPECT_TRUE(ini.ReadBool("Generator", "Start after opening", false));
  EXPECT_EQ(ini.ReadString("Generator", "Start after load", ""), "keepstate");
  TGeneratorLoadingFrame again;
  again.Load(&ini);
  EXPECT_EQ(again.StartAfterLoadingButtons->checkedId(), dlsKeepState);
  EXPECT_EQ(again.edtInitFile->text(), "/data/gen.kxs?RIFF.AWG 0");
}

TEST(GeneratorLoadingFrame, AChosenChunkGivesTheFileNameAQuestionMarkAndItsPath) {
  QTemporaryDir dir;
  const QString fileName = dir.filePath("gen.kxs");
  {
    TMemoryStream mem;
    {
      // The inner block releases the IFF stream before the memory is saved, so the file gets the
      // bytes as they stand after that release.
      ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&mem, false, true));
      iff->AddStdChunkIn(iff->Root(), iffid::RIFF, TFourChars("AWG "));
    }
    mem.SaveToFile(fileName);
  }
  TGeneratorLoadingFrame frame;
  bool selectionFiltered = false;
  QString expectedPath;
  // Takes the place of the user in the dialog; returning true accepts the choice. The expected
  // path is read here, while the dialog and its IFF stream still exist.
  frame.OnExecuteOpenDialog = [&](TIFFOpenDialog& dialog) {
    const TChunkIDArray& filters = dialog.IFFTree()->SelectionFilters();
    selectionFiltered = std::find(filters.begin(), filters.end(), TFourChars("AWG ")) != filters.end();
    dialog.selectFile(fileName);
    dialog.DoSelectionChange();
    if (!dialog.CanClose() || dialog.ChosenNodes.isEmpty()) return false;
    expectedPath = dialog.IFF()->GetPath(dialog.ChosenNodes.front()->Chunk);
    return true;
  };
  frame.btSelectFolderClick();
  EXPECT_TRUE(selectionFiltered);
  // Stays empty if the handler gave up early, in which case the text comparison below would mean
  // nothing.
  ASSERT_FALSE(expectedPath.isEmpty());
  EXPECT_EQ(frame.edtInitFile->text(), fileName + u'?' + expectedPath);
  EXPECT_TRUE(frame.Modified());
}

}  // namespace
