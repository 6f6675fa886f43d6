/*
 * Drives the J1939 processing object from CAN frames to output values, with scripted callbacks in
 * place of the user's dialogs. Parameters come in by one of three ways: an INI file, the stored
 * "INI " chunk or the chooser over the database. Most checks then compare three things that have
 * to agree: the outputs, the worker's parameter count and the kept INI definitions. TJ1939BlockRig
 * connects a fresh block to the shared frames before a test adds parameters, so the new outputs
 * have data to work on.
 */
#include "buselements/j1939/io_j1939.h"
#include "buselements/j1939/j1939_ini_text.h"
#include "buselements/j1939/j1939_spn_form.h"
#include "buselements/j1939/j1939_spn_frame.h"
#include "buselements/j1939/j1939_spn_model.h"
#include "buselements/j1939/worker_j1939_ex.h"

#include "buselements/filters/tests/can_frame_fixture.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/worker_block_test_helpers.h"
#include "workers/bridges/source2.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// The group lies in bits 8 to 23 of the 29-bit identifier: 0x0CF00400 holds 0xF004 = 61444,
// 0x18FEEE00 holds 0xFEEE = 65262. Values are stored low byte first, so 0x40, 0x1F is 0x1F40 =
// 8000, and 8000 x 0.125 = 1000 rpm. The 0xFF fields of the last frame exceed their Max, as with
// coolant 255 - 40 = 215 against 210, and so give no value.
const std::vector<TTestCANFrame> kJ1939BlockFrames = {
    {0x0CF00400, true, {0, 0, 0, 0x40, 0x1F, 0, 0, 0}},     // engine speed 1000 rpm
    {0x18FEEE00, true, {100, 0, 0x20, 0x4E, 0, 0, 0, 0}},   // coolant 60 °C, oil 20000 x 0.03125 - 273 = 352 °C
    {0x18EAFF00, true, {0xEE, 0xFE, 0x00}},                 // request of 65262 to all
    {0x0CF00400, true, {0, 0, 0, 0x80, 0x3E, 0, 0, 0}},     // 2000 rpm
    {0x18FEEE00, true, {0xFF, 0, 0xFF, 0xFF, 0, 0, 0, 0}},  // not available
};

struct TJ1939BlockRig {
  ComPtr<TIOJ1939> block = MakeForThisTest<TIOJ1939>(nullptr);
  ComPtr<TFeederBlock> feeder = Feeder(CANFramesData(kJ1939BlockFrames));
  TJ1939BlockRig() { EXPECT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done); }

  std::vector<QString> OutputNames() const {
    std::vector<QString> names;
    for (int32_t i = 0; i < block->GetOutputCount(); ++i) names.push_back(block->GetOutputObj(i)->GetName());
    return names;
  }
  // An output without data or without an array counts as empty, so a test can compare lists
  // without a null check.
  std::vector<double> OutputValues(int32_t i) const {
    const TKXDataPtr data = QueryAs<ISource2>(block->GetOutput(i))->GetData();
    return data && data->GetArray() ? Values(data) : std::vector<double>{};
  }
};

// The bytes go out as they stand in the literal. The QFile destructor closes the file before the
// caller goes on, so the returned name can be read at once; it stays valid only as long as the
// folder object lives.
QString WriteIniFile(const QTemporaryDir& folder, const char* text) {
  const QString name = folder.filePath(QStringLiteral("spns.ini"));
  QFile f(name);
  f.open(QIODevice::WriteOnly);
  f.write(text);
  return name;
}

// Three sections are usable and three have to be left out: a name of one part, a name of three
// parts and a field of 80 bits. The group 61444 stands between the two usable sections of 65262,
// which lets a test tell grouping from file order.
const char* const kJ1939BlockIni =
    "[65262.175]\nName=Öltemperatur "
    "✓\nPosition=16\nSize=16\nGain=0.03125\nOffset=-273\nMin=-273\nMax=1734.96875\nUnit=°C\n"
    "[61444]\nName=one part\nSize=8\n"
    "[61444.190.1]\nName=three parts\nSize=8\n"
    "[61444.190]\nName=Engine Speed\nPosition=24\nSize=16\nGain=0.125\nMax=8031.875\nUnit=rpm\n"
    "[65262.110]\nName=Engine Coolant Temperature\nSize=8\nOffset=-40\nMin=-40\nMax=210\nUnit=°C\n"
    "[65262.999]\nName=too wide\nSize=80\n";

TEST(IOJ1939, ImportsAnIniFileAsTheUserPicksItAndGroupsOutputsByGroup) {
  QTemporaryDir folder;
  const QString file = WriteIniFile(folder, kJ1939BlockIni);
  TScopedDialogPresenter presenter;
  // Runs in place of the user once the block opens the file dialog; the return value true accepts
  // it.
  presenter->OnDialog = [&](QDialog& dialog) {
    auto& open = dynamic_cast<QFileDialog&>(dialog);
    EXPECT_EQ(open.nameFilters(), QStringList{QStringLiteral("INI Files (*.ini)")});
    open.selectFile(file);
    return true;
  };
  TJ1939BlockRig rig;
  rig.block->AddSPNsFromINI();
  // Both parameters of 65262 come together, placed by the first of them, while the kept sections
  // checked below stay in file order.
  EXPECT_EQ(rig.OutputNames(),
            (std::vector<QString>{QStringLiteral("Öltemperatur ✓"), QStringLiteral("Engine Coolant Temperature"),
                                  QStringLiteral("Engine Speed")}));
  // Two frames carry 65262 but only one value is expected, since the second one holds 0xFF in
  // these fields.
  EXPECT_EQ(rig.OutputValues(0), (std::vector<double>{352}));
  EXPECT_EQ(rig.OutputValues(1), (std::vector<double>{60}));
  EXPECT_EQ(rig.OutputValues(2), (std::vector<double>{1000, 2000}));
  EXPECT_EQ(rig.block->IniSettings().ReadSections(),
            (QStringList{QStringLiteral("65262.175"), QStringLiteral("61444.190"), QStringLiteral("65262.110")}));
  // Database position 24 of 16 bits: bits 136 to 151 of the record, data bytes 3 and 4.
  EXPECT_EQ(rig.block->IniSettings().ReadInteger(QStringLiteral("61444.190"), QStringLiteral("Position"), 0), 24);
}

TEST(IOJ1939, StoresItsDefinitionsAsUtf8AndRebuildsTheOutputsFromThem) {
  QTemporaryDir folder;
  TMemIniFile ini(WriteIniFile(folder, kJ1939BlockIni));
  TJ1939BlockRig rig;
  rig.block->AddOutputsFromINI(ini);
  QByteArray stored;
  // The callback sees the chunks after storing and before loading, so the raw bytes can be checked
  // apart from the object read back from them.
  const auto loaded = RoundTrip(rig.block.get(), [&](TIFFHelper& h) {
    stored.resize(qsizetype(h.GetSize("INI ")));
    h.Read("INI ", stored.data(), uint32_t(stored.size()));
  });
  EXPECT_TRUE(stored.contains(QStringLiteral("Name=Öltemperatur ✓").toUtf8())) << stored.toStdString();
  EXPECT_TRUE(stored.contains("[61444.190]"));
  ASSERT_EQ(loaded->GetOutputCount(), 3);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(loaded->GetOutputObj(i)->GetName(), rig.block->GetOutputObj(i)->GetName()) << i;
  EXPECT_EQ(loaded->WorkerJ1939Ex()->SPNCount(), 3);
  EXPECT_EQ(loaded->IniSettings().GetText(), rig.block->IniSettings().GetText());
  // Connected to the same frames, the loaded object gives the same signals.
  ASSERT_EQ(loaded->ConnectSource(rig.feeder->Source()), connect_result::Done);
  for (int32_t i = 0; i < 3; ++i) {
    const TKXDataPtr before = QueryAs<ISource2>(rig.block->GetOutput(i))->GetData();
    const TKXDataPtr after = QueryAs<ISource2>(loaded->GetOutput(i))->GetData();
    EXPECT_EQ(Values(after), Values(before)) << i;
    // Equal values alone would not show a shift in position, so the indexes of the base are
    // compared too.
    EXPECT_EQ(Indexes(after->GetBase()), Indexes(before->GetBase())) << i;
    EXPECT_EQ(GetDataUnit(after), GetDataUnit(before)) << i;
  }
}

TEST(IOJ1939, ReadsOlderDefinitionTextInCodePage1252) {
  struct Case {
    QByteArray chunk;
    QString name;
  };
  // The same name in both encodings: 0xD6 and 0x80 are "Ö" and "€" in code page 1252. 0xD6
  // followed by a plain letter is not valid UTF-8, which tells the two texts apart. A hex escape
  // runs on through every hex digit after it; here "l" and the line break end it.
  const Case cases[] = {
      {QByteArray("[65262.175]\nName=\xD6ltemperatur \x80\nSize=8\n"), QStringLiteral("Öltemperatur €")},
      {QStringLiteral("[65262.175]\nName=Öltemperatur €\nSize=8\n").toUtf8(), QStringLiteral("Öltemperatur €")},
  };
  for (const Case& c : cases) {
    // Section 1 between line breaks is the second line, the one with the name.
    EXPECT_EQ(DecodeSPNDefinitionText(c.chunk).section(QLatin1Char('\n'), 1, 1), QStringLiteral("Name=") + c.name);
    const auto fresh = MakeForThisTest<TIOJ1939>(nullptr);
    const auto loaded =
        RoundTrip(fresh.get(), [&](TIFFHelper& h) { h.Write("INI ", c.chunk.constData(), uint32_t(c.chunk.size())); });
    ASSERT_EQ(loaded->GetOutputCount(), 1);
    EXPECT_EQ(loaded->GetOutputObj(0)->GetName(), c.name);
  }
  // A chunk of length 0 has to load as a block without outputs.
  const auto empty =
      RoundTrip(MakeForThisTest<TIOJ1939>(nullptr).get(), [&](TIFFHelper& h) { h.Write("INI ", "", 0); });
  EXPECT_EQ(empty->GetOutputCount(), 0);
}

// Deleting one output through the graph's output action keeps the worker in step; otherwise it
// would produce a signal for an output that no longer exists.
TEST(IOJ1939, DeletingAnOutputRemovesItsParameter) {
  QTemporaryDir folder;
  TJ1939BlockRig rig;
  rig.block->AddOutputsFromINI(TMemIniFile(WriteIniFile(folder, kJ1939BlockIni)));
  ASSERT_EQ(rig.block->GetOutputCount(), 3);
  // Output 1 is the coolant temperature, 65262.110. Worker and definitions must both lose it, and
  // engine speed moves from output 2 to output 1.
  rig.block->GetOutputObj(1)->Delete();
  EXPECT_EQ(rig.block->WorkerJ1939Ex()->SPNCount(), 2);
  EXPECT_FALSE(rig.block->IniSettings().SectionExists(QStringLiteral("65262.110")));
  // The frames are fed anew so that the values below come from the reduced set of parameters.
  rig.feeder->Feed(CANFramesData(kJ1939BlockFrames));
  EXPECT_EQ(rig.OutputValues(0), (std::vector<double>{352}));
  EXPECT_EQ(rig.OutputValues(1), (std::vector<double>{1000, 2000}));

  rig.block->Reset();
  EXPECT_EQ(rig.block->GetOutputCount(), 0);
  EXPECT_EQ(rig.block->WorkerJ1939Ex()->SPNCount(), 0);
  EXPECT_TRUE(rig.block->IniSettings().GetText().isEmpty());
}

TEST(IOJ1939, AddsTheParametersChosenFromTheDatabaseWithTheGroupsSeenOffered) {
  TScopedDialogPresenter presenter;
  std::vector<uint32_t> preferred;
  presenter->OnDialog = [&](QDialog& dialog) {
    auto& form = dynamic_cast<TJ1939SPNForm&>(dialog);
    TJ1939SPNSelectFrame& frame = *form.J1939SPNSelectFrame1;
    preferred = frame.PreferredPGNs();
    form.show();
    // The pairs are checked with 61444 ahead of 59904, yet the outputs are expected with 59904
    // first: the order of checking does not decide the order of outputs.
    for (const TJ1939Pair& pair : {TJ1939Pair{61444, 190}, TJ1939Pair{59904, 2540}, TJ1939Pair{65262, 0}}) {
      const auto& rows = frame.Model->Rows();
      const auto row = std::find_if(rows.begin(), rows.end(), [&](const TJ1939ChooserRow& r) {
        return r.PGN == pair.first && r.SPN == pair.second;
      });
      EXPECT_NE(row, rows.end()) << pair.first << "." << pair.second;
      if (row != rows.end())
        frame.Model->setData(frame.Model->index(int(row - rows.begin()), 0), Qt::Checked, Qt::CheckStateRole);
    }
    form.btOK->click();
    return form.result() == QDialog::Accepted;
  };
  TJ1939BlockRig rig;
  rig.block->AddSPNs();
  // The one request frame 0x18EAFF00 accounts for two entries. Its low group byte 0xFF is a
  // destination address, so the group is offered both as seen, 0xEAFF, and with the address
  // cleared, 0xEA00, the form chosen above as 59904.
  EXPECT_EQ(preferred, (std::vector<uint32_t>{0xEA00, 0xEAFF, 0xF004, 0xFEEE}));
  // The header row (65262, 0) adds nothing: the database has no SPN 0.
  EXPECT_EQ(rig.OutputNames(),
            (std::vector<QString>{QStringLiteral("Parameter Group Number (Request)"), QStringLiteral("Engine Speed")}));
  // The request's data bytes 0xEE, 0xFE, 0x00 read low byte first are 0x00FEEE = 65262.
  EXPECT_EQ(rig.OutputValues(0), (std::vector<double>{65262}));
  EXPECT_EQ(rig.OutputValues(1), (std::vector<double>{1000, 2000}));
  EXPECT_TRUE(presenter->Messages.isEmpty());
}

// Counts of more than 65535 frames are stored in a wider type, which gives no preferred groups.
TEST(IOJ1939, OffersNoGroupsFirstAfterMoreThan65535Frames) {
  for (const size_t frames : {size_t(65535), size_t(65536)}) {
    TScopedDialogPresenter presenter;
    // Starts with a group that neither run expects, so a dialog that did not open would show up as
    // a wrong list instead of passing as an empty one.
    std::vector<uint32_t> preferred{1};
    presenter->OnDialog = [&](QDialog& dialog) {
      preferred = dynamic_cast<TJ1939SPNForm&>(dialog).J1939SPNSelectFrame1->PreferredPGNs();
      return false;
    };
    const auto block = MakeForThisTest<TIOJ1939>(nullptr);
    const auto feeder = Feeder(CANFramesData(std::vector<TTestCANFrame>(frames, {0x18FEEE00, true, {1}})));
    ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
    block->AddSPNs();
    EXPECT_EQ(preferred, frames > 65535 ? std::vector<uint32_t>{} : std::vector<uint32_t>{0xFEEE}) << frames;
  }
}

TEST(IOJ1939, ShowsADatabaseErrorOnceAndChangesNothing) {
  TScopedDialogPresenter presenter;
  presenter->OnDialog = [&](QDialog& dialog) {
    auto& form = dynamic_cast<TJ1939SPNForm&>(dialog);
    TJ1939SPNSelectFrame& frame = *form.J1939SPNSelectFrame1;
    form.show();
    frame.chkOnlyPreferred->setChecked(false);
    // Something has to be chosen before the table goes, or OK would have nothing to look up; which
    // parameter row 1 holds doesn't matter.
    frame.Model->setData(frame.Model->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    frame.SetTemporaryDatabase(true);
    // Tables in SQLite's temp schema belong to this connection alone, so the drop makes later
    // reads fail without touching the program's database file.
    sqlite3_exec(frame.dbJ1939.Handle(), "DROP TABLE temp.J1939_SPNs", nullptr, nullptr, nullptr);
    form.btOK->click();
    return form.result() == QDialog::Accepted;
  };
  TJ1939BlockRig rig;
  rig.block->AddSPNs();
  EXPECT_EQ(presenter->Messages.size(), 1);
  EXPECT_EQ(rig.block->GetOutputCount(), 0);
  EXPECT_EQ(rig.block->WorkerJ1939Ex()->SPNCount(), 0);
}

TEST(IOJ1939, OffersItsActionsAndStoresItsIdentity) {
  const auto block = MakeForThisTest<TIOJ1939>(nullptr);
  EXPECT_EQ(TIOJ1939::kClassGUID, QUuid(QStringLiteral("{C3D734C6-F333-4533-86A5-1336C4757116}")));
  EXPECT_TRUE(block->GetIsOutputCountVariable());
  // The actions are found by their text names, so renaming one gives null here, and the assertion
  // stops the test before the pointer is used.
  for (const char* name : {"Reset", "AddSPNsFromINI", "AddSPNs"}) {
    TKxInterfaceItemObject* item = block->InterfaceItems()->InterfaceItemObjectOf(QLatin1String(name));
    ASSERT_NE(item, nullptr) << name;
    EXPECT_TRUE(item->GetEnabled()) << name;  // the database lies beside the test binary
  }
  EXPECT_FALSE(block->InterfaceItems()->InterfaceItemObjectOf(QStringLiteral("AddSPNs"))->GetGroupable());
}

}  // namespace
