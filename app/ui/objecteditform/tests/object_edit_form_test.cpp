/*
 * Opens real settings windows on small graph objects and checks who gets one, how it is reused,
 * remembered, laid out, rebuilt and destroyed, and how it is stored in a desktop. Tests open a
 * window with ShowObjectEditForm() and fetch it with FindObjectEditForm(), relying on the hooks
 * that the fixture installs. Closing and rebuilding finish through posted events, so a test runs
 * these events before it checks that a widget is gone. The storage tests write chunks to memory,
 * load them again and compare both the open windows and the remembered states.
 */
#include "ui/objecteditform/tests/edit_form_fixture.h"

#include "core/iff/iff_helper.h"
#include "core/resources/tests/forged_chunk_load.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/show_object_edit_form_action.h"
#include "graph/sink_line.h"
#include "signals/processing_class_guids.h"
#include "objectmodel/items/property_object.h"
#include "ui/editrows/button_group_rows.h"
#include "ui/editrows/object_edit_rows.h"
#include "ui/sourcerows/source_edit_row.h"
#include "ui/sourcerows/source_to_graph_edit_row.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include <map>

namespace edit_form_test {
namespace {

// Counts visible windows only, so a closed one that still waits for its deletion is left out.
int OpenForms() {
  int count = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (dynamic_cast<TKxObjectEditForm*>(w) && w->isVisible()) ++count;
  return count;
}

using ObjectEditForm = EditFormTest;

TEST_F(ObjectEditForm, OnlyProcessingObjectsTracesAndSourcesGetOne) {
  // Kept in a variable because two cases need it: the block itself and its output, which is
  // refused along with its block.
  const auto emi = RegisteredBlock(class_guids::IOEMI, scOwnSettingsWindow);
  const auto line = made(ComPtr<TSinkLine>(NewObject<TSinkLine>(nullptr)));
  struct Case {
    const char* name;
    IInterface* object;
    bool expected;
  };
  // The table keeps raw pointers although most of the ComPtrs are temporaries, so it relies on
  // `made` holding the objects until TearDown().
  const Case cases[] = {
      {"plain sink", Sink()->OwnUnknown(), false},
      {"processing object", Block()->OwnUnknown(), true},
      {"source", Source()->OwnUnknown(), true},
      {"trace", line->OwnUnknown(), true},
      {"EMI object", emi->OwnUnknown(), false},
      {"output of an EMI object", emi->GetOutput(0).get(), false},
      {"J1939 object", RegisteredBlock(class_guids::IOJ1939, scOwnSettingsWindow)->OwnUnknown(), false},
      {"a block of a class registered with neither",
       ClassBlock(QUuid(0x1234, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1))->OwnUnknown(), true},
      {"nothing", nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ObjectHasEditForm(c.object), c.expected) << c.name;
  // Showing an object that gets no window is allowed and does nothing.
  ShowObjectEditForm(Sink()->OwnUnknown());
  EXPECT_EQ(OpenForms(), 0);
}

TEST_F(ObjectEditForm, ShowingAgainBringsTheOpenFormForwardAndMakesNoSecond) {
  const auto block = Block();
  ShowObjectEditForm(block->OwnUnknown());
  TKxObjectEditForm* form = FindObjectEditForm(block->OwnUnknown());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->AlwaysOnTop());
  // Asks through another interface of the same block: windows are matched by object identity, not
  // by the pointer passed in.
  ShowObjectEditForm(QueryAs<IMIMO>(block).get());
  EXPECT_EQ(FindObjectEditForm(block->OwnUnknown()), form);
  EXPECT_EQ(OpenForms(), 1);
}

TEST_F(ObjectEditForm, ClosingAndReopeningRestoresPlaceAndSwitches) {
  // With the mode on, the advanced box would start checked and the setChecked(true) below would
  // change nothing.
  SetAdvancedMode(false);
  const auto math = MathBlock();
  ShowObjectEditForm(math->OwnUnknown());
  TKxObjectEditForm* form = FindObjectEditForm(math->OwnUnknown());
  ASSERT_NE(form, nullptr);
  form->setGeometry(120, 140, 480, form->height());
  form->chkAdvanced->setChecked(true);
  form->chkAlwaysOnTop->setChecked(false);
  // Read back from the window, since it may have adjusted the geometry that was asked for.
  const QRect closedAt = form->geometry();
  CloseObjectEditForm(math->OwnUnknown());
  // Carries out the deletion that closing leaves pending, so the window opened next is a new one
  // and must take its place and switches from the remembered state.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FindObjectEditForm(math->OwnUnknown()), nullptr);
  TObjectEditFormState state;
  ASSERT_TRUE(TryGetObjectEditFormState(math->OwnUnknown(), state));
  EXPECT_EQ(state.Location.Left, closedAt.left());
  EXPECT_TRUE(state.Advanced);
  EXPECT_FALSE(state.AlwaysOnTop);

  ShowObjectEditForm(math->OwnUnknown());
  form = FindObjectEditForm(math->OwnUnknown());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->geometry().topLeft(), closedAt.topLeft());
  EXPECT_EQ(form->width(), closedAt.width());
  EXPECT_TRUE(form->chkAdvanced->isChecked());
  EXPECT_FALSE(form->chkAlwaysOnTop->isChecked());
  EXPECT_FALSE(form->AlwaysOnTop());
}

TEST_F(ObjectEditForm, TheAdvancedBoxFollowsTheAdvancedMode) {
  const auto math = MathBlock();
  SetAdvancedMode(true);
  ShowObjectEditForm(math->OwnUnknown());
  TKxObjectEditForm* form = FindObjectEditForm(math->OwnUnknown());
  ASSERT_NE(form, nullptr);
  // With the mode on, the box is checked but hidden, and the always-on-top box moves into its
  // place. isHidden() reports the widget's own state, whether or not its parent is shown.
  EXPECT_TRUE(form->chkAdvanced->isHidden());
  EXPECT_TRUE(form->chkAdvanced->isChecked());
  EXPECT_FALSE(form->chkAlwaysOnTop->isHidden());
  EXPECT_EQ(form->chkAlwaysOnTop->pos(), form->chkAdvanced->pos());
  CloseObjectEditForm(math->OwnUnknown());

  SetAdvancedMode(false);
  ASSERT_FALSE(AdvancedModeSetting());
  // A new block is needed here: closing the window of `math` has remembered its switches, and
  // those would be used in place of the setting.
  const auto other = MathBlock();
  ShowObjectEditForm(other->OwnUnknown());
  form = FindObjectEditForm(other->OwnUnknown());
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->chkAdvanced->isHidden());
  EXPECT_FALSE(form->chkAdvanced->isChecked());
  EXPECT_TRUE(form->chkAlwaysOnTop->isHidden());
  // Without the advanced mode, the always-on-top box appears only once this box is checked.
  form->chkAdvanced->setChecked(true);
  EXPECT_FALSE(form->chkAlwaysOnTop->isHidden());
}

TEST_F(ObjectEditForm, OneOutputGetsASourceToGraphRowTwoOutputsAndDecodersNone) {
  struct Case {
    const char* name;
    QUuid guid;
    TSignalCapabilities capabilities;
    int outputs;
    int rows;
  };
  // A null guid stands for a plain block that is not registered. The decoders have one output like
  // the first case, so it is their capability that removes the row; the last case shows that
  // registration alone does not.
  const Case cases[] = {
      {"one output", QUuid(), 0, 1, 1},
      {"two outputs", QUuid(), 0, 2, 0},
      {"UART decoder", class_guids::IOSerialAnalyzer, scOutputInOwnWindows, 1, 0},
      {"CAN decoder", class_guids::IOCANDecoder, scOutputInOwnWindows, 1, 0},
      {"a registered block of one output", class_guids::IOFilterIIR, 0, 1, 1},
  };
  for (const Case& c : cases) {
    // Both branches are converted to ComPtr<TBlock> because the conditional operator needs a
    // common type.
    const auto block = c.guid.isNull() ? ComPtr<TBlock>(Block(c.outputs))
                                       : ComPtr<TBlock>(RegisteredBlock(c.guid, c.capabilities, c.outputs));
    ShowObjectEditForm(block->OwnUnknown());
    TKxObjectEditForm* form = FindObjectEditForm(block->OwnUnknown());
    ASSERT_NE(form, nullptr) << c.name;
    EXPECT_EQ(RowsOf<TSourceToGraphEditRowFrame>(form), c.rows) << c.name;
    // The source row is there in every case; the output side does not affect it.
    EXPECT_EQ(RowsOf<TSourceEditRowFrame>(form), 1) << c.name;
  }
}

TEST_F(ObjectEditForm, TheFormIsAsWideAsItsWidestLabelAndItsWidestButtonsNeed) {
  const auto block = MathBlock();
  // The attributes are set on the item before the window opens, because its rows are built from
  // them.
  auto* gain = dynamic_cast<TKxPropertyObject*>(block->InterfaceItems()->InterfaceItemObjectOf(QStringLiteral("Gain")));
  ASSERT_NE(gain, nullptr);
  const QList<double> presets{1, 2, 3};
  gain->AddAttributeAllowedSet(presets);
  // Aliases pair with the presets by position: 1 shows the long first text, 3 shows "Third". The
  // long text is what makes the buttons demand width.
  gain->AddAttributeValueAliases(presets, QStringList{QStringLiteral("As the first of the sources"),
                                                      QStringLiteral("Defined by the user"), QStringLiteral("Third")});
  gain->AddAttributeControlId(cidButtonGroup);
  ShowObjectEditForm(block->OwnUnknown());
  TKxObjectEditForm* form = FindObjectEditForm(block->OwnUnknown());
  ASSERT_NE(form, nullptr);
  // Lets pending layout work finish; widths read earlier might not be final.
  QCoreApplication::processEvents();
  auto* row = FirstRowOf<TKxPropertyEditRowFrameButtonGroup>(form);
  ASSERT_NE(row, nullptr);
  const QList<QToolButton*> buttons = row->findChildren<QToolButton*>();
  ASSERT_GE(buttons.size(), 3);
  // A button narrower than its text would cut it off.
  for (QToolButton* button : buttons)
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text())) << button->text().toStdString();
  EXPECT_GE(form->Rows()->width(), form->Rows()->minimumWidth());
  EXPECT_GE(form->minimumWidth(), ScaleForDpi(375));
  // Narrowing the window stops at what the rows need.
  form->resize(100, form->height());
  QCoreApplication::processEvents();
  EXPECT_GE(form->Rows()->width(), form->Rows()->minimumWidth());
}

TEST_F(ObjectEditForm, RenamingUpdatesTheCaptionAndANewItemSetRebuildsAfterTheEvent) {
  const auto block = Block();
  ShowObjectEditForm(block->OwnUnknown());
  TKxObjectEditForm* form = FindObjectEditForm(block->OwnUnknown());
  ASSERT_NE(form, nullptr);
  block->SetAlias(QStringLiteral("Filtered"));
  // The caption is updated inside this call, so no events need to run before the check.
  block->Changed(change::General);
  EXPECT_EQ(form->windowTitle(), "Filtered");
  QWidget* firstRow = FirstRowOf<TSourceEditRowFrame>(form);
  ASSERT_NE(firstRow, nullptr);
  // Becomes null when the row is destroyed, which tells a rebuilt row from one that was kept.
  QPointer<QWidget> guard(firstRow);
  block->Changed(change::WrappedObject);
  EXPECT_FALSE(guard.isNull());  // not inside the change event
  // The rebuild is queued, so the old row goes only when posted events run.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(guard.isNull());
  // One row again: the rebuild replaces the old row and does not add to it.
  EXPECT_EQ(RowsOf<TSourceEditRowFrame>(form), 1);
}

TEST_F(ObjectEditForm, TheFormGoesWithItsObject) {
  auto block = Block();
  ShowObjectEditForm(block->OwnUnknown());
  QPointer<TKxObjectEditForm> form = FindObjectEditForm(block->OwnUnknown());
  ASSERT_FALSE(form.isNull());
  // Hiding is what ends the window. `block` still holds a reference, so the object itself lives on
  // and can be used for the lookup below.
  block->Hide();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(FindObjectEditForm(block->OwnUnknown()), nullptr);
}

TEST_F(ObjectEditForm, TheShowActionOpensTheFormOfItsObject) {
  const auto block = Block();
  ComPtr<TKxActionExternalShowObjectEditForm> action(
      NewObject<TKxActionExternalShowObjectEditForm>(QueryAs<IKXObject>(block).get()));
  EXPECT_EQ(action->GetItemName(), "ShowObjectEditForm");
  EXPECT_EQ(action->GetCategory(), 10000);
  // Run through the general action interface, the action must end up in the same installed window
  // code as ShowObjectEditForm().
  QueryAs<IKxAction>(action.get())->Execute();
  EXPECT_NE(FindObjectEditForm(block->OwnUnknown()), nullptr);
}

TEST_F(ObjectEditForm, ADesktopStoresOpenFormsFirstThenRememberedPlaces) {
  // The first three get the keys "1" to "3" in this order. `unnamed` has no key, so its open
  // window cannot be stored.
  const auto first = Block(), second = Block(), third = Block(), unnamed = Block();
  TTestKeyMapper mapper;
  for (const auto& b : {first, second, third}) mapper.Name(b->OwnUnknown());
  // Opened first but closed again, so its entry comes last: open windows are written before
  // remembered places.
  ShowObjectEditForm(third->OwnUnknown());
  FindObjectEditForm(third->OwnUnknown())->setGeometry(30, 40, 400, 200);
  CloseObjectEditForm(third->OwnUnknown());
  ShowObjectEditForm(first->OwnUnknown());
  ShowObjectEditForm(second->OwnUnknown());
  ShowObjectEditForm(unnamed->OwnUnknown());
  FindObjectEditForm(first->OwnUnknown())->setGeometry(60, 70, 420, 210);

  MemoryChunks file;
  SaveObjectEditForms(file.iff.get(), file.Root(), &mapper);
  const QList<PChunkItem> entries = file.Entries("OEFS", "OEF ");
  // Three windows are open and one place is remembered, but the window without a key is left out.
  ASSERT_EQ(entries.size(), 3);
  const QByteArray expectedKeys[] = {"1", "2", "3"};
  const bool expectedVisible[] = {true, true, false};
  for (int i = 0; i < 3; ++i) {
    TIFFHelper h(file.iff.get(), entries[i]);
    EXPECT_EQ(h.ReadAnsiString("OBJK", {}), expectedKeys[i]) << i;
    // The default passed in is the opposite of the expected value, so a missing chunk fails the
    // check instead of passing by chance.
    EXPECT_EQ(h.ReadLongBool("VSBL", !expectedVisible[i]), expectedVisible[i]) << i;
    // RECT holds four 32-bit numbers, 4 * 4 = 16 bytes, and SPPI one 16-bit word.
    EXPECT_EQ(h.GetSize("RECT"), 16u);
    EXPECT_EQ(h.GetSize("SPPI"), 2u);
    // Written in the order OBJK, RECT, SPPI, ADVN, VSBL, ATOP.
    const TFourChars order[] = {"OBJK", "RECT", "SPPI", "ADVN", "VSBL", "ATOP"};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(file.iff->GetChunk(entries[i], c)->sID, order[c]) << i;
  }

  // Every window is closed and deleted first, so the ones counted after loading were opened by the
  // load.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = dynamic_cast<TKxObjectEditForm*>(w)) form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(OpenForms(), 0);
  LoadObjectEditForms(file.iff.get(), file.Root(), &mapper);
  // The third entry was stored as not visible, so it restores a remembered place and opens no
  // window.
  EXPECT_EQ(OpenForms(), 2);
  EXPECT_NE(FindObjectEditForm(first->OwnUnknown()), nullptr);
  EXPECT_NE(FindObjectEditForm(second->OwnUnknown()), nullptr);
  EXPECT_EQ(FindObjectEditForm(third->OwnUnknown()), nullptr);
  EXPECT_EQ(FindObjectEditForm(first->OwnUnknown())->geometry().topLeft(), QPoint(60, 70));
}

TEST_F(ObjectEditForm, StoredPlacesScaleToTheScreenAndDamagedEntriesTakeDefaults) {
  // The expected rectangles hold for this screen resolution only.
  ASSERT_EQ(ScreenPixelsPerInch(), 96);
  const auto block = Block(), other = Block();
  TTestKeyMapper mapper;
  mapper.Name(block->OwnUnknown());
  mapper.Name(other->OwnUnknown());
  struct Case {
    const char* name;
    std::vector<int32_t> rect;  // fewer than four numbers: a short chunk
    int ppi;                    // -1: no "SPPI"
    TRect expected;
  };
  // A stored place is multiplied by 96 and divided by its SPPI: at 144, 150 becomes 100 and 750
  // becomes 500. A missing or zero SPPI leaves the numbers unscaled, and a RECT that is too short
  // gives an empty rectangle.
  const Case cases[] = {
      {"144 dpi", {150, 300, 750, 600}, 144, {100, 200, 500, 400}},
      {"no SPPI", {150, 300, 750, 600}, -1, {150, 300, 750, 600}},
      {"SPPI 0", {150, 300, 750, 600}, 0, {150, 300, 750, 600}},
      {"short RECT", {150, 300}, 96, {}},
  };
  for (const Case& c : cases) {
    MemoryChunks file;
    const PChunkItem oefs = file.iff->AddStdChunkIn(file.Root(), iffid::RIFF, "OEFS");
    // An entry whose key no object answers is skipped.
    TIFFHelper(file.iff.get(), file.iff->AddStdChunkIn(oefs, iffid::RIFF, "OEF ")).WriteAnsiString("OBJK", "unknown");
    TIFFHelper h(file.iff.get(), file.iff->AddStdChunkIn(oefs, iffid::RIFF, "OEF "));
    h.WriteAnsiString("OBJK", "1");
    h.Write("RECT", c.rect.data(), uint32_t(c.rect.size() * sizeof(int32_t)));
    if (c.ppi >= 0) h.WriteWord("SPPI", uint16_t(c.ppi));
    // Block and mapper are shared by the cases, so each load also has to replace the state that
    // the case before it left.
    LoadObjectEditForms(file.iff.get(), file.Root(), &mapper);
    TObjectEditFormState state;
    ASSERT_TRUE(TryGetObjectEditFormState(block->OwnUnknown(), state)) << c.name;
    EXPECT_EQ(state.Location, c.expected) << c.name;
    // The entry has no ADVN, ATOP or VSBL, so the defaults apply: not advanced, always on top, and
    // no window opened.
    EXPECT_FALSE(state.Advanced) << c.name;
    EXPECT_TRUE(state.AlwaysOnTop) << c.name;
    EXPECT_EQ(FindObjectEditForm(block->OwnUnknown()), nullptr) << c.name;
    // This object has the key "2", but the file holds no entry for it, so nothing may be
    // remembered.
    EXPECT_FALSE(TryGetObjectEditFormState(other->OwnUnknown(), state)) << c.name;
  }
}

// An entry whose key states almost 2 GiB reads no more than it holds: no object has that key,
// and the entries behind it load.
TEST_F(ObjectEditForm, AForgedKeySizeReadsNoMoreThanTheFileHolds) {
  const auto block = Block(), other = Block();
  TTestKeyMapper mapper;
  mapper.Name(block->OwnUnknown());
  mapper.Name(other->OwnUnknown());
  MemoryChunks file;
  const PChunkItem oefs = file.iff->AddStdChunkIn(file.Root(), iffid::RIFF, "OEFS");
  for (const char* key : {"1", "2"}) {
    TIFFHelper h(file.iff.get(), file.iff->AddStdChunkIn(oefs, iffid::RIFF, "OEF "));
    h.WriteAnsiString("OBJK", key);
    // False differs from the default of true, so finding it later proves that the entry was read.
    h.WriteLongBool("ATOP", false);
  }
  EXPECT_TRUE(forged::LoadsWithinTheFile(file.memory.Data(), "OBJK", [&](TIFFStream* iff) {
    // Loads from the stream passed in, which carries the altered size, and not from file.iff.
    LoadObjectEditForms(iff, iff->Root(), &mapper);
    TObjectEditFormState state;
    // The order matters: `state` is filled by the second lookup before its AlwaysOnTop is read.
    return !TryGetObjectEditFormState(block->OwnUnknown(), state) &&
           TryGetObjectEditFormState(other->OwnUnknown(), state) && !state.AlwaysOnTop;
  }));
}

}  // namespace
}  // namespace edit_form_test
