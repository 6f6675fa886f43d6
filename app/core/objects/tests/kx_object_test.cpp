/*
 * Exercises numbered, named and controlled objects: the numbers handed out per class identifier,
 * the display name built from name, alias and number, the hooks run by NewObject, and a list of
 * identifiers read and written as text. Number pools live in one shared ObjectNumbers() instance,
 * so what one test takes could shift what another expects. TSeriesObject therefore supplies
 * separate identifiers, and Holder keeps created objects alive so that a number goes back at a
 * moment the test chooses.
 */
#include "core/objects/exception.h"
#include "core/objects/kx_object.h"
#include "core/objects/object_numbers.h"
#include "core/objects/tests/test_objects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A class with its own number series, so tests do not share pools.
template <int Series>
class TSeriesObject : public TKXObject {
 public:
  explicit TSeriesObject(IInterface* controller = nullptr) : TKXObject(controller) {}
  static QUuid Guid() {
    // Series is added to the first field alone: series 3 gives 0x5E41E503, and the rest stays the
    // same.
    return QUuid(0x5E41E500u + Series, 0x1234, 0x5678, 0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78);
  }
  QUuid ClassGUID() const override { return Guid(); }
};

// Objects held by counted references, released on demand.
template <class T>
struct Holder {
  std::vector<ComPtr<IInterface>> objects;
  uint32_t Make() {
    T* obj = NewObject<T>();
    objects.emplace_back(obj->OwnUnknown());
    return obj->GetNumber();
  }
  // The slot stays in the vector, so later indices hold, and dropping an already empty slot does
  // nothing.
  void Drop(size_t i) { objects[i].reset(); }
};

}  // namespace

TEST(ObjectNumbers, NumbersRiseAndAreReusedOnlyWhenLastOrAfterWrap) {
  Holder<TSeriesObject<1>> h;
  EXPECT_EQ(h.Make(), 1u);
  EXPECT_EQ(h.Make(), 2u);
  EXPECT_EQ(h.Make(), 3u);
  h.Drop(2);
  EXPECT_EQ(h.Make(), 3u);  // the last one is handed out again at once
  h.Drop(0);
  EXPECT_EQ(h.Make(), 4u);  // a returned low number waits for the wrap
  // Five slots exist by now; 0 and 2 are already empty, and the others give back 2, 3 and 4.
  for (size_t i = 0; i < h.objects.size(); ++i) h.Drop(i);
  EXPECT_EQ(h.Make(), 1u);  // an emptied default pool is forgotten
}

TEST(ObjectNumbers, RangedPoolWrapsToTheLowestFreeNumberAndDepletes) {
  const QUuid pool = QUuid::createUuid();
  TObjectNumbers& numbers = ObjectNumbers();
  numbers.SetRange(pool, 1000, 2000);
  for (int32_t expected = 1000; expected <= 2000; ++expected) ASSERT_EQ(numbers.Get(pool), expected);
  // Returned in descending order, so the two calls below show that the search goes by number and
  // not by time of return.
  numbers.Return(pool, 1500);
  numbers.Return(pool, 1200);
  EXPECT_EQ(numbers.Get(pool), 1200);  // wrapped: upwards from the minimum
  EXPECT_EQ(numbers.Get(pool), 1500);
  try {
    numbers.Get(pool);
    FAIL() << "all 1001 numbers are in use";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TGUIDNumbers Numbers depleted");
  }
  for (int32_t n = 1000; n <= 2000; ++n) numbers.Return(pool, n);
  EXPECT_EQ(numbers.Get(pool), 1000);  // the pool keeps its range; the wrap flag is cleared
  EXPECT_EQ(numbers.Get(pool), 1001);
}

TEST(ObjectNumbers, DepletedPoolDestroysTheObjectUnderConstruction) {
  using TSmall = TSeriesObject<2>;
  ObjectNumbers().SetRange(TSmall::Guid(), 1, 2);
  Holder<TSmall> h;
  h.Make();
  h.Make();
  // The range 1 to 2 is used up, so the exception leaves NewObject before Make stores anything,
  // and the size stays at 2.
  EXPECT_THROW(h.Make(), Exception);
  EXPECT_EQ(h.objects.size(), 2u);
}

TEST(ObjectNumbers, ClassesWithoutTheirOwnIdentifierShareOneSeries) {
  class TPlainA : public TKXObject {
   public:
    TPlainA() : TKXObject(nullptr) {}
  };
  class TPlainB : public TKXObject {
   public:
    TPlainB() : TKXObject(nullptr) {}
  };
  ComPtr<TPlainA> a(NewObject<TPlainA>());
  ComPtr<TPlainB> b(NewObject<TPlainB>());
  // Compared relative to each other, because the shared pool may already have given numbers to
  // other objects.
  EXPECT_EQ(b->GetNumber(), a->GetNumber() + 1);
  EXPECT_EQ(a->ClassGUID(), TInterfacedHideObject::kClassGUID);
}

TEST(KXObject, DisplayNames) {
  ComPtr<TSeriesObject<3>> obj(NewObject<TSeriesObject<3>>());
  ASSERT_EQ(obj->GetNumber(), 1u);
  obj->SetNumber(2);
  struct Case {
    const char* name;
    const char* shortName;
    const char* alias;
    uint32_t number;
    TNameFlags flags;
    const char* expected;
  };
  // A name ending in a digit gets an underscore, as CH1 with 2 would otherwise read CH12. Number 0
  // adds nothing, a used alias takes no number, and an empty short name or alias falls back to the
  // long name.
  const Case cases[] = {
      {"Channel", "", "", 2, 0, "Channel2"},
      {"CH1", "", "", 2, 0, "CH1_2"},
      {"", "", "", 2, 0, "2"},
      {"Channel", "", "", 0, 0, "Channel"},
      {"Channel", "", "", 2, nfNoNumber, "Channel"},
      {"Channel", "", "My input", 2, nfAliasIfAvailable, "My input"},
      {"Channel", "", "My input", 2, 0, "Channel2"},
      {"Channel", "", "", 2, nfAliasIfAvailable, "Channel2"},
      {"Channel", "Ch", "", 2, nfShort, "Ch2"},
      {"Channel", "", "", 2, nfShort, "Channel2"},
  };
  for (const Case& c : cases) {
    obj->SetName(c.name);
    obj->SetNameShort(c.shortName);
    obj->SetAlias(c.alias);
    obj->SetNumber(c.number);
    EXPECT_EQ(obj->GetName(0, c.flags), c.expected) << c.name << "/" << int(c.flags);
  }
  EXPECT_EQ(obj->GetImageIndex(), -1);
}

TEST(KXObject, HooksRunOnceInOrderAfterTheConstructorChain) {
  class THooked : public TSeriesObject<4> {
   public:
    explicit THooked(QStringList* log) : log_(log) { log_->append("constructor"); }

   protected:
    // The count is already 1 here, which is what lets ConnectEvents take and drop a reference
    // without reaching zero.
    void CreateObjects() override { log_->append(QStringLiteral("create %1").arg(RefCount())); }
    void InitObjects() override { log_->append("init"); }
    void ConnectEvents() override {
      log_->append(QStringLiteral("connect %1").arg(GetNumber()));
      ComPtr<IInterface> self(OwnUnknown());  // taking and dropping a reference cannot free us
    }

   private:
    QStringList* log_;
  };
  QStringList log;
  ComPtr<THooked> obj(NewObject<THooked>(&log));
  EXPECT_EQ(log, QStringList({"constructor", "create 1", "init", "connect 1"}));
  EXPECT_EQ(obj->RefCount(), 1);
}

TEST(KXObject, ControllerNameIsTheNearestNamedController) {
  ComPtr<TSeriesObject<5>> named(NewObject<TSeriesObject<5>>());
  named->SetName("Scope");
  named->SetAlias("Bench scope");
  TSeriesObject<6>* inner = NewObject<TSeriesObject<6>>(named->OwnUnknown());
  EXPECT_EQ(GetControllerName(inner->OwnUnknown()), "Bench scope");
  ComPtr<TTestController> plain(NewObject<TTestController>());  // not named, no controller above
  EXPECT_EQ(GetControllerName(plain->inner->OwnUnknown()), "");
  // An object is not its own controller: named has a name, but nothing stands above it.
  EXPECT_EQ(GetControllerName(named->OwnUnknown()), "");
  // No ComPtr holds inner, so it is freed by hand while its controller still lives.
  inner->Free();
}

TEST(GUIDList, TextFormsAndSearch) {
  TGUIDList list;
  const QString text = "{C65B8E18-A946-4E96-ABA6-F01F583B0C8A}";
  EXPECT_EQ(list.AddFromString(text), 0);
  EXPECT_EQ(list.Add(QUuid::createUuid()), 1);
  EXPECT_EQ(list.ItemString(0), text);
  EXPECT_EQ(list.IndexOf(text.toLower()), 0);
  EXPECT_TRUE(list.IsInList(IControlledObject::IID));
  EXPECT_THROW(list.AddFromString("not a guid"), EConvertError);
  // Entry 0 was added as the text of this same identifier; its removal moves the random one down
  // to index 0, so the next add returns 1.
  EXPECT_TRUE(list.Delete(IControlledObject::IID));
  EXPECT_FALSE(list.Delete(IControlledObject::IID));
  EXPECT_EQ(list.Count(), 1);
  // The null identifier is a valid text; a text that is no identifier finds nothing.
  EXPECT_EQ(list.AddFromString(QUuid().toString()), 1);
  EXPECT_TRUE(list.IsInList(QUuid().toString()));
  EXPECT_THROW(list.IndexOf(QStringLiteral("nonsense")), EConvertError);
  EXPECT_THROW(list.IsInList(QStringLiteral("")), EConvertError);
  EXPECT_FALSE(list.IsInList(QStringLiteral("{C65B8E18-A946-4E96-ABA6-F01F583B0C8A}")));
  // Lower-case text is accepted and reads back in upper case.
  list.SetItemString(1, text.toLower());
  EXPECT_EQ(list.ItemString(1), text);
  EXPECT_THROW(list.SetItemString(1, QStringLiteral("{x}")), EConvertError);
  EXPECT_EQ(list.ItemString(1), text);
}
