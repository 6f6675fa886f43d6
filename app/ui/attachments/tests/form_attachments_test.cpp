/*
 * Tests the window and place attachments together with their storage in a desktop. The fixture
 * registers two kinds, and the tests then attach them to blocks, save or hand-build "OATS" entries
 * in memory and load them through a key mapper. The mapper hands out the keys "1", "2" in the
 * order the objects are named, which the hand-written entries rely on. Checks that an attachment
 * is absent use TryGetFor, since GetFor would create it.
 */
#include "ui/attachments/form_attachments.h"

#include "core/iff/iff_helper.h"
#include "core/resources/tests/forged_chunk_load.h"
#include "ui/attachments/object_attachments_io.h"
#include "ui/objecteditform/tests/edit_form_fixture.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace edit_form_test {
namespace {

// The kind that holds an open window. Its identifier has a different value in nearly each byte, so
// a wrong byte order shows up in the storage test.
class TTriggerWindowAttachment : public TFormAttachement {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
  using TFormAttachement::TFormAttachement;
  QUuid ClassGUID() const override { return kClassGUID; }
};

class TTriggerPlaceAttachment : public TFormStateAttachement {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{12345678-9ABC-DEF0-1122-334455667788}");
  using TFormStateAttachement::TFormStateAttachement;
  QUuid ClassGUID() const override { return kClassGUID; }
};

// Never registered: never stored.
class TPrivateAttachment : public TCustomObjectAttachment {
 public:
  using TCustomObjectAttachment::TCustomObjectAttachment;
};

// The list of kinds is static and outlives a test, so TearDown empties it before the base fixture
// goes; otherwise the kinds would still be registered in the next test.
class FormAttachments : public EditFormTest {
 protected:
  void SetUp() override {
    EditFormTest::SetUp();
    RegisterAttachmentClass<TTriggerWindowAttachment>();
    RegisterAttachmentClass<TTriggerPlaceAttachment>();
  }
  void TearDown() override {
    UnregisterAttachmentClasses();
    EditFormTest::TearDown();
  }
};

TEST_F(FormAttachments, OneAttachmentPerSubjectAndKindFoundAlsoThroughItsBase) {
  const auto block = Block();
  auto* place = TCustomObjectAttachment::GetFor<TTriggerPlaceAttachment>(block->OwnUnknown());
  // Asking through another interface of the same block must lead to the same attachment.
  EXPECT_EQ(TCustomObjectAttachment::GetFor<TTriggerPlaceAttachment>(QueryAs<IMIMO>(block).get()), place);
  // The place kind derives from TFormStateAttachement, so a request for the base finds it instead
  // of making a second one.
  EXPECT_EQ(TCustomObjectAttachment::GetFor<TFormStateAttachement>(block->OwnUnknown()), place);
  EXPECT_EQ(TCustomObjectAttachment::TryGetFor<TFormAttachement>(block->OwnUnknown()), nullptr);
}

// Deleting the window takes the window's attachment along, while the place stays until the block
// itself is hidden.
TEST_F(FormAttachments, ClosingTheFormFreesItsAttachmentButNotThePlace) {
  const auto block = Block();
  auto* window = new QWidget;
  auto* attachment = TCustomObjectAttachment::GetFor<TTriggerWindowAttachment>(block->OwnUnknown());
  TCustomObjectAttachment::GetFor<TTriggerPlaceAttachment>(block->OwnUnknown());
  struct Listener {
    QList<QWidget*> forms;
    void Changed(TFormAttachement* a) { forms << a->Form(); }
  } listener;
  FormAttachmentChanged().Add(&listener, &Listener::Changed);
  attachment->SetForm(window);
  // The repeated call must fire nothing, so the list below has one entry for the window and one
  // for its removal.
  attachment->SetForm(window);
  // The destroyed signal deletes the attachment here, which leaves the local pointer attachment
  // dangling.
  delete window;
  FormAttachmentChanged().Remove(&listener, &Listener::Changed);
  // The null entry comes from the attachment's destructor, which clears the form before it fires.
  EXPECT_EQ(listener.forms, (QList<QWidget*>{window, nullptr}));
  EXPECT_EQ(TCustomObjectAttachment::TryGetFor<TTriggerWindowAttachment>(block->OwnUnknown()), nullptr);
  EXPECT_NE(TCustomObjectAttachment::TryGetFor<TTriggerPlaceAttachment>(block->OwnUnknown()), nullptr);
  block->Hide();
  EXPECT_EQ(TCustomObjectAttachment::TryGetFor<TTriggerPlaceAttachment>(block->OwnUnknown()), nullptr);
}

TEST_F(FormAttachments, ADesktopStoresRegisteredKindsUnderKeyAndClass) {
  const auto block = Block(), unnamed = Block();
  TTestKeyMapper mapper;
  mapper.Name(block->OwnUnknown());
  // Declared after the blocks and so destroyed before them: its end deletes the attachment while
  // the subject still lives.
  QWidget window;
  window.setGeometry(30, 60, 300, 150);
  TCustomObjectAttachment::GetFor<TTriggerWindowAttachment>(block->OwnUnknown())->SetForm(&window);
  TCustomObjectAttachment::GetFor<TTriggerPlaceAttachment>(block->OwnUnknown())->SetLocation({3, 6, 93, 66});
  // These last two attachments must not be stored: the first has an unregistered type, the second
  // a subject without a key. That leaves two entries out of four attachments.
  TCustomObjectAttachment::GetFor<TPrivateAttachment>(block->OwnUnknown());
  TCustomObjectAttachment::GetFor<TTriggerPlaceAttachment>(unnamed->OwnUnknown());

  MemoryChunks file;
  SaveObjectAttachments(file.iff.get(), file.Root(), &mapper);
  const QList<PChunkItem> entries = file.Entries("OATS", "OAT ");
  ASSERT_EQ(entries.size(), 2);
  TIFFHelper first(file.iff.get(), entries[0]);
  EXPECT_EQ(first.ReadAnsiString("OBJK", {}), "1");
  // The identifier in the byte order of a Windows GUID.
  uint8_t raw[16] = {};
  ASSERT_TRUE(first.Read("CLID", raw, 16));
  // The first three fields are stored low byte first and the last eight bytes as they read:
  // 0F1E2D3C becomes 3C 2D 1E 0F, 4B5A becomes 5A 4B, and A5B4C3D2E1F0 keeps its order.
  const uint8_t expected[16] = {0x3C, 0x2D, 0x1E, 0x0F, 0x5A, 0x4B, 0x78, 0x69,
                                0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0};
  EXPECT_TRUE(std::equal(raw, raw + 16, expected));
  // Four 32-bit edges make 16 bytes, and the pixels per inch are one 16-bit word.
  EXPECT_EQ(first.GetSize("RECT"), 16u);
  EXPECT_EQ(first.GetSize("SPPI"), 2u);

  // Read back onto the same subject.
  window.setGeometry(0, 0, 10, 10);
  // The place is cleared, as the window was moved above, so that the values checked below can come
  // only from the load.
  TCustomObjectAttachment::GetFor<TTriggerPlaceAttachment>(block->OwnUnknown())->SetLocation({});
  LoadObjectAttachments(file.iff.get(), file.Root(), &mapper);
  EXPECT_EQ(window.geometry(), QRect(30, 60, 300, 150));
  EXPECT_EQ(TCustomObjectAttachment::GetFor<TTriggerPlaceAttachment>(block->OwnUnknown())->Location(),
            (TRect{3, 6, 93, 66}));
}

TEST_F(FormAttachments, PlacesScaleToTheScreenAndDamagedEntriesAreSkipped) {
  const auto block = Block();
  TTestKeyMapper mapper;
  mapper.Name(block->OwnUnknown());
  MemoryChunks file;
  const PChunkItem oats = file.iff->AddStdChunkIn(file.Root(), iffid::RIFF, "OATS");
  // Builds one entry by hand. A null key, a null identifier or a negative ppi leaves out that
  // chunk, which is how the damaged entries are made.
  const auto entry = [&](const char* key, const QUuid& guid, std::vector<int32_t> rect, int ppi) {
    TIFFHelper h(file.iff.get(), file.iff->AddStdChunkIn(oats, iffid::RIFF, "OAT "));
    if (key) h.WriteAnsiString("OBJK", key);
    if (!guid.isNull()) h.WriteGUID("CLID", guid);
    h.Write("RECT", rect.data(), uint32_t(rect.size() * sizeof(int32_t)));
    if (ppi >= 0) h.WriteWord("SPPI", uint16_t(ppi));
  };
  const QUuid unknown = KxGuid("{99999999-9999-9999-9999-999999999999}");
  entry("1", unknown, {0, 0, 10, 10}, 96);                                  // unknown class
  entry(nullptr, TTriggerPlaceAttachment::kClassGUID, {0, 0, 10, 10}, 96);  // no key
  entry("9", TTriggerPlaceAttachment::kClassGUID, {0, 0, 10, 10}, 96);      // key of nothing
  LoadObjectAttachments(file.iff.get(), file.Root(), &mapper);
  // Each of the three entries fails a different check, and none may leave an attachment behind on
  // the block.
  EXPECT_EQ(TCustomObjectAttachment::TryGetFor<TTriggerPlaceAttachment>(block->OwnUnknown()), nullptr);

  struct Case {
    const char* name;
    std::vector<int32_t> rect;
    int ppi;
    TRect expected;
  };
  // The expected values assume a 96 dpi screen: 150 stored at 144 becomes 150 * 96 / 144 = 100. A
  // missing or zero SPPI counts as 96 and changes nothing. The order matters: the last case stores
  // 8 bytes instead of 16 and expects the place left by the case before it.
  const Case cases[] = {
      {"144 dpi", {150, 300, 750, 600}, 144, {100, 200, 500, 400}},
      {"SPPI 0", {150, 300, 750, 600}, 0, {150, 300, 750, 600}},
      {"no SPPI", {150, 300, 750, 600}, -1, {150, 300, 750, 600}},
      {"short RECT keeps the place", {1, 2}, 96, {150, 300, 750, 600}},
  };
  // Made once and kept over the loop, because each load finds this attachment again instead of
  // creating another.
  auto* place = TCustomObjectAttachment::GetFor<TTriggerPlaceAttachment>(block->OwnUnknown());
  for (const Case& c : cases) {
    // A fresh file for each case, so that a load sees one entry.
    MemoryChunks one;
    TIFFHelper h(one.iff.get(),
                 one.iff->AddStdChunkIn(one.iff->AddStdChunkIn(one.Root(), iffid::RIFF, "OATS"), iffid::RIFF, "OAT "));
    h.WriteAnsiString("OBJK", "1");
    h.WriteGUID("CLID", TTriggerPlaceAttachment::kClassGUID);
    h.Write("RECT", c.rect.data(), uint32_t(c.rect.size() * sizeof(int32_t)));
    if (c.ppi >= 0) h.WriteWord("SPPI", uint16_t(c.ppi));
    LoadObjectAttachments(one.iff.get(), one.Root(), &mapper);
    EXPECT_EQ(place->Location(), c.expected) << c.name;
  }
}

// An entry whose key states almost 2 GiB reads no more than it holds: no object has that key,
// and the entries behind it load.
TEST_F(FormAttachments, AForgedKeySizeReadsNoMoreThanTheFileHolds) {
  // Named in this order below, block gets the key "1" and other the key "2".
  const auto block = Block(), other = Block();
  TTestKeyMapper mapper;
  mapper.Name(block->OwnUnknown());
  mapper.Name(other->OwnUnknown());
  MemoryChunks file;
  const PChunkItem oats = file.iff->AddStdChunkIn(file.Root(), iffid::RIFF, "OATS");
  const int32_t rect[4] = {150, 300, 750, 600};
  for (const char* key : {"1", "2"}) {
    TIFFHelper h(file.iff.get(), file.iff->AddStdChunkIn(oats, iffid::RIFF, "OAT "));
    h.WriteGUID("CLID", TTriggerPlaceAttachment::kClassGUID);
    h.Write("RECT", rect, sizeof rect);
    h.WriteAnsiString("OBJK", key);  // last, so that the forged size hides no other chunk
  }
  EXPECT_TRUE(forged::LoadsWithinTheFile(file.memory.Data(), "OBJK", [&](TIFFStream* iff) {
    LoadObjectAttachments(iff, iff->Root(), &mapper);
    const auto* loaded = TCustomObjectAttachment::TryGetFor<TTriggerPlaceAttachment>(other->OwnUnknown());
    // The entry for block must load nothing, and the one for other must still arrive, which shows
    // that the walk continues past the forged size.
    return !TCustomObjectAttachment::TryGetFor<TTriggerPlaceAttachment>(block->OwnUnknown()) && loaded &&
           loaded->Location() == TRect{150, 300, 750, 600};
  }));
}

TEST_F(FormAttachments, NothingIsStoredOrReadWithoutRegisteredKinds) {
  const auto block = Block();
  TTestKeyMapper mapper;
  mapper.Name(block->OwnUnknown());
  // Attached while the kind is still registered, so that there is a live attachment which saving
  // has to leave out.
  TCustomObjectAttachment::GetFor<TTriggerPlaceAttachment>(block->OwnUnknown())->SetLocation({1, 2, 3, 4});
  UnregisterAttachmentClasses();
  MemoryChunks file;
  SaveObjectAttachments(file.iff.get(), file.Root(), &mapper);
  EXPECT_EQ(file.iff->FindStdChunkIn(file.Root(), {iffid::RIFF, "OATS"}, 1), nullptr);
  LoadObjectAttachments(file.iff.get(), file.Root(), &mapper);  // a desktop without "OATS"
  // The load returns before it reads anything, so the place set above is unchanged.
  EXPECT_EQ(TCustomObjectAttachment::GetFor<TTriggerPlaceAttachment>(block->OwnUnknown())->Location(),
            (TRect{1, 2, 3, 4}));
}

}  // namespace
}  // namespace edit_form_test
