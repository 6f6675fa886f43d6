// SPDX-License-Identifier: GPL-3.0-or-later
// Writes random raw frames with the outputs of the value extractors over them into a JSON file,
// for an independent reader (read_extractor_cases.py) to recompute the values.

#include "buselements/extractors/field_info_extractor.h"
#include "buselements/extractors/frame_value_extractors.h"
#include "buselements/extractors/sent_value_extractor.h"
#include "buselements/extractors/stream_value_extractors.h"
#include "buselements/extractors/tests/bus_frames.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <random>

namespace {

// Builds random records for four kinds of extractor, CAN, field, SENT and UART, runs a freshly
// configured worker over them and stores the settings, raw input and output of each case in one
// JSON file. The generators share one random engine by reference, so the order of its calls
// decides what the later cases contain. AddOutput closes a case with its values and frame indexes.
// Values are written as hexadecimal text because many JSON readers take numbers as doubles, which
// lose digits of integers above 2^53.
QString Hex(uint64_t v) { return QString::number(qulonglong(v), 16); }

QJsonArray BytesOf(const uint8_t* bytes, size_t count) {
  QJsonArray a;
  for (size_t i = 0; i < count; ++i) a.append(int(bytes[i]));
  return a;
}

// The raw output items and the frame indexes they stand at (positions 10, 20, ... are frames 0, 1, ...).
void AddOutput(QJsonObject& c, const TKXDataPtr& out) {
  QJsonArray values, frames;
  if (out) {
    for (uint64_t v : RawItems(out)) values.append(Hex(v));
    // Position 30 becomes 30 / 10 - 1 = 2, the index of the third frame.
    for (int64_t p : Indexes(out->GetBase())) frames.append(qint64(p / 10 - 1));
  }
  c["values"] = values;
  c["frames"] = frames;
}

QJsonArray CANCases(std::mt19937& random) {
  QJsonArray cases;
  for (int n = 0; n < 200; ++n) {
    const auto worker = NewData<TWorkerCANValueExtractor>();
    const int bytes = 1 + int(random() % 8);
    // The byte count is cast straight to the enum and also stored as the case's width, so the
    // enumerators for 8 to 64 bits must have the values 1 to 8.
    worker->SetBitsToExtract(TBitsToExtract(bytes));
    worker->SetByteOffset(1 + random() % 8);
    worker->SetEndianness(random() % 2 ? enMSB : enLSB);
    worker->SetID(0x100);
    const bool isSigned = random() % 2, scaled = random() % 2;
    worker->SetExtractor(isSigned ? cveInteger : cveUnsignedInteger);
    worker->SetConverter(scaled ? cvcGainOffset : cvcNone);
    // Steps of 1/64 and 1/8 are exact in binary, so gain and offset pass through the JSON text
    // without rounding. The cast to int comes before the subtraction because the remainder is
    // unsigned and would wrap below 1000.
    worker->SetGain(double(int(random() % 2001) - 1000) / 64);
    worker->SetOffset(double(int(random() % 2001) - 1000) / 8);
    std::vector<TCANMessage> frames(20);
    QJsonArray raw;
    for (TCANMessage& f : frames) {
      f.dwID = random() % 3 ? 0x100 : 0x101;
      f.wDLC = uint16_t(random() % 12);  // codes above 8 as other decoders or files may give
      for (uint8_t& b : f.byarData) b = uint8_t(random());
      raw.append(QJsonObject{{"id", int(f.dwID)}, {"dlc", f.wDLC}, {"data", BytesOf(f.byarData, 8)}});
    }
    QJsonObject c{{"bytes", bytes},
                  {"offset", int(worker->GetByteOffset())},
                  {"msb", worker->GetEndianness() == enMSB},
                  {"id", 0x100},
                  {"signed", isSigned},
                  {"scaled", scaled},
                  {"gain", worker->GetGain()},
                  {"offset_value", worker->GetOffset()},
                  {"frames_in", raw}};
    AddOutput(c, worker->Process(Frames(frames)));
    cases.append(c);
  }
  return cases;
}

QJsonArray FieldCases(std::mt19937& random) {
  QJsonArray cases;
  for (int n = 0; n < 200; ++n) {
    TFieldInfo f;
    f.wOffset = uint16_t(random() % 200);
    // The size leaves room for the bit offset within the first byte: at offset 13 the shift is 5
    // and the size at most 59, so a field never spans more than eight bytes.
    f.wSize = uint16_t(1 + random() % (64 - f.wOffset % 8));
    // A field past the end of the record is moved back to end on its last bit. It still spans at
    // most eight bytes, since a size of 60 then starts at bit 4 of a byte.
    if (f.wOffset + f.wSize > 8 * int(sizeof(TCANMessage))) f.wOffset = uint16_t(8 * sizeof(TCANMessage) - f.wSize);
    f.DataType = vtUInt64;
    f.dGain = 1;
    const auto worker = NewData<TWorkerValueExtractor>();
    worker->SetFieldInfo(f);
    std::vector<TCANMessage> records(10);
    QJsonArray raw;
    for (TCANMessage& r : records) {
      // The record is filled as plain bytes, padding included, because field offsets count bits of
      // its layout in memory.
      auto* bytes = reinterpret_cast<uint8_t*>(&r);
      for (size_t i = 0; i < sizeof(r); ++i) bytes[i] = uint8_t(random());
      raw.append(BytesOf(bytes, sizeof(r)));
    }
    QJsonObject c{{"offset", f.wOffset}, {"size", f.wSize}, {"records", raw}};
    AddOutput(c, worker->Process(Frames(records)));
    cases.append(c);
  }
  return cases;
}

QJsonArray SENTCases(std::mt19937& random) {
  QJsonArray cases;
  for (int n = 0; n < 200; ++n) {
    const auto worker = NewData<TWorkerSENTValueExtractor>();
    worker->SetSENTExtractor(seUnsignedInteger);
    // A byte takes two nibbles and the offset counts nibbles, so 4 bytes fit the eight nibbles
    // only from offset 1.
    const int bytes = 1 + int(random() % 4);
    worker->SetBitsToExtract(TBitsToExtract(bytes));
    worker->SetByteOffset(1 + random() % 8);
    worker->SetEndianness(random() % 2 ? enMSB : enLSB);
    std::vector<TSENTMessage> frames(10);
    QJsonArray raw;
    for (TSENTMessage& m : frames) {
      m.byDataLength = uint8_t(random() % 10);
      for (uint8_t& b : m.byarData) b = uint8_t(random() % 16);
      raw.append(QJsonObject{{"length", m.byDataLength}, {"nibbles", BytesOf(m.byarData, 8)}});
    }
    QJsonObject c{{"bytes", bytes},
                  {"offset", int(worker->GetByteOffset())},
                  {"msb", worker->GetEndianness() == enMSB},
                  {"frames_in", raw}};
    AddOutput(c, worker->Process(Frames(frames)));
    cases.append(c);
  }
  return cases;
}

QJsonArray UARTCases(std::mt19937& random) {
  QJsonArray cases;
  for (int n = 0; n < 100; ++n) {
    const int length = 1 + int(random() % 3);
    std::vector<uint8_t> pattern;
    QString expression;
    for (int k = 0; k < length; ++k) {
      // With four letters a pattern of three words still turns up about 298 / 64, or four to five
      // times, in a stream.
      pattern.push_back(uint8_t(random() % 4));
      expression += QString::number(pattern.back()) + ' ';
    }
    const auto worker = NewData<TWorkerUARTValueExtractor>();
    worker->SetFilter(uartfMatch);
    worker->SetMatchExpression(expression);
    std::vector<uint8_t> stream(300);
    std::vector<TUARTMessage> words;
    for (uint8_t& b : stream) {
      b = uint8_t(random() % 4);  // a small alphabet, so that the pattern occurs often
      words.push_back(UARTWord(b));
    }
    QJsonObject c{{"pattern", BytesOf(pattern.data(), pattern.size())},
                  {"stream", BytesOf(stream.data(), stream.size())}};
    AddOutput(c, worker->Process(Frames(words)));
    cases.append(c);
  }
  return cases;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  // A fixed seed and plain remainders instead of library distributions give the same numbers with
  // any standard library.
  std::mt19937 random(20261220);
  // Braced initializers are evaluated from left to right, so the groups draw from the engine in
  // this order.
  const QJsonObject all{{"can", CANCases(random)},
                        {"field", FieldCases(random)},
                        {"sent", SENTCases(random)},
                        {"uart", UARTCases(random)}};
  QFile file(QString::fromLocal8Bit(argv[1]) + "/extractor_cases.json");
  if (!file.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
    return 1;
  }
  file.write(QJsonDocument(all).toJson(QJsonDocument::Compact));
  return 0;
}
