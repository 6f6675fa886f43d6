// SPDX-License-Identifier: GPL-3.0-or-later
// The analyzers against sigrok-cli on the same generated captures: the serial analyzer's bytes
// once synchronised, and the I2C analyzer's addresses, directions, bytes and acknowledges.
// Skipped where sigrok-cli is not installed.
#include "decoders/analyzers/i2c_protocol_decoder.h"
#include "decoders/analyzers/serial_analyzer_line.h"

#include "i2c_capture_generator.h"
#include "uart_capture_generator.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A bit rarely lasts a whole number of samples at this rate: about 104.17 at 9600 bits per second
// and 8.68 at 115200.
constexpr double kSigrokSampleRate = 1e6;

// Writes the samples to a temporary file, runs one sigrok decoder over it and returns the texts of
// the annotations asked for. A failed write or a run that prints nothing gives an empty list,
// which the callers catch by requiring more than 100 entries.
QStringList SigrokAnnotations(const QByteArray& samples, int channels, const QString& decoder, const QString& shown) {
  QTemporaryDir dir;
  const QString file = dir.filePath("case.bin");
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(samples) != samples.size()) return {};
  // Closed before the other process starts, so that it finds the buffered samples on disk.
  out.close();
  QProcess sigrok;
  // The rate is passed as an integer because arg would write the double as 1e+06.
  sigrok.start(
      QStringLiteral("sigrok-cli"),
      {"-I", QStringLiteral("binary:numchannels=%1:samplerate=%2").arg(channels).arg(qint64(kSigrokSampleRate)), "-i",
       file, "-P", decoder, "-A", shown});
  sigrok.waitForFinished(60000);
  QStringList lines;
  // The text up to the first colon and space names the decoder and is cut off; later colons stay,
  // so "i2c-1: Address write: 50" becomes "Address write: 50".
  for (const QString& line : QString::fromUtf8(sigrok.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
    lines.append(line.section(": ", 1).trimmed());
  return lines;
}

class AnalyzersVersusSigrok : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running at all.
    if (QStandardPaths::findExecutable(QStringLiteral("sigrok-cli")).isEmpty()) GTEST_SKIP() << "no sigrok-cli";
  }
};

struct TSigrokUartCase {
  int32_t bitRate;
  uint8_t dataBits;
  TUartParity parity;
  uint8_t stopBits;
  bool invert;  // the line idles low
};

TEST_F(AnalyzersVersusSigrok, SerialAnalyzerLogsTheBytesSigrokDecodes) {
  const TSigrokUartCase cases[] = {
      {9600, 8, TUartParity::None, 1, false},   {9600, 8, TUartParity::None, 1, true},
      {19200, 7, TUartParity::Even, 2, false},  {57600, 7, TUartParity::Even, 2, true},
      {115200, 8, TUartParity::None, 1, false}, {115200, 7, TUartParity::Even, 2, true},
  };
  for (const TSigrokUartCase& c : cases) {
    const std::string name =
        std::to_string(c.bitRate) + (c.dataBits == 8 ? " 8N1" : " 7E2") + (c.invert ? " inverted" : "");
    const TUartFormat format{.DataBits = c.dataBits, .Parity = c.parity, .StopBits = double(c.stopBits)};
    const TUartCapture capture = RandomUartCapture(c.bitRate, 200000, kSigrokSampleRate / c.bitRate, format, 4, false);
    QByteArray samples;
    std::vector<double> volts;
    for (uint8_t mark : capture.Samples) {
      // Both decoders get the same levels, sigrok as bytes of 0 and 1 and the analyzer as 0 and
      // 3.3 V. Inverting swaps the two levels for both.
      const uint8_t level = c.invert ? !mark : mark;
      samples.append(char(level));
      volts.push_back(level ? 3.3 : 0.0);
    }
    const QString decoder = QStringLiteral("uart:rx=0:baudrate=%1:data_bits=%2:parity=%3:stop_bits=%4.0:invert_rx=%5")
                                .arg(c.bitRate)
                                .arg(c.dataBits)
                                .arg(c.parity == TUartParity::None ? "none" : "even")
                                .arg(c.stopBits)
                                .arg(c.invert ? "yes" : "no");
    QStringList expected;
    // Parsed as hexadecimal and written again with two capital digits, the form of the analyzer's
    // log, so that 5 compares as 05.
    for (const QString& value : SigrokAnnotations(samples, 1, decoder, "uart=rx-data"))
      expected.append(QStringLiteral("%1").arg(value.toUInt(nullptr, 16), 2, 16, QChar(u'0')).toUpper());

    TSerialAnalyzerSettings1 config;
    config.BitRate = c.bitRate;
    config.DataBits = c.dataBits;
    // The setting is a number here: 0 for no parity and 2 for even, the two kinds in the table.
    config.Parity = c.parity == TUartParity::None ? 0 : 2;
    config.StopBits = c.stopBits;
    // The names run against sigrok's invert_rx: a line idling high is stInverted for the analyzer,
    // and one idling low is stNormal.
    config.SignalType = c.invert ? TSerialAnalyzerSignalType::stNormal : TSerialAnalyzerSignalType::stInverted;
    TSerialAnalyzerLine line(config);
    QStringList log;
    line.DecodeBlock(volts.data(), int64_t(volts.size()), kSigrokSampleRate, false, "RX", log);
    // Both this call and DecodeBlock are handed the log, so it is searched for bytes only after
    // the two.
    WriteSerialFrames({&line}, {"RX"}, log);
    QStringList decoded;
    static const QRegularExpression byte(QStringLiteral("^RX 0x([0-9A-F]{2}) "));
    for (const QString& entry : log)
      if (const auto match = byte.match(entry); match.hasMatch()) decoded.append(match.captured(1));
    ASSERT_GT(expected.size(), 100) << name;
    // The analyzer may miss up to two bytes at the start while it synchronises. The comparison
    // below therefore takes the end of sigrok's list: with 150 expected and 149 decoded, it skips
    // the first one.
    ASSERT_GE(decoded.size(), expected.size() - 2) << name;
    EXPECT_EQ(decoded, expected.mid(expected.size() - decoded.size())) << name;
  }
}

// "AW50", "DR12", "ACK", "NACK": the I2C analyzer's protocol in sigrok's terms.
QStringList I2CEvents(const QStringList& protocol) {
  QStringList events;
  // Data lines do not tell their direction, so that of the last address line is kept for them.
  bool read = false;
  // Matches addresses without a name from the address list, which is why the test decodes with an
  // empty list.
  static const QRegularExpression address(
      QStringLiteral("^(Read|Write) Address: 0x([0-9A-F]{3})( Not acknowledged)?$"));
  // The group takes all bytes of the line with their leading spaces. It may be empty, as for
  // "0x0000:" when the first byte is refused, and then adds no event.
  static const QRegularExpression offset(QStringLiteral("^0x[0-9A-F]{4}:((?: [0-9A-F]{2})*)$"));
  static const QRegularExpression refused(QStringLiteral("^ +([0-9A-F]{2}) Not acknowledged$"));
  for (const QString& line : protocol) {
    if (const auto m = address.match(line); m.hasMatch()) {
      read = m.captured(1) == "Read";
      // Going through a number drops leading zeros, so 0x050 gives AW50, as on the sigrok side.
      events << (read ? "AR" : "AW") + QString::number(m.captured(2).toUInt(nullptr, 16), 16).toUpper()
             << (m.captured(3).isEmpty() ? "ACK" : "NACK");
    } else if (const auto o = offset.match(line); o.hasMatch()) {
      // A refused byte has a line of its own, so each byte found here was acknowledged: "0x0000:
      // 12 34" in a write gives DW12, ACK, DW34, ACK.
      for (const QString& b : o.captured(1).split(' ', Qt::SkipEmptyParts)) events << (read ? "DR" : "DW") + b << "ACK";
    } else if (const auto r = refused.match(line); r.hasMatch()) {
      events << (read ? "DR" : "DW") + r.captured(1) << "NACK";
    }
  }
  return events;
}

TEST_F(AnalyzersVersusSigrok, I2CAnalyzerAgreesWithSigrok) {
  const TI2CCapture capture = RandomI2CCapture(91, 400000, 10, false);
  QByteArray samples;
  std::vector<double> scl, sda;
  // Bit 0 is SCL and bit 1 is SDA. sigrok reads the same bytes with scl=0 and sda=1, so these
  // numbers must agree.
  for (uint8_t sample : capture.Samples) {
    samples.append(char(sample));
    scl.push_back((sample & 1) ? 3.3 : 0.0);
    sda.push_back((sample & 2) ? 3.3 : 0.0);
  }
  QStringList expected;
  static const QRegularExpression value(QStringLiteral("^(Address|Data) (read|write): ([0-9A-F]+)$"));
  for (const QString& a : SigrokAnnotations(samples, 2, "i2c:scl=0:sda=1",
                                            "i2c=address-read:address-write:data-read:data-write:ack:nack")) {
    if (a == "ACK" || a == "NACK") {
      expected << a;
    } else if (const auto m = value.match(a); m.hasMatch()) {
      // The first letters form the event: "Address write: 50" becomes AW50 and "Data read: 5"
      // becomes DR05. Data is padded to two digits and addresses are not, as in I2CEvents.
      expected << QString(m.captured(1)[0]) + (m.captured(2) == "read" ? "R" : "W") +
                      (m.captured(1) == "Address" ? QString::number(m.captured(3).toUInt(nullptr, 16), 16).toUpper()
                                                  : m.captured(3).rightJustified(2, u'0').toUpper());
    }
  }
  TI2CProtocolDecoder decoder;
  decoder.Decode(scl.data(), sda.data(), int64_t(scl.size()), 3.3, false, true, "SCL", "SDA", {});
  ASSERT_GT(expected.size(), 100);
  // Start, stop and separator lines match none of the patterns in I2CEvents and drop out, so only
  // what sigrok was asked to show is compared.
  EXPECT_EQ(I2CEvents(decoder.Lines()), expected);
}

}  // namespace
