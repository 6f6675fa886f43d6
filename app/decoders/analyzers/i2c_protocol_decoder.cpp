/*
 * Turns two sampled voltage curves into text lines, one transfer after another. Decode walks the
 * samples, recognises starts and stops from SDA changes while the clock is not low, and hands the
 * level at each rising clock to SampleBit. Eight of these make a byte, the ninth goes to
 * Acknowledge, which passes the byte on as address or data. The state lives in members, so a
 * transfer may continue in the next buffer if Decode is told so.
 */
#include "decoders/analyzers/i2c_protocol_decoder.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

namespace {

constexpr uint32_t kInTransfer = 0x1, kAddressComplete = 0x2, kTenBitFirst = 0x4, kRead = 0x8;

QString I2CHex(uint32_t value, int digits) {
  return QStringLiteral("%1").arg(value, digits, 16, QChar(u'0')).toUpper();
}

}  // namespace

void TI2CProtocolDecoder::AppendLine(const QString& line) {
  FLines.append(line);
  // CurrentLine is extended in place by later bytes, so the index must follow each append.
  FCurrentLine = static_cast<int32_t>(FLines.size() - 1);
}

void TI2CProtocolDecoder::Clear() {
  FLines.clear();
  FCurrentLine = 0;
}

void TI2CProtocolDecoder::BeginTransfer() {
  // An assignment, not an OR: it drops the address and direction flags of the transfer before,
  // which a repeated start depends on.
  FStatus = kInTransfer;
  FTemp = 0;
  FBitCount = 0;
  FDataBytesCount = 0;
}

void TI2CProtocolDecoder::Decode(const double* scl, const double* sda, int64_t n, double voltage, bool continuation,
                                 bool collectData, const QString& sclName, const QString& sdaName,
                                 const TI2CAddressNames& names) {
  // Without continuation a half-read byte belongs to unrelated samples and is discarded.
  if (!continuation) {
    FStatus = 0;
    FTemp = 0;
    FBitCount = 0;
  }
  FGeneralCall = false;
  FPreviousNotAcknowledged = false;
  if (!collectData) {
    Clear();
    AppendLine("SCL = " + sclName);
    AppendLine("SDA = " + sdaName);
  }
  AppendLine(QStringLiteral("=========="));
  if (scl == nullptr || sda == nullptr) return;
  // At 3.3 V these are 0.99 V and 2.31 V. Levels between them count as neither low nor high.
  const double low = 0.3 * voltage, high = 0.7 * voltage;
  int64_t p = 0;
  while (p < n - 1) {
    if (FStatus == 0) {
      if (scl[p] > high && sda[p] < low) {
        BeginTransfer();
        FGeneralCall = false;
        AppendLine(UIString(KXID_START));
      }
      ++p;
      continue;
    }
    if ((FStatus & kInTransfer) == 0) {
      ++p;
      continue;
    }
    // The SDA level at the start of this clock phase; a change against it before the clock falls
    // is a start or stop.
    const bool s = sda[p] > high;
    for (;;) {
      if (p >= n - 1) {
        ++p;
        break;
      }
      if (scl[p] < low) {
        while (p < n - 1 && scl[p] <= high) ++p;
        // If the buffer ended before the clock rose there is no bit to take.
        if (p < n - 1) SampleBit(sda, p, low, names);
        ++p;
        break;
      }
      // With the clock not low, SDA falling is a repeated start and SDA rising is a stop.
      if ((sda[p] > high) != s) {
        if (s) {
          AppendLine(UIString(KXID_I2C_REPEATED_START));
          BeginTransfer();
        } else {
          FStatus = 0;
          AppendLine(UIString(KXID_STOP));
        }
        FGeneralCall = false;
        ++p;
        break;
      }
      ++p;
    }
  }
}

void TI2CProtocolDecoder::SampleBit(const double* sda, int64_t p, double low, const TI2CAddressNames& names) {
  if (FBitCount < 8) {
    // The most significant bit comes first: 1, 0, 1 and five zeros give 0xA0.
    FTemp = static_cast<uint8_t>(FTemp * 2 + (sda[p] < low ? 0 : 1));
    ++FBitCount;
    return;
  }
  Acknowledge(sda[p] < low, names);
}

void TI2CProtocolDecoder::Acknowledge(bool ack, const TI2CAddressNames& names) {
  // Starts and stops add lines between acknowledges, so the current line can pass the limit
  // between two of them: the oldest lines go until it is below the limit again.
  if (FCurrentLine >= kMaxCurrentLine && !FLines.isEmpty()) {
    // With the current index two above the limit, three lines go and the last index ends one below
    // it.
    FLines.remove(0, FCurrentLine - kMaxCurrentLine + 1);
    FCurrentLine = static_cast<int32_t>(FLines.size() - 1);
  }
  if (FStatus & kAddressComplete)
    DataByte(ack);
  else
    AddressByte(ack, names);
  // Cleared after the byte was used, since both handlers read FTemp.
  FBitCount = 0;
  FTemp = 0;
  FPreviousNotAcknowledged = !ack;
}

void TI2CProtocolDecoder::DataByte(bool ack) {
  if (FDataBytesCount % 8 == 0)
    AppendLine(UIString(KXID_ANALYZER_HEX_PREFIX) + I2CHex(static_cast<uint32_t>(FDataBytesCount), 4) + ":");
  else if (!ack && FPreviousNotAcknowledged)
    AppendLine(FIndentation + "  ");
  if (ack) {
    CurrentLine() += " " + I2CHex(FTemp, 2);
  } else {
    // One column past the current line, so a refused byte stands below the place it would have
    // had.
    FIndentation = QString(CurrentLine().size() + 1, u' ');
    AppendLine(FIndentation + I2CHex(FTemp, 2) + " " + UIString(KXID_I2C_NOT_ACKNOWLEDGED));
  }
  ++FDataBytesCount;
}

void TI2CProtocolDecoder::AddressByte(bool ack, const TI2CAddressNames& names) {
  const bool firstByte = (FStatus & kTenBitFirst) == 0;
  if (firstByte && (FTemp & 1)) FStatus |= kRead;
  if (FTemp != 0 || !firstByte) {
    if (firstByte && (FTemp & 0xF8) == 0xF0) {
      // Bits 1 and 2 of the first byte become address bits 8 and 9: 0xF4 gives 0x200, and a second
      // byte 0x34 completes 0x234.
      FAddress = static_cast<uint16_t>((FTemp & 0x06) << 7);
      FStatus |= kTenBitFirst;
    } else {
      // A seven-bit address sits above the direction bit, so 0xA1 is a read from 0x50.
      FAddress = firstByte ? static_cast<uint16_t>(FTemp >> 1) : static_cast<uint16_t>(FAddress + FTemp);
      FStatus |= kAddressComplete;
    }
  } else {
    AppendLine(UIString(KXID_ELEMENT_ADDRESS) + " = " + UIString(KXID_I2C_GENERAL_CALL));
    FGeneralCall = true;
  }
  // A ten-bit address gets its line after the second byte, when the key can be formed.
  if ((FStatus & kAddressComplete) && !FGeneralCall) {
    AppendLine(UIString((FStatus & kRead) ? KXID_I2C_READ : KXID_I2C_WRITE));
    const QString key = I2CAddressKey(FAddress);
    const auto named = names.constFind(key);
    CurrentLine() +=
        " " + UIString(KXID_ELEMENT_ADDRESS) + ": " + (named == names.cend() ? key : *named + " (" + key + ")");
  }
  if (!ack) CurrentLine() += " " + UIString(KXID_I2C_NOT_ACKNOWLEDGED);
}
