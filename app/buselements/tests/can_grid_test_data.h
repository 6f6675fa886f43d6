#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Records as a decoder's output (CAN frames above all), and the CAN columns of the grid registered
// as the program registers them.

#include "arrays/kx_array.h"
#include "buselements/tests/bus_translator_test_support.h"
#include "data/data_factory.h"

#include <cstring>
#include <initializer_list>
#include <vector>

inline const char* const kCANColumnClasses[] = {
    "TElementTranslatorCANID",           "TElementTranslatorCANRTR",
    "TElementTranslatorCANIDE",          "TElementTranslatorCANR1",
    "TElementTranslatorCANR0",           "TElementTranslatorCANDLC",
    "TElementTranslatorCANData",         "TElementTranslatorCANCRC",
    "TElementTranslatorCANCRCDelimiter", "TElementTranslatorCANAck",
    "TElementTranslatorCANFlags",        "TElementTranslatorJ1939Priority",
    "TElementTranslatorJ1939PGN",        "TElementTranslatorJ1939SourceAddress",
    "TElementTranslatorJ1939Reserved",   "TElementTranslatorJ1939DataPage",
    "TElementTranslatorJ1939PDUFormat",  "TElementTranslatorJ1939PDUSpecific",
    "TElementTranslatorCANopenNodeID",   "TElementTranslatorCANopenFunctionCode",
    "TElementTranslatorCANopenObject"};

inline void RegisterCANGridColumns() {
  RegisterBusElementClasses();
  const QUuid canRecord = TypeInfoOf<TCANMessage>()->record->Guid();
  if (ElementTranslatorClasses().ClassesOf(canRecord).isEmpty())
    for (const char* name : kCANColumnClasses)
      ElementTranslatorClasses().Add(canRecord, *FindCataloguedElementTranslatorClass(QString::fromLatin1(name)));
}

// The fields a test's frames differ in; the rest stay zero, the frames acknowledged.
struct TCANFrameCase {
  uint32_t ID;
  bool Extended;
  uint16_t DLC;
  uint8_t FirstByte;
};

inline std::vector<TCANMessage> CANFramesOf(std::initializer_list<TCANFrameCase> cases) {
  std::vector<TCANMessage> frames;
  for (const TCANFrameCase& c : cases) {
    TCANMessage m{};
    m.dwID = c.ID;
    m.bIDE = c.Extended;
    m.wDLC = c.DLC;
    m.byarData[0] = c.FirstByte;
    m.bAcknowledged = 1;
    frames.push_back(m);
  }
  return frames;
}

// Records over sections of a sampled time base, as a decoder's output.
template <class Record>
TKXDataPtr RecordGridTestData(const std::vector<Record>& records, int64_t timeStamp) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetTimeStamp(timeStamp);
  factory->SetDelta(1e-6);
  factory->SetUnit(QStringLiteral("s"));
  factory->SetFlags(kDataContinuous);
  const int32_t count = int32_t(records.size());
  std::vector<TSection64> sections;
  for (int32_t i = 0; i < count; ++i) sections.push_back({i * 200, i * 200 + 100});
  const auto sectionData = NewData<TKXCustomData>();
  sectionData->SetArray(TKXArray::CreateOfRaw(vtSection64, sections.data(), count, 0));
  sectionData->SetBase(factory->Build());
  ComPtr<IArrayNew> array = TKXArray::CreateEx(vtRecord, TypeInfoOf<Record>()->record, count, 0);
  std::memcpy(array->GetDataPointer(), records.data(), records.size() * sizeof(Record));
  const auto data = NewData<TKXCustomData>();
  data->SetArray(array);
  data->SetBase(sectionData);
  return data;
}

// CAN frames as a CAN decoder's output; none: a standard and an extended frame.
inline TKXDataPtr CANGridTestData(std::vector<TCANMessage> frames = {}, int64_t timeStamp = 0) {
  if (frames.empty()) {
    frames.resize(2, TCANMessage{});
    frames[0].dwID = 0x123;
    frames[0].wDLC = 2;
    frames[0].byarData[0] = 0xAB;
    frames[1].dwID = 0x18FEF100;
    frames[1].bIDE = 1;
  }
  return RecordGridTestData(frames, timeStamp);
}
