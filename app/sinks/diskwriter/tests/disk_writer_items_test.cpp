// SPDX-License-Identifier: GPL-3.0-or-later
// The disk writer's interface items: the formats by name, the enabled states that follow the
// format, the actions that call the writer and the reported changes.

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_texts.h"
#include "sinks/diskwriter/tests/disk_writer_fixture.h"

namespace {

class DiskWriterItems : public DiskWriterFixture {
 protected:
  // Items are found by their name as text, so renaming one in the writer breaks these tests at run
  // time and not when they are compiled.
  static ComPtr<IKxInterfaceItem> Item(TSinkDiskWriter& w, const char* name) {
    return w.InterfaceItems()->InterfaceItemOf(QString::fromLatin1(name));
  }
  // Asks the item for its property interface. The first test judges an item's kind by whether the
  // returned pointer is set.
  static ComPtr<IKxProperty> Property(TSinkDiskWriter& w, const char* name) {
    return QueryAs<IKxProperty>(Item(w, name).get());
  }
};

TEST_F(DiskWriterItems, RegistersTheItemsWithTheirKinds) {
  auto w = Writer(4);
  const char* const properties[] = {"FileNameOptions", "FormatIndex",       "UseTemporaryFile", "AllSourcesInOne",
                                    "AllChunksInOne",  "UserFileSizeLimit", "StoreOneOfN",      "StoreMax"};
  for (const char* name : properties) EXPECT_TRUE(Property(*w, name)) << name;
  for (const char* name : {"ShowControlWindow", "CloseFiles", "StoreMaxReset"})
    EXPECT_TRUE(QueryAs<IKxAction>(Item(*w, name).get())) << name;
}

TEST_F(DiskWriterItems, FormatIndexShowsTheFormatNamesAndSwitchesTheFormat) {
  auto w = Writer(4);
  ComPtr<IKxProperty> format = Property(*w, "FormatIndex");
  ASSERT_TRUE(format);
  // Only the listed formats may be chosen; a value typed by the user is not allowed.
  EXPECT_FALSE(PropertyUserDefinedAllowed(format.get()));
  for (int32_t i = 0; i < w->FormatCount(); ++i) {
    // Adds the format's index to each failure message from this round.
    SCOPED_TRACE(i);
    format->SetValue(i);
    EXPECT_EQ(w->FormatIndex(), i);
    EXPECT_EQ(PropertyToUIString(format.get(), 0), w->FormatClass(i).Format());
    // The common-file choices are offered only where a file can hold more than one.
    EXPECT_EQ(Item(*w, "AllSourcesInOne")->GetEnabled(), w->StreamFormat()->MaxSourcesPerFile() != 1);
    EXPECT_EQ(Item(*w, "AllChunksInOne")->GetEnabled(), w->StreamFormat()->MaxChunksPerFile() != 1);
  }
  // Valid indices end at FormatCount() - 1, where the loop stopped. With four formats, 4 is
  // refused and 3 stays.
  format->SetValue(w->FormatCount());  // outside the list: the format stays
  EXPECT_EQ(w->FormatIndex(), w->FormatCount() - 1);
}

TEST_F(DiskWriterItems, SettingsThroughItemsReachTheWriterWithTheirLimits) {
  auto w = Writer(4);
  // The lower limit holds for this way in as well: 0 becomes 1, while 5 passes unchanged.
  Property(*w, "StoreOneOfN")->SetValue(0);
  EXPECT_EQ(w->StoreOneOfN(), 1u);
  Property(*w, "StoreOneOfN")->SetValue(5);
  EXPECT_EQ(w->StoreOneOfN(), 5u);
  Property(*w, "UserFileSizeLimit")->SetValue(qint64(10000000));
  EXPECT_EQ(w->UserFileSizeLimit(), 10000000);
  // Zero means no limit and is shown as that text, not as a number.
  Property(*w, "UserFileSizeLimit")->SetValue(qint64(0));
  EXPECT_EQ(PropertyToUIString(Property(*w, "UserFileSizeLimit").get(), 0), UIString(KXID_NO_LIMIT));
  Property(*w, "UseTemporaryFile")->SetValue(true);
  EXPECT_TRUE(w->UseTemporaryFile());
  EXPECT_EQ(Property(*w, "StoreMax")->GetValue().toUInt(), 0u);
  // Here the writer is changed directly, and the item must answer with the new value instead of
  // one it kept.
  w->SetStoreMax(3);
  EXPECT_EQ(Property(*w, "StoreMax")->GetValue().toUInt(), 3u);
}

TEST_F(DiskWriterItems, ActionsCallTheWriter) {
  auto w = Writer(4);
  auto s = Source();
  ASSERT_EQ(w->ConnectSource(s.get()), connect_result::Done);
  // The block carries NewData without FinalPart, so the writer has to expect more of the record.
  Deliver(s.get(), kFirstBlock);  // a continued record keeps its file open
  // Without an open file the check after CloseFiles would pass without proving anything.
  ASSERT_TRUE(w->StreamFormat()->IsFileOpen(0));
  QueryAs<IKxAction>(Item(*w, "CloseFiles").get())->Execute();
  EXPECT_FALSE(w->StreamFormat()->IsFileOpen(0));

  int shown = 0;
  // Counts the calls instead of opening a window. The fixture's TearDown puts the former runner
  // back.
  TSinkDiskWriter::ControlWindowRunner() = [&](TSinkDiskWriter*) -> QObject* {
    ++shown;
    return nullptr;
  };
  QueryAs<IKxAction>(Item(*w, "ShowControlWindow").get())->Execute();
  EXPECT_EQ(shown, 1);
}

}  // namespace
