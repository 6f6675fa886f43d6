// SPDX-License-Identifier: GPL-3.0-or-later
// The scheme's order of objects in a desktop, keyed by storage keys.

#include "scheme/object_scheme.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"
#include "core/resources/tests/forged_chunk_load.h"
#include "core/routines/stream_types.h"
#include "signals/object_storage_key_mapper.h"
#include "signals/tests/graph_test_objects.h"

#include <gtest/gtest.h>

#include <map>

using namespace graph_test;

namespace {

// Keys "a", "b", ... for the objects given, in order.
class TLetterKeys : public IObjectStorageKeyMapper {
 public:
  explicit TLetterKeys(const std::vector<ComPtr<IInterface>>& objects) {
    for (size_t i = 0; i < objects.size(); ++i) byKey[QByteArray(1, char('a' + i))] = objects[i];
  }
  bool TryGetStorageKey(IInterface* object, QByteArray& key) override {
    for (const auto& [k, o] : byKey)
      if (o.get() == object) {
        key = k;
        return true;
      }
    return false;
  }
  bool TryGetObject(const QByteArray& key, ComPtr<IInterface>& object) override {
    const auto it = byKey.find(key);
    if (it == byKey.end()) return false;
    object = it->second;
    return true;
  }
  HRESULT QueryInterface(const QUuid&, void**) override { return E_NOTIMPL; }
  int32_t _AddRef() override { return 1; }
  int32_t _Release() override { return 1; }
  std::map<QByteArray, ComPtr<IInterface>> byKey;
};

class ObjectSchemeStorage : public GraphTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < 4; ++i) {
      objects.push_back(Unknown(Source()->OwnUnknown()));
      scheme.Add(objects.back().get());
    }
  }
  QByteArray Order() const {
    QByteArray order;
    for (int32_t i = 0; i < scheme.GetObjectsCount(); ++i)
      for (size_t k = 0; k < objects.size(); ++k)
        if (scheme.GetObject(i).get() == objects[k].get()) order += char('a' + k);
    return order;
  }
  // An order container with one entry per key; an empty key gives an entry without "OBJK".
  void StoreOrder(const QList<QByteArray>& keys) {
    PChunkItem order = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, TFourChars("OSHS"));
    for (const QByteArray& key : keys) {
      PChunkItem entry = iff->AddStdChunkIn(order, iffid::RIFF, TFourChars("OSH "));
      if (!key.isEmpty()) TIFFHelper(iff.get(), entry).Write(TFourChars("OBJK"), key.constData(), uint32_t(key.size()));
    }
  }
  TObjectScheme scheme;
  std::vector<ComPtr<IInterface>> objects;
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
};

TEST_F(ObjectSchemeStorage, TheStoredOrderComesBackAndReportsEachMove) {
  TLetterKeys keys(objects);
  keys.byKey.erase("c");  // an object without a key is not stored
  scheme.Move(objects[0].get(), objects[3].get(), false);
  ASSERT_EQ(Order(), "bcda");
  scheme.SaveToIFFStream(iff.get(), iff->Root(), keys);

  for (int i = 3; i >= 0; --i) scheme.Move(objects[size_t(i)].get(), scheme.GetObject(0).get(), true);
  ASSERT_EQ(Order(), "abcd");
  QStringList moves;
  scheme.OnObjectMoved = [&](TObjectScheme*, IInterface* moved, IInterface* target, bool before) {
    QByteArray m, t;
    keys.TryGetStorageKey(moved, m);
    keys.TryGetStorageKey(target, t);
    moves << QString::fromLatin1(m + (before ? " before " : " after ") + t);
  };
  scheme.LoadFromIFFStream(iff.get(), iff->Root(), keys);
  EXPECT_EQ(Order(), "bdac") << "the object without a key stays behind the stored ones";
  EXPECT_EQ(moves, QStringList({"b before a", "d after b"}));
}

TEST_F(ObjectSchemeStorage, EntriesWithoutKeyWithUnknownKeysOrTwiceStoredAreSkipped) {
  TLetterKeys keys(objects);
  StoreOrder({"", "x", "d", "d", "c"});
  scheme.LoadFromIFFStream(iff.get(), iff->Root(), keys);
  EXPECT_EQ(Order(), "dcab");
  // Without an order container nothing moves.
  TMemoryStream empty;
  const ComPtr<TIFFStream> none = NewObject<TIFFStream>(&empty, false, true);
  scheme.LoadFromIFFStream(none.get(), none->Root(), keys);
  EXPECT_EQ(Order(), "dcab");
}

// An entry whose key states almost 2 GiB reads no more than it holds: no object has that key,
// and the entries behind it keep their places.
TEST_F(ObjectSchemeStorage, AForgedKeySizeReadsNoMoreThanTheFileHolds) {
  TLetterKeys keys(objects);
  StoreOrder({"d", "c"});
  EXPECT_TRUE(forged::LoadsWithinTheFile(memory.Data(), "OBJK", [&](TIFFStream* stream) {
    scheme.LoadFromIFFStream(stream, stream->Root(), keys);
    return Order() == "cabd";
  }));
}

}  // namespace
