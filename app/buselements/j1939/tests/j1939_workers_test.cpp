/*
 * Tests the workers that take J1939 parameters out of CAN frames: how outputs are numbered as
 * parameters come and go, which frames and values are accepted, and how frames are counted per
 * group. Frames are built by hand or at random, turned into a data block and passed to Process
 * with one slot per output. The last test sends the same random frames through a worker and
 * through a processing object with a connected source, and compares both with values that a Python
 * script computes from the raw bytes. Output indexes shift when parameters are added or removed,
 * so that test looks them up by pair.
 */
#include "buselements/j1939/worker_j1939.h"
#include "buselements/j1939/worker_j1939_ex.h"

#include "buselements/filters/tests/can_frame_fixture.h"
#include "buselements/j1939/io_j1939.h"
#include "buselements/j1939/j1939_database.h"
#include "core/objects/exception.h"
#include "core/resources/mem_ini_file.h"
#include "processing/tests/worker_block_test_helpers.h"
#include "workers/bridges/source2.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <random>

namespace {

// A field at data bit `position` of `size` bits, as the processing object describes an SPN.
TFieldInfo SPNField(int position, int size, double gain = 1, double offset = 0, double min = 0, double max = 0) {
  TFieldInfo f;
  // The data bytes begin at bit 112 of the frame record, so data bit 24 is record bit 136.
  f.wOffset = uint16_t(112 + position);
  f.wSize = uint16_t(size);
  f.DataType = UnsignedTypeForBits(uint8_t(size));
  f.dGain = gain;
  f.dOffset = offset;
  f.dMin = min;
  f.dMax = max;
  // Comes last, so that it gets the field with its size, scale and limits already set.
  CompleteFieldRange(f);
  return f;
}

// Lists the pairs in output order, so a test can compare the whole numbering at once.
std::vector<TJ1939Pair> OutputPairs(const TWorkerJ1939& worker) {
  std::vector<TJ1939Pair> pairs;
  for (int32_t o = 0; o < worker.SPNCount(); ++o) {
    uint32_t pgn = 0, spn = 0;
    worker.GetOutputPGNAndSPN(o, pgn, spn);
    pairs.push_back({pgn, spn});
  }
  return pairs;
}

TEST(WorkerJ1939, NumbersOutputsGroupByGroupAsParametersComeAndGo) {
  const auto worker = NewData<TWorkerJ1939>();
  struct Step {
    bool add;
    TJ1939Pair pair;
    int32_t index;
  };
  // Outputs are grouped, and groups keep the order in which they first came. Adding {61444, 512}
  // gives index 2, right behind 190 and 513, and moves 65262.110 to 3, where its removal then
  // finds it. Adding a present pair returns its index without a second output. Removing an absent
  // pair returns -1.
  const Step steps[] = {
      {true, {61444, 190}, 0}, {true, {61444, 513}, 1},  {true, {65262, 110}, 2},  {true, {61443, 91}, 3},
      {true, {61444, 512}, 2}, {true, {61444, 190}, 0},  {false, {65262, 110}, 3}, {false, {65262, 110}, -1},
      {false, {1, 1}, -1},     {false, {61444, 190}, 0},
  };
  for (const Step& s : steps) {
    const int32_t index = s.add ? worker->AddOutputValue(s.pair.first, s.pair.second, SPNField(0, 8))
                                : worker->RemoveOutputValue(s.pair.first, s.pair.second);
    EXPECT_EQ(index, s.index) << (s.add ? "add " : "remove ") << s.pair.first << "." << s.pair.second;
  }
  EXPECT_EQ(OutputPairs(*worker), (std::vector<TJ1939Pair>{{61444, 513}, {61444, 512}, {61443, 91}}));
  // Group 65262 lost its only parameter and has gone with it, so 61443 has moved up to position 1.
  EXPECT_EQ(worker->PGNCount(), 2);
  EXPECT_EQ(worker->GetPGN(1), 61443u);
  uint32_t pgn = 0, spn = 0;
  // Three outputs are left, so 3 is the first index past the end.
  EXPECT_THROW(worker->GetOutputPGNAndSPN(3, pgn, spn), EListError);
  EXPECT_THROW(worker->GetEmptyResult(-1), EListError);
  worker->Clear();
  EXPECT_EQ(worker->SPNCount(), 0);
  EXPECT_EQ(worker->PGNCount(), 0);
}

TTestCANFrame J1939Frame(uint32_t id, std::vector<uint8_t> data, uint32_t flags = 0) {
  return {id, true, std::move(data), flags};
}

// An output without data may be a null pointer, which reads here as an empty list.
std::vector<double> OutputValues(const TKXDataPtr& data) { return data ? Values(data) : std::vector<double>{}; }
std::vector<int64_t> OutputPositions(const TKXDataPtr& data) {
  return data ? Indexes(data->GetBase()) : std::vector<int64_t>{};
}

class WorkerJ1939ExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    worker = NewData<TWorkerJ1939Ex>();
    // The order of these calls fixes the output indexes 0 to 4 that the tests use, as each
    // parameter belongs to a new group or to the latest one.
    worker->AddOutputValue(61444, 190, SPNField(24, 16, 0.125, 0, 0, 8031.875));   // engine speed
    worker->AddOutputValue(65262, 110, SPNField(0, 8, 1, -40, -40, 210));          // coolant temperature
    worker->AddOutputValue(65262, 111, SPNField(8, 8, 1, 0, 0, 250));              // one byte, 0 to 250
    worker->AddOutputValue(65265, 84, SPNField(8, 16, 1.0 / 256, 0, 0, 250.996));  // no frame carries it
    worker->AddOutputValue(59904, 2540, SPNField(0, 24, 1, 0, 0, 16777215));       // requests, PDU1
  }
  std::vector<TKXDataPtr> Run(const std::vector<TTestCANFrame>& frames) {
    // The vector gets its full size before the addresses of its elements are taken. Growing it
    // later would leave the slots pointing at freed memory.
    std::vector<TKXDataPtr> outputs(size_t(worker->SPNCount()));
    TKXDataOutputList outputSlots;
    for (TKXDataPtr& o : outputs) outputSlots.push_back(&o);
    worker->Process(CANFramesData(frames), outputSlots);
    return outputs;
  }
  ComPtr<TWorkerJ1939Ex> worker;
};

TEST_F(WorkerJ1939ExTest, ExtractsTheParametersOfErrorFreeExtendedFrames) {
  // The group number is the identifier shifted right by 8 bits, cut to 18 bits: 0x0CF00400 gives
  // 0xF004, which is 61444. If its middle byte is below 240 (PDU1), the low byte is a destination
  // address and not part of the group, so 0xEAFF and 0xEA21 both belong to 0xEA00, which is 59904.
  // Data bytes are little-endian: 0x40, 0x1F is 0x1F40 = 8000.
  const std::vector<TTestCANFrame> frames = {
      J1939Frame(0x0CF00400, {0, 0, 0, 0x40, 0x1F, 0, 0, 0}),       // 0: 8000 x 0.125 = 1000 rpm
      J1939Frame(0x18FEEE00, {100, 250, 0, 0, 0, 0, 0, 0}),         // 1: 60 °C, 250
      J1939Frame(0x18FEEE00, {251, 251, 0, 0, 0, 0, 0, 0}),         // 2: 211 °C and 251: both outside
      {0x0CF00400 & 0x7FF, false, {0, 0, 0, 0x10, 0, 0, 0, 0}},     // 3: standard identifier
      J1939Frame(0x0CF00401, {0, 0, 0, 0x20, 0, 0, 0, 0}, 0x4000),  // 4: an error flag
      J1939Frame(0x0CF00403, {0, 0, 0, 0x80, 0x3E, 0, 0, 0}),       // 5: 2000 rpm, other source
      J1939Frame(0x18EAFF00, {0xEE, 0xFE, 0x00}),                   // 6: request of 65262 to all
      J1939Frame(0x18EA2100, {0xF1, 0xFE, 0x00}),                   // 7: request of 65265 to 0x21
      J1939Frame(0x18FEEE00, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0}),       // 8: not available codes
  };
  const std::vector<TKXDataPtr> out = Run(frames);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(OutputValues(out[0]), (std::vector<double>{1000, 2000}));
  // Frame n stands at position 100 x n, so these are frames 0 and 5. The standard frame 3 and the
  // error frame 4 leave no value.
  EXPECT_EQ(OutputPositions(out[0]), (std::vector<int64_t>{0, 500}));
  // Raw 100 gives 100 - 40 = 60. Raw 251 and 255 give 211 and 215, both above the limit of 210,
  // and are dropped rather than cut to the limit.
  EXPECT_EQ(OutputValues(out[1]), (std::vector<double>{60}));
  EXPECT_EQ(OutputValues(out[2]), (std::vector<double>{250}));
  EXPECT_EQ(OutputPositions(out[2]), (std::vector<int64_t>{100}));
  EXPECT_TRUE(OutputValues(out[3]).empty());
  // The three bytes EE FE 00 read as 0x00FEEE = 65262, the requested group.
  EXPECT_EQ(OutputValues(out[4]), (std::vector<double>{65262, 65265}));

  // Counts by the group number as it stands: the requests count as 0xEAFF and 0xEA21.
  const TKXDataPtr counts = worker->CollectedPGNs();
  ASSERT_TRUE(counts);
  const std::vector<double> bins = Values(counts);
  // A group beyond the end of the array gives -1, so it cannot pass for a count of 0.
  const auto binOf = [&](uint32_t pgn) { return pgn < bins.size() ? bins[pgn] : -1; };
  EXPECT_EQ(binOf(0xF004), 2);
  // Frames 1, 2 and 8 all count, although the values of the last two were out of range: counting
  // does not depend on the parameters' limits.
  EXPECT_EQ(binOf(0xFEEE), 3);
  EXPECT_EQ(binOf(0xEAFF), 1);
  EXPECT_EQ(binOf(0xEA21), 1);
  EXPECT_EQ(binOf(0xEA00), 0);
  double total = 0;
  for (const double b : bins) total += b;
  // Nine frames less the standard one and the one with the error flag.
  EXPECT_EQ(total, 7);
}

TEST_F(WorkerJ1939ExTest, FollowsAddedAndRemovedParameters) {
  const std::vector<TTestCANFrame> frames = {J1939Frame(0x18FEEE00, {100, 7, 0, 0, 0, 0, 0, 0}),
                                             J1939Frame(0x0CF00400, {0, 0, 0, 0x40, 0x1F, 0, 0, 0})};
  // Removing output 0 moves the others down by one, so the coolant temperature becomes output 0 in
  // the run below.
  EXPECT_EQ(worker->RemoveOutputValue(61444, 190), 0);
  EXPECT_EQ(worker->PGNCount(), 3);
  std::vector<TKXDataPtr> out = Run(frames);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(OutputValues(out[0]), (std::vector<double>{60}));
  EXPECT_EQ(OutputValues(out[1]), (std::vector<double>{7}));
  // A parameter added to an existing group shifts the later outputs, with its range filter.
  EXPECT_EQ(worker->AddOutputValue(65262, 174, SPNField(16, 8, 1, -40, -40, 210)), 2);
  EXPECT_EQ(worker->AddOutputValue(65262, 174, SPNField(16, 8)), 2);
  out = Run(frames);
  ASSERT_EQ(out.size(), 5u);
  // The raw byte is 0, which the first definition turns into 0 x 1 - 40 = -40. The second one has
  // no offset and would give 0.
  EXPECT_EQ(OutputValues(out[2]), (std::vector<double>{-40}));  // the first definition stays
  worker->Clear();
  EXPECT_EQ(worker->SPNCount(), 0);
}

// The raw values from the frames, as Python reads them with int.from_bytes, scaled and kept
// inside the declared range; each line: "<id> <data hex>"; argv: position size gain offset min max pgn.
const char* const kSPNReference = R"py(
import sys
pos, size, gain, offset, lo, hi, pgn = (float(a) for a in sys.argv[1:8])
pos, size, pgn = int(pos), int(size), int(pgn)
for line in sys.stdin:
    ident, data = line.split()
    ident, data = int(ident, 16), bytes.fromhex(data)
    frame_pgn = (ident >> 8) & 0x3FFFF
    group = frame_pgn & 0x3FF00 if ((frame_pgn >> 8) & 0xFF) < 240 else frame_pgn
    if pgn not in (frame_pgn, group): continue
    raw = (int.from_bytes(data, "little") >> pos) & ((1 << size) - 1)
    if (lo != 0 or hi != 0) and not ((lo - offset) / gain <= raw <= (hi - offset) / gain): continue
    print(repr(raw * gain + offset))
)py";

// One description feeds all sides of the comparison: the Python arguments, the INI sections and
// the fields of the worker. Position and size count bits of the frame data.
struct TReferenceSPN {
  uint32_t pgn, spn;
  int position, size;
  double gain, offset, min, max;
};

// What Python computes of the frames for one parameter.
std::vector<double> PythonSPNValues(const TReferenceSPN& s, const QByteArray& lines) {
  QProcess python;
  // Seventeen significant digits carry a double through text without loss, so Python computes with
  // the same gain, offset and limits.
  python.start(QStringLiteral("python3"),
               {QStringLiteral("-c"), QString::fromUtf8(kSPNReference), QString::number(s.position),
                QString::number(s.size), QString::number(s.gain, 'g', 17), QString::number(s.offset, 'g', 17),
                QString::number(s.min, 'g', 17), QString::number(s.max, 'g', 17), QString::number(s.pgn)});
  python.write(lines);
  // The script reads its input to the end, so without closing the channel it would wait until the
  // timeout.
  python.closeWriteChannel();
  EXPECT_TRUE(python.waitForFinished(30000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  std::vector<double> values;
  // Python's repr gives text that reads back as the same double, which permits exact comparison
  // later. The part after the last line break is empty and is skipped.
  for (const QByteArray& line : python.readAllStandardOutput().split('\n'))
    if (!line.isEmpty()) values.push_back(line.toDouble());
  return values;
}

// The parameters as an INI definition file names them, for the processing object.
TMemIniFile ReferenceSPNDefinitions(const std::vector<TReferenceSPN>& spns) {
  // Built in memory from an empty file name. The braces keep the line from being read as a
  // function declaration.
  TMemIniFile ini{QString()};
  for (const TReferenceSPN& s : spns) {
    const QString section = QStringLiteral("%1.%2").arg(s.pgn).arg(s.spn);
    // The section text serves as the name too, which lets the test recognise the block's outputs
    // by name.
    ini.WriteString(section, QStringLiteral("Name"), section);
    ini.WriteInteger(section, QStringLiteral("Position"), s.position);
    ini.WriteInteger(section, QStringLiteral("Size"), s.size);
    const std::pair<const char*, double> floats[] = {
        {"Gain", s.gain}, {"Offset", s.offset}, {"Min", s.min}, {"Max", s.max}};
    for (const auto& [key, value] : floats)
      ini.WriteString(section, QLatin1String(key), QString::number(value, 'g', 17));
  }
  return ini;
}

// Random frames of a few groups, PDU1 ones among them, read by the worker alone and by the
// processing object fed by a frame source; both equal what Python reads of the raw bytes.
TEST(WorkerJ1939Ex, ValuesEqualThoseComputedFromTheRawFrames) {
  // The set mixes field shapes: 4 bits inside a byte, whole bytes, 24 and 32 bits, negative
  // offsets, and a gain of 0.05 that binary cannot hold exactly. Parameter 899 has both limits at
  // 0, which the script treats as no limits.
  const std::vector<TReferenceSPN> spns = {{61444, 190, 24, 16, 0.125, 0, 0, 8031.875},
                                           {61444, 512, 8, 8, 1, -125, -125, 125},
                                           {61444, 899, 0, 4, 1, 0, 0, 0},
                                           {65262, 175, 16, 16, 0.03125, -273, -273, 1734.96875},
                                           {65265, 84, 8, 16, 0.00390625, 0, 0, 250.99609375},
                                           {59904, 2540, 0, 24, 1, 0, 0, 16777215},
                                           {65253, 247, 0, 32, 0.05, 0, 0, 210554060.75}};
  // The first two identifiers differ only in the source address and belong to the same group, as
  // the two 0xEA ones do with different destinations. The last one is group 65266, which has no
  // parameter in the list and must add no values.
  const uint32_t ids[] = {0x0CF00400, 0x0CF00417, 0x18FEEE00, 0x18FEF100,
                          0x18EAFF00, 0x18EA0300, 0x18FEE500, 0x18FEF200};
  // The fixed seed and the direct use of the generator give the same frames on each run and
  // platform; the standard leaves the results of its distributions open.
  std::mt19937 random(1939);
  std::vector<TTestCANFrame> frames;
  QByteArray lines;
  for (int i = 0; i < 400; ++i) {
    TTestCANFrame f = J1939Frame(ids[random() % std::size(ids)], {});
    // About a quarter of the bytes are forced to 0xFF, so that high values, which the limits
    // reject, come up often.
    for (int b = 0; b < 8; ++b) f.data.push_back(uint8_t(random() % 4 == 0 ? 0xFF : random()));
    frames.push_back(f);
    lines +=
        QByteArray::number(f.id, 16) + ' ' + QByteArray(reinterpret_cast<const char*>(f.data.data()), 8).toHex() + '\n';
  }
  const auto worker = NewData<TWorkerJ1939Ex>();
  for (const TReferenceSPN& s : spns)
    worker->AddOutputValue(s.pgn, s.spn, SPNField(s.position, s.size, s.gain, s.offset, s.min, s.max));
  std::vector<TKXDataPtr> out(spns.size());
  TKXDataOutputList outputSlots;
  for (TKXDataPtr& o : out) outputSlots.push_back(&o);
  worker->Process(CANFramesData(frames), outputSlots);

  const auto block = MakeForThisTest<TIOJ1939>(nullptr);
  const auto feeder = Feeder(CANFramesData(frames));
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  block->AddOutputsFromINI(ReferenceSPNDefinitions(spns));
  // The import skips sections it cannot use, so equal counts show that all the definitions were
  // taken.
  ASSERT_EQ(block->GetOutputCount(), int32_t(spns.size()));

  for (const TReferenceSPN& s : spns) {
    const std::vector<double> expected = PythonSPNValues(s, lines);
    // Without this check a parameter that no frame carries would pass by comparing empty lists.
    EXPECT_FALSE(expected.empty()) << s.pgn << "." << s.spn;
    // Finds the output by its pair and gives -1 without one. It is used for both workers, since
    // the block takes its outputs from the INI sections and need not number them like the worker
    // filled by hand.
    const auto outputOf = [&](const TWorkerJ1939Ex& w) {
      for (int32_t o = 0; o < w.SPNCount(); ++o) {
        uint32_t pgn = 0, spn = 0;
        w.GetOutputPGNAndSPN(o, pgn, spn);
        if (pgn == s.pgn && spn == s.spn) return o;
      }
      return -1;
    };
    const int32_t o = outputOf(*worker);
    ASSERT_GE(o, 0) << s.pgn << "." << s.spn;
    // The doubles are compared exactly, so the worker must round as the script does when it
    // computes raw x gain + offset.
    EXPECT_EQ(OutputValues(out[size_t(o)]), expected) << "worker " << s.pgn << "." << s.spn;
    const int32_t b = outputOf(*block->WorkerJ1939Ex());
    ASSERT_GE(b, 0) << s.pgn << "." << s.spn;
    EXPECT_EQ(block->GetOutputObj(b)->GetName(), QStringLiteral("%1.%2").arg(s.pgn).arg(s.spn));
    EXPECT_EQ(OutputValues(QueryAs<ISource2>(block->GetOutput(b))->GetData()), expected)
        << "block " << s.pgn << "." << s.spn;
  }
}

}  // namespace
