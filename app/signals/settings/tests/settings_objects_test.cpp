/*
 * Drives the settings objects with an owner that keeps values in a map, logs puts and counts
 * reads, and with a recorder that collects the notices. The fixture wires them together, and the
 * chunk tests add a stream in memory. Since n is both request and answer, the tests set it again
 * before a read wherever the last answer would change the request.
 */
#include "signals/settings/settings_objects.h"

#include "core/routines/stream_types.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

namespace {

// An owner with a table of values; counts the reads that reach it.
struct FakeOwner {
  std::map<TSettingIndex, int64_t> values;
  TSettingMask readable = 0;
  TSettingMask writable = 0;
  std::map<TSettingIndex, int> reads;
  std::vector<std::pair<TSettingIndex, int64_t>> puts;
  // Given for requests with n = -1, so an options answer can be told from a value.
  int64_t optionsAnswer = 0x7;

  HRESULT Put(TSettingIndex s, int64_t n) {
    puts.emplace_back(s, n);
    // The reserved settings go into the masks, so a load that includes them changes what this
    // owner reports as readable.
    if (s == 0)
      readable = TSettingMask(n);
    else if (s == 1)
      writable = TSettingMask(n);
    else
      values[s] = n;
    return S_OK;
  }
  HRESULT Get(TSettingIndex s, int64_t& n) {
    ++reads[s];
    if (s == 0)
      n = int64_t(readable);
    else if (s == 1)
      n = int64_t(writable);
    else if (n == -1)
      n = optionsAnswer;
    else
      n = values[s];
    return S_OK;
  }
};

struct Recorder {
  std::vector<TSettingMask> masks;
  static void OnChanged(void* data, IInterface*, uint64_t mask) { static_cast<Recorder*>(data)->masks.push_back(mask); }
  // Each call gives an equal handler, with the same data pointer and function, so a registered one
  // can be removed without keeping it. The recorder must stay where it is while registered.
  TNotifySettingMask Handler() { return {this, &Recorder::OnChanged}; }
};

class SettingsTest : public ::testing::Test {
 protected:
  // The put function uses the settings member, which is set by the time anything is put. The two
  // native masks differ, 0xFFFF and 0xFF, so a mix-up would show in the saved header.
  SettingsTest() {
    settings = NewObject<TCachedSettings>(
        nullptr,
        [this](TSettingIndex s, int64_t n) {
          const HRESULT result = owner.Put(s, n);
          if (reportPuts) settings->Changed(SettingBit(s));  // as a driver reports what it changed
          return result;
        },
        [this](TSettingIndex s, int64_t& n) { return owner.Get(s, n); },
        [](uint32_t options) { return options == 0 ? TSettingMask(0xFFFF) : TSettingMask(0xFF); });
    // Setting 3 is left out on purpose of the reads that must fail.
    owner.readable = 0x3 | SettingBit(2) | SettingBit(5) | SettingBit(8) | SettingBit(12);
    settings->AddChangeHandler(recorder.Handler());
  }
  FakeOwner owner;
  Recorder recorder;
  // Off by default: a put then changes the owner without a notice, as the cache test needs.
  bool reportPuts = false;
  // Declared last and so destroyed first, while the owner and recorder it points to still exist.
  ComPtr<TCachedSettings> settings;
};

TEST_F(SettingsTest, NestedHoldsNotifyOnceWithEverythingReported) {
  settings->HoldChanges();
  settings->HoldChanges();
  settings->Changed(0x20);
  // Takes the count from 2 to 1, so the notice has to wait and the next change joins it: 0x20 |
  // 0x1000 = 0x1020.
  settings->ReleaseChanges();
  settings->Changed(0x1000);
  EXPECT_TRUE(recorder.masks.empty());
  settings->ReleaseChanges();
  EXPECT_EQ(recorder.masks, (std::vector<TSettingMask>{0x1020}));
  settings->HoldChanges();
  settings->ReleaseChanges();  // nothing reported: still one notice, with 0
  settings->Changed(0);        // outside a hold: no notice
  settings->ReleaseChanges();  // unmatched: count stays 0, notifies the (empty) pending mask
  EXPECT_EQ(recorder.masks, (std::vector<TSettingMask>{0x1020, 0, 0}));
  EXPECT_EQ(settings->HoldCount(), 0);
}

TEST_F(SettingsTest, ChangingHookMayRewriteOrDelayTheNotice) {
  // Clearing the pending mask does not suppress the notice; the handler still hears 0.
  settings->OnChanging = [](TCustomSettings* s) { s->SetPendingChanges(0); };
  settings->Changed(0x4);
  EXPECT_EQ(recorder.masks, (std::vector<TSettingMask>{0}));
  bool held = false;
  settings->OnChanging = [&](TCustomSettings* s) {
    if (!held) s->HoldChanges();
    held = true;
  };
  settings->Changed(0x8);
  EXPECT_EQ(recorder.masks.size(), 1u);
  // The release runs the hook once more. The flag keeps it from holding again, so 0x8 goes out
  // this time.
  settings->ReleaseChanges();
  EXPECT_EQ(recorder.masks.back(), 0x8u);
  settings->OnChanging = [](TCustomSettings*) { throw std::runtime_error("hook"); };
  EXPECT_THROW(settings->Changed(0x10), std::runtime_error);
  // The hold taken around the hook was given back although it threw.
  EXPECT_EQ(settings->HoldCount(), 0);
}

TEST_F(SettingsTest, HandlersAreUniqueAndRunLastRegisteredFirst) {
  std::vector<int> order;
  struct Tagged {
    std::vector<int>* order;
    int tag;
    static void On(void* d, IInterface*, uint64_t) {
      auto* t = static_cast<Tagged*>(d);
      t->order->push_back(t->tag);
    }
  } a{&order, 1}, b{&order, 2};
  settings->RemoveChangeHandler(recorder.Handler());
  settings->AddChangeHandler({&a, &Tagged::On});
  settings->AddChangeHandler({&b, &Tagged::On});
  // The repeated registration changes nothing. If it were added or moved to the end, the first tag
  // heard would be 1.
  settings->AddChangeHandler({&a, &Tagged::On});
  settings->Changed(1);
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(SettingsTest, CachedValuesAreDroppedByReportedChangesOnly) {
  settings->SetCachable(SettingBit(12));
  int64_t n = 0;
  settings->Get(12, n);
  settings->Get(12, n);
  EXPECT_EQ(owner.reads[12], 1);
  // The owner now has 5, while the cache still answers 0 until the change is reported.
  settings->Put(12, 5);  // a put alone keeps the cache
  n = 0;
  settings->Get(12, n);
  EXPECT_EQ(owner.reads[12], 1);
  settings->Changed(0x1000);
  settings->Get(12, n);
  EXPECT_EQ(owner.reads[12], 2);
  EXPECT_EQ(n, 5);
}

TEST_F(SettingsTest, OptionsAnswersCacheSeparatelyFromValues) {
  settings->SetCachableIndices(SettingBit(8));
  int64_t n = -1;
  settings->Get(8, n);
  // The first answer overwrote n with 7, and only -1 asks for the options again.
  n = -1;
  settings->Get(8, n);
  EXPECT_EQ(n, 0x7);
  EXPECT_EQ(owner.reads[8], 1);
  n = 0;
  settings->Get(8, n);
  // Only the options of setting 8 are cached, so these two value reads both reach the owner and
  // raise the count from 1 to 3.
  n = 0;
  settings->Get(8, n);
  EXPECT_EQ(owner.reads[8], 3);
  n = 99;
  EXPECT_EQ(settings->Get(3, n), E_NOTIMPL);  // not readable now
  EXPECT_EQ(n, 0);
}

class SettingsChunkTest : public SettingsTest {
 protected:
  SettingsChunkTest() : iff(NewObject<TIFFStream>(&memory, false, false)) {
    parent = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "TEST");
    // Three settings with values, so the saved chunk has 32 bytes of masks and 24 bytes of values.
    owner.readable = 0x3 | SettingBit(2) | SettingBit(5) | SettingBit(12);
    owner.values = {{2, 22}, {5, -5}, {12, 1200}};
  }
  TMemoryStream memory;
  ComPtr<TIFFStream> iff;
  PChunkItem parent = nullptr;
};

TEST_F(SettingsChunkTest, SavedChunkHoldsTheHeaderAndTheStoredValuesInOrder) {
  settings->SaveToIFFStream(*iff, parent, true, TFourChars("SACU"));
  PChunkItem chunk = iff->FindChunkIn(parent, {TFourChars("SACU")});
  ASSERT_NE(chunk, nullptr);
  ASSERT_EQ(iff->GetChunkSize(chunk), 56u);
  int64_t stored[7];
  ASSERT_TRUE(iff->ReadChunkData(chunk, stored, sizeof(stored)));
  EXPECT_EQ(stored[0], 0xFFFF);
  EXPECT_EQ(stored[1], 0xFF);
  EXPECT_EQ(TSettingMask(stored[2]), owner.readable);
  EXPECT_EQ(stored[4], 22);
  EXPECT_EQ(stored[5], -5);
  EXPECT_EQ(stored[6], 1200);
  // Saving again reuses the chunk.
  settings->SaveToIFFStream(*iff, parent, true, TFourChars("SACU"));
  EXPECT_EQ(iff->GetChildCount(parent), 1);
}

TEST_F(SettingsChunkTest, LoadingAppliesTheRequestedSettingsAsOneNotice) {
  settings->SaveToIFFStream(*iff, parent, true, TFourChars("SACU"));
  PChunkItem chunk = iff->FindChunkIn(parent, {TFourChars("SACU")});
  // Clears the owner so that a restored value can only come from the chunk.
  owner.values = {{2, 0}, {5, 0}, {12, 0}};
  owner.puts.clear();
  reportPuts = true;
  recorder.masks.clear();
  settings->SetCachable(SettingBit(5));
  int64_t n = 0;
  settings->Get(5, n);  // cached as 0
  // 0x20 is setting 5, the second stored value. The masks of settings 0 and 1 are not requested
  // and therefore not put. The reported change drops the cached 0 at once, so the check after the
  // put reads -5 and nothing fails.
  EXPECT_EQ(settings->LoadFromIFFStream(*iff, chunk, 0x20), 0u);
  EXPECT_EQ(owner.puts, (std::vector<std::pair<TSettingIndex, int64_t>>{{5, -5}}));
  EXPECT_EQ(recorder.masks, (std::vector<TSettingMask>{0x20}));
  n = 0;
  settings->Get(5, n);  // the load dropped the cache
  EXPECT_EQ(n, -5);
  EXPECT_EQ(settings->LoadFromIFFStream(*iff, chunk, 0), 0u);
}

TEST_F(SettingsChunkTest, AdjustedOrDamagedLoadsReportFailure) {
  settings->SaveToIFFStream(*iff, parent, true, TFourChars("SACU"));
  PChunkItem chunk = iff->FindChunkIn(parent, {TFourChars("SACU")});
  // An owner that adjusts setting 12 on the way in.
  settings = NewObject<TCachedSettings>(
      nullptr, [this](TSettingIndex s, int64_t v) { return owner.Put(s, s == 12 ? v + 1 : v); },
      [this](TSettingIndex s, int64_t& v) { return owner.Get(s, v); }, nullptr);
  // Setting 12 is stored as 1200 but reads back as 1201, so it is reported although the put itself
  // succeeded.
  EXPECT_EQ(settings->LoadFromIFFStream(*iff, chunk, SettingBit(2) | SettingBit(12)), SettingBit(12));
  // 40 bytes cannot hold a mask with three value bits.
  iff->SetChunkSize(chunk, 40);
  owner.puts.clear();
  // The mask calls for 56 bytes. The mismatch is found before the first put, which the empty log
  // confirms.
  EXPECT_EQ(settings->LoadFromIFFStream(*iff, chunk, ~TSettingMask(0)), ~TSettingMask(0));
  EXPECT_TRUE(owner.puts.empty());
  iff->SetChunkSize(chunk, 16);
  // Too short even for the four masks. Every bit comes back, not just the one requested.
  EXPECT_EQ(settings->LoadFromIFFStream(*iff, chunk, 0x4), ~TSettingMask(0));
}

TEST(HoldSettings, HoldsForItsLifetime) {
  Recorder recorder;
  ComPtr<TCustomSettings> settings(NewObject<TCustomSettings>(
      nullptr, nullptr, [](TSettingIndex, int64_t& n) { return n = 0, S_OK; }, nullptr));
  settings->AddChangeHandler(recorder.Handler());
  {
    // The hold keeps a plain pointer, so the settings object must outlive it. Leaving the block
    // drops the only reference, and the destructor releases the changes.
    ComPtr<IInterface> hold(static_cast<IInterface*>(NewObject<THoldSettings>(settings.get())));
    settings->Changed(0x40);
    EXPECT_TRUE(recorder.masks.empty());
  }
  EXPECT_EQ(recorder.masks, (std::vector<TSettingMask>{0x40}));
}

}  // namespace
