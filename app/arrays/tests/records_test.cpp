/*
 * Checks the run-time descriptions of record elements against the C++ layouts: size, GUID,
 * bus-message flag, field offsets, and the offsets of interface fields. The table of expected rows
 * is compared with AllRecordInfos in both directions, so a record present on one side alone fails
 * the test. The later tests read raw bytes to show that elements are packed, and use a description
 * to copy, clear and count blocks of records whose C++ type it does not need to be told.
 */
#include "arrays/host_types.h"
#include "counted_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// One expected record. The bus flag also decides what the two lookups between type and description
// must return: the matching object for bus messages, null for the others, even though those are
// described as well.
struct RecordRow {
  const TKxElementTypeInfo* type;
  int32_t size;
  bool bus;
  const char* guid;  // empty for the float position records
};
TEST(Records, DescriptionsMatchTheElementLayouts) {
  const RecordRow kRows[] = {
      {TypeInfoOf<TIndex32>(), 4, false, "{D74E5ECB-CFC3-4F8D-84CA-C2DDAFE2B349}"},
      {TypeInfoOf<TIndex64>(), 8, false, "{F236B1C7-1CB9-4056-9F0D-98E7C01CD389}"},
      {TypeInfoOf<TIndexFloat32>(), 4, false, ""},
      {TypeInfoOf<TIndexFloat64>(), 8, false, ""},
      {TypeInfoOf<TSection32>(), 8, false, "{0507313D-3530-451C-B47B-4E0B09792E46}"},
      {TypeInfoOf<TSection64>(), 16, false, "{580443F6-5510-4DEB-9678-560C3D425D75}"},
      {TypeInfoOf<TSectionFloat32>(), 8, false, ""},
      {TypeInfoOf<TSectionFloat64>(), 16, false, ""},
      {TypeInfoOf<TCANMessage>(), 32, true, "{D937A331-55A2-4157-B381-3E7C2CCDD8FD}"},
      {TypeInfoOf<TI2CMessage>(), 36, true, "{64F6CC85-2418-4D2E-8272-4FFFF693448D}"},
      {TypeInfoOf<TProfibusMessage>(), 24, true, "{35EEE442-25D7-4C49-A96F-1655274756BF}"},
      {TypeInfoOf<TSPIMessage>(), 8, true, "{1840A5CE-C863-45B4-8EFB-6B18D1AF8152}"},
      {TypeInfoOf<TUARTMessage>(), 4, true, "{B53610D7-0864-49BB-AD06-6A291F9D997E}"},
      {TypeInfoOf<TLINMessage>(), 20, true, "{F245B60A-B538-4128-A04E-A96B978CE43C}"},
      {TypeInfoOf<TDMX512Message>(), 16, true, "{D615B5B2-ED0E-4603-A2C9-3CEBDE903750}"},
      {TypeInfoOf<TSENTMessage>(), 16, true, "{3E92EBF6-7CD5-4527-B66D-58D35CE2BA88}"},
      {TypeInfoOf<TFlexRayMessage>(), 20, true, "{D4744888-5EB8-4708-B650-176024BB42EB}"},
  };
  // Each record described has its row here, and each row a record described.
  std::set<std::string> described, listed;
  // The type name is the key that joins a row to a description. Held as sets, the two lists may be
  // in different orders.
  for (const TKxRecordInfo* info : AllRecordInfos()) described.insert(info->GetName().toStdString());
  for (const RecordRow& r : kRows) listed.insert(r.type->name);
  // Returns the names in the first set that the second lacks: {A, B} without {B} is {A}.
  // set_difference needs sorted input, which std::set provides, and a failed comparison then
  // prints just the names concerned.
  const auto without = [](const std::set<std::string>& all, const std::set<std::string>& these) {
    std::set<std::string> rest;
    std::ranges::set_difference(all, these, std::inserter(rest, rest.end()));
    return rest;
  };
  EXPECT_EQ(without(described, listed), std::set<std::string>{}) << "records without their size and GUID here";
  EXPECT_EQ(without(listed, described), std::set<std::string>{}) << "rows of records that are not described";
  for (const RecordRow& r : kRows) {
    const TKxRecordInfo* info = r.type->record;
    // Stops the test on a null description, because the checks below dereference it.
    ASSERT_NE(info, nullptr) << r.type->name;
    EXPECT_EQ(info->GetName(), QLatin1String(r.type->name));
    EXPECT_EQ(info->GetSize(), r.size) << r.type->name;
    EXPECT_EQ(info->IsBusMessage(), r.bus) << r.type->name;
    EXPECT_EQ(info->Guid(), *r.guid ? QUuid(QLatin1String(r.guid)) : QUuid()) << r.type->name;
    EXPECT_EQ(GetBusMessageRecordInfo(r.type), r.bus ? info : nullptr) << r.type->name;
    EXPECT_EQ(RecordInfoToTypeInfo(info), r.bus ? r.type : nullptr) << r.type->name;
    // Fields follow each other without overlap and inside the element.
    int32_t end = 0;
    // Here end is the first byte after the previous field. A field at 16 with width 8 moves it to
    // 24, so the next may start at 24 or later: gaps are allowed, overlaps are not. The order of
    // Fields() therefore has to follow the offsets.
    for (const TKxRecordField& f : info->Fields()) {
      EXPECT_GE(f.offset, end) << r.type->name << "." << f.name;
      end = f.offset + f.width;
    }
    EXPECT_LE(end, r.size) << r.type->name;
  }
}

TEST(Records, FieldOffsetsAndHelpStrings) {
  const TKxRecordInfo* i2c = TypeInfoOf<TI2CMessage>()->record;
  ASSERT_NE(i2c->FindField(QStringLiteral("Ack")), nullptr);
  EXPECT_EQ(i2c->FindField(QStringLiteral("Ack"))->offset, 16);
  EXPECT_EQ(i2c->FindField(QStringLiteral("rClockSpeedAverage"))->offset, 32);
  // These are the byte positions of Data and Ack, the two pointers that have to be counted when a
  // message is copied or cleared.
  EXPECT_EQ(std::vector<int32_t>(i2c->InterfaceOffsets().begin(), i2c->InterfaceOffsets().end()),
            (std::vector<int32_t>{8, 16}));
  const TKxRecordInfo* can = TypeInfoOf<TCANMessage>()->record;
  EXPECT_STREQ(can->FindField(QStringLiteral("wCRC"))->help, "15 bits CRC");
  EXPECT_EQ(can->FindField(QStringLiteral("byarData"))->width, 8);
  EXPECT_TRUE(can->InterfaceOffsets().empty());
  EXPECT_EQ(TypeInfoOf<TFlexRayMessage>()->record->FindField(QStringLiteral("byCycleCount"))->offset, 18);
  EXPECT_EQ(TypeInfoOf<TDMX512Message>()->record->FindField(QStringLiteral("byStartCode"))->offset, 12);
  EXPECT_EQ(can->FindField(QStringLiteral("nothing")), nullptr);
}

TEST(Records, ElementsFollowWithoutGaps) {
  TI2CMessage block[2] = {};
  TCountedObject data;
  block[1].Data = &data;
  // Element 1 starts at byte 36; its Data reference lies at byte 44.
  IInterface* atByte44;
  // Since 36 is not a multiple of 8, this pointer is not aligned for its type. Copying the bytes
  // with memcpy needs no alignment, whereas reading through a cast pointer would.
  std::memcpy(&atByte44, reinterpret_cast<const char*>(block) + 44, sizeof atByte44);
  EXPECT_EQ(atByte44, &data);
}

TEST(Records, CopiesCountInterfaceFields) {
  const TKxRecordInfo* info = TypeInfoOf<TI2CMessage>()->record;
  TCountedObject data, ack, old;
  TI2CMessage src[2] = {}, dst[2] = {};
  src[0].Data = &data;
  src[1].Ack = &ack;
  dst[0].Data = &old;
  // The assignment to dst counted nothing, so the count is set to what dst owns. CopyRecords
  // releases the overwritten field, which takes it from 1 to 0; without this line it would fall
  // below zero.
  old.refs = 1;  // dst holds one reference
  info->CopyRecords(dst, src, 2);
  EXPECT_EQ(data.refs, 1);
  EXPECT_EQ(ack.refs, 1);
  EXPECT_EQ(old.refs, 0);
  IInterface* copiedAck = dst[1].Ack;  // packed field: read it into an aligned variable
  EXPECT_EQ(copiedAck, &ack);
  // Clearing must also null the fields. A pointer left behind would be released a second time by
  // the next copy into dst.
  info->ClearRecords(dst, 2);
  EXPECT_EQ(data.refs, 0);
  EXPECT_EQ(ack.refs, 0);
  IInterface* clearedData = dst[0].Data;
  EXPECT_EQ(clearedData, nullptr);
  // Counts the pointers that already lie in src, without copying anything. The fields of src were
  // never counted before, so data goes from 0 to 1.
  info->AddRefRecords(src, 2);
  EXPECT_EQ(data.refs, 1);
}

}  // namespace
