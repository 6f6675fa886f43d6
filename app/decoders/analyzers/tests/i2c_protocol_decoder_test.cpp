/*
 * Turns generated I2C transfers into SCL and SDA voltages, decodes them and compares the protocol
 * line by line with the text expected. Further tests cover what shapes that text: address names,
 * the voltage thresholds, and whether a new data set restarts, extends or continues the protocol.
 * The last ones check how a long protocol is trimmed and how address names are read from INI files
 * and written back.
 */
#include "decoders/analyzers/i2c_protocol_decoder.h"

#include "core/resources/mem_ini_file.h"

#include "i2c_capture_generator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TI2CVolts {
  std::vector<double> scl, sda;
};

// Bit 0 of a sample is SCL and bit 1 is SDA. A low level is 0 V; the high level can be chosen to
// test the thresholds.
TI2CVolts I2CVoltsOf(const TI2CCapture& capture, double high = 3.3) {
  TI2CVolts volts;
  for (uint8_t sample : capture.Samples) {
    volts.scl.push_back((sample & 1) ? high : 0.0);
    volts.sda.push_back((sample & 2) ? high : 0.0);
  }
  return volts;
}

QStringList I2CProtocolOf(const std::vector<TI2CTransferSpec>& transfers, const TI2CAddressNames& names = {}) {
  const TI2CVolts volts = I2CVoltsOf(GenerateI2CCapture(transfers, 20));
  TI2CProtocolDecoder decoder;
  // After the voltage come two flags: false begins a new capture instead of continuing the last,
  // and true collects, which leaves out the lines naming the sources.
  decoder.Decode(volts.scl.data(), volts.sda.data(), static_cast<int64_t>(volts.scl.size()), 3.3, false, true, "SCL",
                 "SDA", names);
  return decoder.Lines();
}

TEST(I2CProtocolDecoderTest, WritesTransfersAsReadableLines) {
  struct TProtocolCase {
    const char* name;
    std::vector<TI2CTransferSpec> transfers;
    QStringList lines;
  };
  // A line holds eight bytes, so the ninth opens one at offset 0x0008. A refused byte gets its own
  // line, indented to the column it would have had: 8 plus 3 for each byte before it, so 11 for
  // the second. A general call shows no data, and a repeated start counts offsets from 0 again.
  const TProtocolCase cases[] = {
      {"a write to 0x50",
       {{.Address = 0x50, .Data = {0x12, 0x34}}},
       {"==========", "Start", "Write Address: 0x050", "0x0000: 12 34", "Stop"}},
      {"the ninth byte starts the next offset",
       {{.Address = 0x50, .Data = {1, 2, 3, 4, 5, 6, 7, 8, 9}}},
       {"==========", "Start", "Write Address: 0x050", "0x0000: 01 02 03 04 05 06 07 08", "0x0008: 09", "Stop"}},
      {"a byte not acknowledged",
       {{.Address = 0x50, .Data = {0x12, 0x34}, .NackLast = true}},
       {"==========", "Start", "Write Address: 0x050", "0x0000: 12", "           34 Not acknowledged", "Stop"}},
      {"an address not acknowledged",
       {{.Address = 0x23, .Read = true, .NackLast = true}},
       {"==========", "Start", "Read Address: 0x023 Not acknowledged", "Stop"}},
      {"a ten-bit address",
       {{.Address = 0x32B, .TenBit = true, .Data = {0x5A}}},
       {"==========", "Start", "Write Address: 0x32B", "0x0000: 5A", "Stop"}},
      {"a general call", {{.Address = 0, .Data = {0x06}}}, {"==========", "Start", "Address = General call", "Stop"}},
      {"a repeated start",
       {{.Address = 0x50, .Data = {0x00}, .RepeatedStartAfter = true}, {.Address = 0x50, .Read = true, .Data = {0xAB}}},
       {"==========", "Start", "Write Address: 0x050", "0x0000: 00", "Repeated start", "Read Address: 0x050",
        "0x0000: AB", "Stop"}},
  };
  for (const TProtocolCase& c : cases) EXPECT_EQ(I2CProtocolOf(c.transfers), c.lines) << c.name;
}

TEST(I2CProtocolDecoderTest, ASecondByteNotAcknowledgedStartsAnotherLine) {
  // The slave refuses both bytes: the generator refuses only the last, so the first is flipped by hand.
  TI2CCapture capture = GenerateI2CCapture({{.Address = 0x50, .Data = {0x12, 0x34}, .NackLast = true}}, 20);
  const TI2CVolts acked = I2CVoltsOf(capture);
  TI2CVolts volts = acked;
  // The ninth clock of the first data byte: SDA high there makes it not acknowledged.
  int clocks = 0;
  for (size_t i = 1; i < volts.scl.size(); ++i) {
    // Counts rising clock edges. The address byte and its acknowledge take nine and the first data
    // byte with its own another nine, so the 18th is the acknowledge to change.
    if (volts.scl[i] > 1 && volts.scl[i - 1] < 1 && ++clocks == 18) {
      // SDA stays high for the whole clock pulse, since a rise in the middle of it would be a stop
      // condition.
      for (size_t j = i; j < volts.scl.size() && volts.scl[j] > 1; ++j) volts.sda[j] = 3.3;
      break;
    }
  }
  TI2CProtocolDecoder decoder;
  decoder.Decode(volts.scl.data(), volts.sda.data(), static_cast<int64_t>(volts.scl.size()), 3.3, false, true, "SCL",
                 "SDA", {});
  // The refused 12 stands at column 8. The line of ten spaces then fills the place of that byte
  // before 34 is refused in turn at column 11.
  EXPECT_EQ(decoder.Lines(),
            (QStringList{"==========", "Start", "Write Address: 0x050", "0x0000:", "        12 Not acknowledged",
                         "          ", "           34 Not acknowledged", "Stop"}));
}

TEST(I2CProtocolDecoderTest, NamesAddressesFromTheList) {
  const TI2CAddressNames names = {{I2CAddressKey(0x50), "EEPROM"}, {I2CAddressKey(0x51), "Other"}};
  // The third line, after the separator and the start. The second name in the list must not be
  // picked for 0x50.
  EXPECT_EQ(I2CProtocolOf({{.Address = 0x50, .Data = {0x12}}}, names).value(2), "Write Address: EEPROM (0x050)");
}

TEST(I2CProtocolDecoderTest, ThresholdsFollowTheVoltage) {
  const TI2CCapture capture = GenerateI2CCapture({{.Address = 0x50, .Data = {0x12}}}, 20);
  struct TThresholdCase {
    double high;
    double voltage;
    bool decoded;
  };
  // A high level must reach 70 percent of the voltage: 3.3 V misses the 3.5 V needed at 5 V, and 2
  // V misses the 2.31 V needed at 3.3 V.
  for (const TThresholdCase& c : {TThresholdCase{3.3, 3.3, true}, TThresholdCase{3.3, 5.0, false},
                                  TThresholdCase{5.0, 5.0, true}, TThresholdCase{2.0, 3.3, false}}) {
    const TI2CVolts volts = I2CVoltsOf(capture, c.high);
    TI2CProtocolDecoder decoder;
    decoder.Decode(volts.scl.data(), volts.sda.data(), static_cast<int64_t>(volts.scl.size()), c.voltage, false, true,
                   "SCL", "SDA", {});
    EXPECT_EQ(decoder.Lines().contains("0x0000: 12"), c.decoded) << c.high << " V at " << c.voltage;
  }
}

TEST(I2CProtocolDecoderTest, CollectsOrRestartsTheProtocol) {
  const TI2CVolts volts = I2CVoltsOf(GenerateI2CCapture({{.Address = 0x50, .Data = {0x12}}}, 20));
  const auto n = static_cast<int64_t>(volts.scl.size());
  TI2CProtocolDecoder collecting, restarting;
  for (int run = 0; run < 2; ++run) {
    collecting.Decode(volts.scl.data(), volts.sda.data(), n, 3.3, false, true, "a", "b", {});
    restarting.Decode(volts.scl.data(), volts.sda.data(), n, 3.3, false, false, "a", "b", {});
  }
  const QStringList one = {"==========", "Start", "Write Address: 0x050", "0x0000: 12", "Stop"};
  // Collecting adds the second run below the first. Restarting keeps the last run only and puts
  // the names of the two sources in front.
  EXPECT_EQ(collecting.Lines(), one + one);
  EXPECT_EQ(restarting.Lines(), (QStringList{"SCL = a", "SDA = b"} + one));
}

TEST(I2CProtocolDecoderTest, ContinuesATransferSplitOverDataSets) {
  const TI2CVolts volts = I2CVoltsOf(GenerateI2CCapture({{.Address = 0x50, .Data = {0x12, 0x34}}}, 20));
  const auto n = static_cast<int64_t>(volts.scl.size());
  const int64_t half = 330;  // inside the first data byte
  TI2CProtocolDecoder decoder;
  // Sample 330 ends the first part and also begins the second, so each pair of neighbouring
  // samples, and with it each edge, lies whole in one of them.
  decoder.Decode(volts.scl.data(), volts.sda.data(), half + 1, 3.3, false, true, "a", "b", {});
  decoder.Decode(volts.scl.data() + half, volts.sda.data() + half, n - half, 3.3, true, true, "a", "b", {});
  // Each data set opens with a separator, even within a transfer. The bits of 12 read before the
  // split are kept, so the byte appears complete after it.
  EXPECT_EQ(decoder.Lines(),
            (QStringList{"==========", "Start", "Write Address: 0x050", "==========", "0x0000: 12 34", "Stop"}));
}

// A long session: the protocol keeps its newest lines once the current line reaches 32768, for
// transfers of any length (and so any number of lines between two acknowledges).
TEST(I2CProtocolDecoderTest, TheProtocolKeepsItsNewestLines) {
  constexpr int kLimit = TI2CProtocolDecoder::kMaxCurrentLine;
  // Without data a transfer takes four lines, and with one or three bytes five.
  for (const std::vector<uint8_t>& data :
       {std::vector<uint8_t>{0x12}, std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2, 3}}) {
    const TI2CVolts volts = I2CVoltsOf(GenerateI2CCapture({{.Address = 0x50, .Data = data}}, 20));
    const auto n = static_cast<int64_t>(volts.scl.size());
    TI2CProtocolDecoder one;
    one.Decode(volts.scl.data(), volts.sda.data(), n, 3.3, false, true, "SCL", "SDA", {});
    const QStringList transfer = one.Lines();
    ASSERT_GE(transfer.size(), 4);

    TI2CProtocolDecoder decoder;
    int parts = 0;
    // Stops while one more transfer might still reach the limit. With five lines each it ends at
    // 32765, below 32768.
    while (decoder.Lines().size() < kLimit - transfer.size()) {
      // Only the first data set begins a capture; the later ones continue it.
      decoder.Decode(volts.scl.data(), volts.sda.data(), n, 3.3, parts++ > 0, true, "SCL", "SDA", {});
    }
    EXPECT_EQ(decoder.Lines().size(), parts * transfer.size()) << data.size() << " bytes: nothing goes below the limit";
    EXPECT_EQ(decoder.Lines().first(), transfer.first());
    // 16384 more transfers of at least four lines add 65536, twice the limit, so old lines have to
    // go.
    for (int more = 0; more < kLimit / 2; ++more)
      decoder.Decode(volts.scl.data(), volts.sda.data(), n, 3.3, true, true, "SCL", "SDA", {});
    const QStringList& lines = decoder.Lines();
    // Trimming may leave the length up to one transfer to either side of the limit.
    EXPECT_LE(lines.size(), kLimit + transfer.size()) << data.size() << " bytes";
    EXPECT_GE(lines.size(), kLimit - transfer.size()) << data.size() << " bytes";
    EXPECT_EQ(lines.mid(lines.size() - transfer.size()), transfer)
        << data.size() << " bytes: the newest transfer is last";
  }
}

TEST(I2CProtocolDecoderTest, ImportsOnlyAddressKeysFrom8To1023) {
  QTemporaryDir dir;
  const QString file = dir.filePath("names.ini");
  {
    TMemIniFile ini(file);
    // 7 and 1024 lie just outside the range, while abc and 12.5 are not integers. Decimal 8 and
    // $3FF, which is 1023, are the two ends and come back as the keys 0x008 and 0x3FF.
    ini.SetText(
        "[I2C analyzer]\n0x050=EEPROM\n8=low end\n7=too low\n1024=too high\nabc=no number\n$3FF=top\n"
        "12.5=no integer\n");
    ini.UpdateFile();
  }
  const TI2CAddressNames names = I2CAddressNamesFromIni(TMemIniFile(file));
  EXPECT_EQ(names, (TI2CAddressNames{{"0x050", "EEPROM"}, {"0x008", "low end"}, {"0x3FF", "top"}}));
  TMemIniFile saved(dir.filePath("saved.ini"));
  WriteI2CAddressNames(names, saved);
  saved.UpdateFile();
  // Written and read again through a second file, the names must come back unchanged, keys
  // included.
  EXPECT_EQ(I2CAddressNamesFromIni(TMemIniFile(dir.filePath("saved.ini"))), names);
}

}  // namespace
