/*
 * Follows one J1939 field from the raw CAN frame to a physical value, first in the worker alone
 * and then in the block around it. The worker tests set the field and group directly and check
 * which frames count and which groups are collected. The block tests bring the same settings in
 * through ApplySPNSelection(), a stored "FIEX" chunk or the scripted chooser, and read the result
 * at output 0. The last test reaches the extractor through the element value extractor that wraps
 * it.
 */
#include "buselements/j1939/io_j1939_value_extractor.h"
#include "buselements/j1939/j1939_spn_form.h"
#include "buselements/j1939/j1939_spn_frame.h"
#include "buselements/j1939/j1939_spn_model.h"
#include "buselements/j1939/worker_j1939_value_extractor.h"

#include "buselements/extractors/element_value_extractor.h"
#include "buselements/extractors/value_extractor_classes.h"
#include "buselements/extractors/value_extractor_objects.h"
#include "buselements/filters/tests/can_frame_fixture.h"
#include "signals/signal_registry.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/worker_block_test_helpers.h"
#include "workers/bridges/source2.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtEndian>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Builds a field from position and size in bits, with the data type derived from the size, as for
// 12 bits, which give vtUInt16. The size passes through uint8_t for that, so it has to stay below
// 256. The unit is left empty for callers to set.
TFieldInfo DataField(int position, int size, double gain = 1, double offset = 0, double min = 0, double max = 0) {
  TFieldInfo f;
  f.wOffset = uint16_t(position);
  f.wSize = uint16_t(size);
  f.DataType = UnsignedTypeForBits(uint8_t(size));
  f.dGain = gain;
  f.dOffset = offset;
  f.dMin = min;
  f.dMax = max;
  return f;
}

std::vector<double> ExtractedValues(const TKXDataPtr& data) {
  return data && data->GetArray() ? Values(data) : std::vector<double>{};
}

TEST(WorkerJ1939ValueExtractor, ReadsTheFieldOfTheGroupsFramesAndCollectsTheGroupsSeen) {
  struct Case {
    const char* name;
    uint32_t pgn;
    std::vector<TTestCANFrame> frames;
    std::vector<double> values;
    std::vector<uint32_t> collected;
  };
  // With the field in data bytes 1 and 2, 0x34, 0x12 gives 0x1234. An 11-bit identifier carries no
  // group, so nothing is collected from it, whereas a frame that is too short or out of range
  // still counts as a group seen. 0xEA00 takes frames to any destination, here 0xFF and 0x21,
  // while 0xEAFF takes just the frame with that address. Collected groups keep the address and
  // come sorted: 0xEA21 before 0xEAFF, though it arrived second.
  const Case cases[] = {
      {"extended", 65265, {{0x18FEF100, true, {0x00, 0x34, 0x12, 0, 0, 0, 0, 0}}}, {0x1234}, {0xFEF1}},
      {"standard", 65265, {{0x18FEF100 & 0x7FF, false, {0x00, 0x34, 0x12}}}, {}, {}},
      {"another group", 65266, {{0x18FEF100, true, {0x00, 0x34, 0x12}}}, {}, {0xFEF1}},
      {"outside the raw range", 65265, {{0x18FEF100, true, {0x00, 0xFF, 0xFF}}}, {}, {0xFEF1}},
      {"short frame", 65265, {{0x18FEF100, true, {0x00, 0x34}}}, {}, {0xFEF1}},
      {"addressed group",
       0xEA00,
       {{0x18EAFF00, true, {0x00, 0xEE, 0xFE}}, {0x18EA2100, true, {0x00, 0x01, 0x02}}},
       {0xFEEE, 0x0201},
       {0xEA21, 0xEAFF}},
      {"addressed as it stands",
       0xEAFF,
       {{0x18EAFF00, true, {0x00, 0xEE, 0xFE}}, {0x18EA2100, true, {0x00, 1, 2}}},
       {0xFEEE},
       {0xEA21, 0xEAFF}},
  };
  for (const Case& c : cases) {
    const auto worker = NewData<TWorkerJ1939ValueExtractor>();
    // Bits 8 to 23 with a limit of 65534, one below the largest 16-bit number, so that 0xFFFF
    // falls out of range. The frame needs at least three data bytes.
    worker->SetFieldInfo(DataField(8, 16, 1, 0, 0, 65534));
    worker->SetPGN(c.pgn);
    EXPECT_EQ(ExtractedValues(worker->Process(CANFramesData(c.frames))), c.values) << c.name;
    EXPECT_EQ(worker->CollectedPGNs(), c.collected) << c.name;
  }
}

TEST(WorkerJ1939ValueExtractor, CollectsGroupsThroughAStreamAndAnewOutsideOne) {
  const auto worker = NewData<TWorkerJ1939ValueExtractor>();
  worker->SetFieldInfo(DataField(0, 8, 1, 0, 0, 250));
  // These two calls are parts of one stream, the second marked by kDataContinuation, so their
  // groups add up. The list is sorted: 0xFEEE stands first though 0xFEF1 came first.
  worker->Process(CANFramesData({{0x18FEF100, true, {1}}}, 0));
  worker->Process(CANFramesData({{0x18FEEE00, true, {1}}}, kDataContinuation));
  EXPECT_EQ(worker->CollectedPGNs(), (std::vector<uint32_t>{0xFEEE, 0xFEF1}));
  // Data without the continuation flag starts the list over, which leaves only its own group.
  worker->Process(CANFramesData({{0x0CF00400, true, {1}}}));
  EXPECT_EQ(worker->CollectedPGNs(), (std::vector<uint32_t>{0xF004}));
}

// Spells out the expected chunk by hand: two 32-bit integers, then four doubles at bytes 8, 16, 24
// and 32, which makes 40 bytes. Everything is little-endian whatever the host. Neither the data
// type nor the unit is part of it.
QByteArray StoredFieldChunk(const TFieldInfo& f) {
  QByteArray bytes(40, '\0');
  qToLittleEndian<uint32_t>(f.wOffset, bytes.data());
  qToLittleEndian<uint32_t>(f.wSize, bytes.data() + 4);
  const double floats[] = {f.dGain, f.dOffset, f.dMin, f.dMax};
  for (int i = 0; i < 4; ++i) qToLittleEndian<double>(floats[i], bytes.data() + 8 + 8 * i);
  return bytes;
}

TEST(IOJ1939ValueExtractor, StoresTheFieldInItsChunkAndDerivesTheTypeFromTheSize) {
  const auto block = MakeForThisTest<TIOJ1939ValueExtractor>(nullptr);
  // The size of 12 is not a whole number of bytes, so the type checked after loading must have
  // been worked out from the size and not from a stored type.
  block->ApplySPNSelection(65262, 175, QStringLiteral("Öltemperatur"),
                           DataField(16, 12, 0.03125, -273, -273, 1734.96875));
  QByteArray stored;
  const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) {
    stored.resize(qsizetype(h.GetSize("FIEX")));
    h.Read("FIEX", stored.data(), uint32_t(stored.size()));
  });
  // An exact match of all 40 bytes also shows that group, parameter number and name are not kept
  // in this chunk, though they are restored below.
  EXPECT_EQ(stored, StoredFieldChunk(DataField(16, 12, 0.03125, -273, -273, 1734.96875)));
  const TFieldInfo& f = loaded->J1939Worker()->FieldInfo();
  EXPECT_EQ(f.wOffset, 16);
  EXPECT_EQ(f.wSize, 12);
  EXPECT_EQ(f.DataType, vtUInt16);
  // The gain is 1/32 and the limits are multiples of it, which a double holds exactly, so plain
  // equality is enough.
  EXPECT_EQ(f.dGain, 0.03125);
  EXPECT_EQ(f.dOffset, -273);
  EXPECT_EQ(f.dMin, -273);
  EXPECT_EQ(f.dMax, 1734.96875);
  EXPECT_EQ(loaded->PGN(), 65262u);
  EXPECT_EQ(loaded->SPN(), 175u);
  EXPECT_EQ(loaded->SPNName(), QStringLiteral("Öltemperatur"));
  EXPECT_EQ(loaded->GetAlias(), QStringLiteral("Öltemperatur"));
}

TEST(IOJ1939ValueExtractor, ALoadedExtractorGivesTheSameSignal) {
  const auto block = MakeForThisTest<TIOJ1939ValueExtractor>(nullptr);
  // Oil temperature in bytes 2 and 3: 0x4E20 = 20000 gives 20000 x 0.03125 - 273 = 352, and 0x4E40
  // = 20032 gives 353. 0xFFFF between them would give about 1775, above the limit of 1734.96875,
  // and is dropped.
  const auto feeder = Feeder(CANFramesData({{0x18FEEE00, true, {0, 0, 0x20, 0x4E, 0, 0, 0, 0}},
                                            {0x18FEEE00, true, {0, 0, 0xFF, 0xFF, 0, 0, 0, 0}},
                                            {0x18FEEE00, true, {0, 0, 0x40, 0x4E, 0, 0, 0, 0}}}));
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  TFieldInfo oil = DataField(16, 16, 0.03125, -273, -273, 1734.96875);
  oil.Unit_ = QStringLiteral("°C");
  block->ApplySPNSelection(65262, 175, QStringLiteral("Engine Oil Temperature 1"), oil);
  const TKXDataPtr before = QueryAs<ISource2>(block->GetOutput(0))->GetData();
  EXPECT_EQ(ExtractedValues(before), (std::vector<double>{352, 353}));
  const auto loaded = RoundTrip(block.get());
  ASSERT_EQ(loaded->ConnectSource(feeder->Source()), connect_result::Done);
  const TKXDataPtr after = QueryAs<ISource2>(loaded->GetOutput(0))->GetData();
  EXPECT_EQ(ExtractedValues(after), ExtractedValues(before));
  // With the middle frame dropped, the values must still sit at the same places after loading,
  // which their number alone would not show.
  EXPECT_EQ(Indexes(after->GetBase()), Indexes(before->GetBase()));
  EXPECT_EQ(GetDataUnit(after), QStringLiteral("°C"));
}

TEST(IOJ1939ValueExtractor, LoadsTheDefaultsForAFieldChunkItCannotUse) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  QByteArray wide = StoredFieldChunk(DataField(8, 16));
  // 0x10000 cut to 16 bits would be 0 and look like a usable offset, so the whole chunk has to be
  // refused.
  qToLittleEndian<uint32_t>(0x10000, wide.data());
  struct Case {
    const char* name;
    std::optional<QByteArray> chunk;
    TFieldInfo expected;
  };
  // There are two outcomes. A chunk that is absent, one byte short or has an offset over 16 bits
  // gives the complete default field: 8 bits at 0, limits 0 to 1. One limit that is not a number
  // sets both limits to 0 and keeps the rest, position 8, gain 2 and offset 1. A field of 80 bits
  // loads as stored.
  const Case cases[] = {
      {"missing", std::nullopt, DataField(0, 8, 1, 0, 0, 1)},
      {"short", StoredFieldChunk(DataField(8, 16)).left(39), DataField(0, 8, 1, 0, 0, 1)},
      {"offset beyond 16 bits", wide, DataField(0, 8, 1, 0, 0, 1)},
      {"no finite limit", StoredFieldChunk(DataField(8, 16, 2, 1, nan, 5)), DataField(8, 16, 2, 1, 0, 0)},
      {"too wide", StoredFieldChunk(DataField(0, 80)), DataField(0, 80)},
  };
  for (const Case& c : cases) {
    const auto fresh = MakeForThisTest<TIOJ1939ValueExtractor>(nullptr);
    const auto loaded = RoundTrip(fresh.get(), [&](TIFFHelper& h) {
      // The fresh block has stored a chunk of its own; without its removal the first case would
      // load that one.
      h.Remove("FIEX");
      if (c.chunk) h.Write("FIEX", c.chunk->constData(), uint32_t(c.chunk->size()));
    });
    const TFieldInfo& f = loaded->J1939Worker()->FieldInfo();
    EXPECT_EQ(std::make_tuple(f.wOffset, f.wSize, f.DataType, f.dGain, f.dOffset, f.dMin, f.dMax),
              std::make_tuple(c.expected.wOffset, c.expected.wSize, c.expected.DataType, c.expected.dGain,
                              c.expected.dOffset, c.expected.dMin, c.expected.dMax))
        << c.name;
  }
}

TEST(IOJ1939ValueExtractor, SelectsAParameterOfAnImportedIniFile) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("spns.ini"));
  {
    // The inner scope closes the file, and so writes it out, before the dialog offers it to the
    // block.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "[65265]\nName=one number\nSize=8\n"
        "[x.84]\nName=no number\nSize=8\n"
        "[65265.80]\nName=too wide\nSize=80\n"
        "[65265.12]\nName=Twelve bits\nPosition=8\nSize=12\n");
  }
  TScopedDialogPresenter presenter;
  std::vector<TJ1939Pair> offered;
  presenter->OnDialog = [&](QDialog& dialog) {
    // The callback runs twice, first for the file dialog and then for the chooser, and tells them
    // apart by type.
    if (auto* open = dynamic_cast<QFileDialog*>(&dialog)) {
      open->selectFile(file);
      return true;
    }
    auto& form = dynamic_cast<TJ1939SPNForm&>(dialog);
    EXPECT_FALSE(form.MultiSelect());
    EXPECT_EQ(form.J1939SPNSelectFrame1->PreferredPGNs(), (std::vector<uint32_t>{0xFEF1}));
    form.show();
    for (const TJ1939ChooserRow& r : form.J1939SPNSelectFrame1->Model->Rows()) offered.push_back({r.PGN, r.SPN});
    // Row 0 is the header of group 65265, so the only usable parameter of the file stands in row
    // 1.
    form.J1939SPNSelectFrame1->Model->setData(form.J1939SPNSelectFrame1->Model->index(1, 0), Qt::Checked,
                                              Qt::CheckStateRole);
    form.btOK->click();
    return form.result() == QDialog::Accepted;
  };
  const auto block = MakeForThisTest<TIOJ1939ValueExtractor>(nullptr);
  // The field takes 12 bits from bit 8: all of 0x34 and the low half of 0xF2, which gives 0x234.
  // The high half, 0xF, lies outside and would turn the result into 0xF234 if it were not masked
  // off.
  const auto feeder = Feeder(CANFramesData({{0x18FEF100, true, {0, 0x34, 0xF2, 0, 0, 0, 0, 0}}}));
  // The connection comes before the choice, since the groups offered first are those already seen
  // in the frames.
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  block->SelectSPNFromINI();
  EXPECT_EQ(offered, (std::vector<TJ1939Pair>{{65265, 0}, {65265, 12}}));
  EXPECT_EQ(block->PGN(), 65265u);
  EXPECT_EQ(block->SPN(), 12u);
  EXPECT_EQ(block->GetAlias(), QStringLiteral("Twelve bits"));
  const TFieldInfo& f = block->J1939Worker()->FieldInfo();
  EXPECT_EQ(f.wOffset, 8);
  EXPECT_EQ(f.DataType, vtUInt16);
  // The section names no Max, so the limit is the largest 12-bit number, 2^12 - 1 = 4095.
  EXPECT_EQ(f.dMax, 4095);
  EXPECT_EQ(ExtractedValues(QueryAs<ISource2>(block->GetOutput(0))->GetData()), (std::vector<double>{0x234}));
  EXPECT_TRUE(presenter->Messages.isEmpty());
}

TEST(IOJ1939ValueExtractor, SelectsFromTheDatabaseAndShowsADatabaseErrorOnce) {
  for (const bool failing : {false, true}) {
    TScopedDialogPresenter presenter;
    presenter->OnDialog = [&](QDialog& dialog) {
      auto& form = dynamic_cast<TJ1939SPNForm&>(dialog);
      TJ1939SPNSelectFrame& frame = *form.J1939SPNSelectFrame1;
      form.show();
      const auto& rows = frame.Model->Rows();
      const auto row = std::find_if(rows.begin(), rows.end(), [](const TJ1939ChooserRow& r) { return r.SPN == 84; });
      EXPECT_NE(row, rows.end());
      if (row != rows.end())
        frame.Model->setData(frame.Model->index(int(row - rows.begin()), 0), Qt::Checked, Qt::CheckStateRole);
      // The parameter is checked while the normal database is still in use. Only then does the
      // failing run switch to the temporary one and drop its table, so the error arises when the
      // choice is looked up.
      if (failing) {
        frame.SetTemporaryDatabase(true);
        sqlite3_exec(frame.dbJ1939.Handle(), "DROP TABLE temp.J1939_SPNs", nullptr, nullptr, nullptr);
      }
      form.btOK->click();
      return form.result() == QDialog::Accepted;
    };
    const auto block = MakeForThisTest<TIOJ1939ValueExtractor>(nullptr);
    // Bytes 1 and 2 hold 0x3200 = 12800, and at 1/256 km/h per bit that is 50.
    const auto feeder = Feeder(CANFramesData({{0x18FEF100, true, {0, 0x00, 0x32, 0, 0, 0, 0, 0}}}));
    ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
    block->SelectSPN();
    if (failing) {
      EXPECT_EQ(presenter->Messages.size(), 1);
      // The block began without a parameter and must still have none after the failure.
      EXPECT_EQ(block->SPN(), 0u);
      continue;
    }
    EXPECT_TRUE(presenter->Messages.isEmpty());
    EXPECT_EQ(block->SPN(), 84u);
    EXPECT_EQ(block->GetAlias(), QStringLiteral("Wheel-Based Vehicle Speed"));
    EXPECT_EQ(ExtractedValues(QueryAs<ISource2>(block->GetOutput(0))->GetData()), (std::vector<double>{50}));
  }
}

// The element value extractor offers the J1939 extractor for CAN frames and shows its choice.
TEST(IOJ1939ValueExtractor, IsOfferedAndWrappedByTheElementValueExtractor) {
  CatalogueBusValueExtractorClasses();
  CatalogueValueExtractorClass(SignalClassOf<TIOJ1939ValueExtractor>(), IsJ1939ValueExtractorInputType);
  int32_t j1939Index = -1;
  for (const TValueExtractorClass& c : ValueExtractorClasses()) {
    // The signal list may already hold other entries, so the extractor's index is taken as the
    // last one right after its own entry is added.
    AvailableSignals().AddLocalSignal(*c.SignalClass, c.SignalClass->ClassName, 3, 262);
    if (c.SignalClass->ClassGUID == TIOJ1939ValueExtractor::kClassGUID)
      j1939Index = AvailableSignals().SignalCount() - 1;
  }
  ASSERT_GE(j1939Index, 0);
  const auto element = MakeForThisTest<TIOElementValueExtractor>(nullptr);
  const auto feeder = Feeder(CANFramesData({{0x18FEF100, true, {0, 0x00, 0x32, 0, 0, 0, 0, 0}}}));
  // The offered indexes are read only after connecting, because they depend on the type of the
  // input.
  ASSERT_EQ(element->ConnectSource(feeder->Source()), S_OK);
  const std::vector<int32_t>& offered = element->ElementIndexes();
  EXPECT_NE(std::find(offered.begin(), offered.end(), j1939Index), offered.end());
  element->SetElementIndex(j1939Index);
  // Choosing the index gives the element its inner extractor; the cast proves that it is of the
  // J1939 class.
  auto* wrapped = dynamic_cast<TIOJ1939ValueExtractor*>(element->Wrapped().get());
  ASSERT_TRUE(wrapped);
  TFieldInfo speed = DataField(8, 16, 0.00390625, 0, 0, 250.99609375);
  speed.Unit_ = QStringLiteral("km/h");
  // The choice is made on the inner object directly. Frames are then fed through the outer one,
  // whose name and output must reflect that choice.
  wrapped->ApplySPNSelection(65265, 84, QStringLiteral("Wheel-Based Vehicle Speed"), speed);
  feeder->Feed(CANFramesData({{0x18FEF100, true, {0, 0x00, 0x32, 0, 0, 0, 0, 0}}}));
  EXPECT_EQ(element->GetName(0, nfAliasIfAvailable), QStringLiteral("Wheel-Based Vehicle Speed"));
  const ComPtr<ISource2> output = QueryAs<ISource2>(element->GetOutput(0).get());
  ASSERT_TRUE(output && output->GetData());
  EXPECT_EQ(ExtractedValues(output->GetData()), (std::vector<double>{50}));
}

}  // namespace
