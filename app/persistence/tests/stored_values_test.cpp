/*
 * Checks how a published test object is written to and read from IFF chunks. The loading tests
 * assemble PROP and ATTR containers with the small helpers and read them through Fixture; the
 * saving tests write an object into a TMemoryChunkFile, then compare raw chunk bytes or load them
 * into a second object. A PROP holds a NAME and, as needed, a TYPE code, a VALU and nested ATTR
 * containers of the same layout. The tests pass no objects on, so expected values such as label
 * "none" or serial 7 are those of a freshly made scope.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/iff/iff_helper.h"
#include "core/iff/tests/chunk_bytes.h"
#include "core/objects/exception.h"
#include "core/routines/variant_array.h"
#include "objectmodel/items/attribute_routines.h"
#include "objectmodel/items/item_names.h"
#include "objectmodel/items/range_variant.h"
#include "persistence/stored_properties.h"
#include "persistence/stored_variants.h"
#include "persistence/tests/persistent_test_objects.h"

using namespace chunktest;

namespace {

// Writes the low byte of each UTF-16 unit first and adds no terminator: "B" gives 0x42 0x00, and
// an empty string gives no bytes at all.
QByteArray Utf16(const QString& s) {
  QByteArray b;
  for (QChar c : s) b += QByteArray(1, char(c.unicode() & 0xFF)) + QByteArray(1, char(c.unicode() >> 8));
  return b;
}
QByteArray Text(const char* id, const QString& s) { return Data(id, Utf16(s)); }
QByteArray Type(int32_t code) { return Data("TYPE", Le32(uint32_t(code))); }
// Takes the eight bytes as they lie in memory, so their order is the host's, unlike Utf16, which
// fixes it.
QByteArray Int64(int64_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 8); }
// The size passed to Header covers the four-letter type, the NAME chunk and the children, but not
// the header itself. The children keep the order of the list, which the byte comparisons and the
// file-order test depend on.
QByteArray Container(const char* type, const QString& name, std::initializer_list<QByteArray> children) {
  QByteArray body = QByteArray(type, 4) + Text("NAME", name);
  for (const QByteArray& c : children) body += c;
  return Header("RIFF", uint32_t(body.size())) + body;
}
QByteArray Prop(const QString& name, std::initializer_list<QByteArray> children) {
  return Container("PROP", name, children);
}
QByteArray Attr(const QString& name, std::initializer_list<QByteArray> children) {
  return Container("ATTR", name, children);
}

// An object chunk built from the given property containers, and a fresh scope to load it into.
struct Fixture {
  // The file and the scope belong to the fixture, so a test can change the scope or watch it
  // before it calls Load.
  explicit Fixture(std::initializer_list<QByteArray> props) : file(Std("RIFF", "SCOP", props)) {}
  void Load() { scope->LoadFromIFFStream(file.iff.get(), file.Path("RIFF.SCOP0"), 0); }
  MemFile file;
  ComPtr<TStoredScope> scope = MakeScope();
};

// Goes from the item to its attribute list and from there to the list held as the value of
// ControlState. The item must have that attribute, as the result of the search is used directly.
ComPtr<IKxAttributeListWritable> ControlStateOf(IKxInterfaceItemList* items, const QString& name) {
  auto attributes = QueryAs<IKxAttributeList>(FindInterfaceItem(items, name).get());
  return QueryAs<IKxAttributeListWritable>(
      VarToInterface(FindAttribute(attributes.get(), "ControlState")->GetValue()).get());
}

}  // namespace

// Each case loads a single property, and its check tells a value that was set from one that was
// kept. The "keeps" cases therefore expect the value of a new scope: letter a, label "none", part
// width 1.
TEST(StoredValues, ReadsTheDocumentedTextFormsAndKeepsValuesItCannotRead) {
  struct Case {
    const char* what;
    QByteArray prop;
    std::function<bool(const TStoredScope&)> check;
  };
  // Set elements map to bits by position, so "[a, c]" gives bit 0 and bit 2, 0b101. In the
  // low-byte case 0x7702 is cut to 0x02, the integer code that Count also uses in the case before
  // it.
  const Case cases[] = {
      {"Boolean name in any letter case", Prop("Active", {Type(5), Text("VALU", "true")}),
       [](const TStoredScope& s) { return s.active; }},
      {"enumeration name", Prop("Letter", {Type(5), Text("VALU", "B")}),
       [](const TStoredScope& s) { return s.letter == TLetter::b; }},
      {"unknown enumeration name keeps the value", Prop("Letter", {Type(5), Text("VALU", "z")}),
       [](const TStoredScope& s) { return s.letter == TLetter::a; }},
      {"set text with brackets and blanks", Prop("Letters", {Type(10), Text("VALU", "[a, c]")}),
       [](const TStoredScope& s) { return s.letters == 0b101u; }},
      {"empty text", Prop("Label", {Type(6), Data("VALU", {})}),
       [](const TStoredScope& s) { return s.label.isEmpty(); }},
      {"integer without value reads 0", Prop("Count", {Type(2)}), [](const TStoredScope& s) { return s.count == 0; }},
      {"type code in the low byte only", Prop("Count", {Type(0x7702), Data("VALU", Int64(9))}),
       [](const TStoredScope& s) { return s.count == 9; }},
      {"no TYPE keeps the value", Prop("Label", {Text("VALU", "x")}),
       [](const TStoredScope& s) { return s.label == "none"; }},
      {"unknown type code keeps the value", Prop("Label", {Type(99), Text("VALU", "x")}),
       [](const TStoredScope& s) { return s.label == "none"; }},
      {"unknown property names are ignored", Prop("Gone", {Type(6), Text("VALU", "x")}),
       [](const TStoredScope& s) { return s.label == "none"; }},
      {"names compare case-sensitively", Prop("label", {Type(6), Text("VALU", "x")}),
       [](const TStoredScope& s) { return s.label == "none"; }},
      {"read-only properties are not set", Prop("Serial", {Type(2), Data("VALU", Int64(99))}),
       [](const TStoredScope& s) { return s.serial == 7; }},
      {"a missing nested container loads nothing", Prop("Part", {Type(7)}),
       [](const TStoredScope& s) { return s.part->width == 1; }},
  };
  for (const Case& c : cases) {
    Fixture f({c.prop});
    // Starts from 3 so that the case without a VALU proves that 0 was read: a load that left Count
    // alone would still show 3.
    f.scope->count = 3;
    f.Load();
    EXPECT_TRUE(c.check(*f.scope)) << c.what;
  }
}

// The written form is stricter than what loading accepts: "True" with a capital although "true" is
// read, and "a,c" without brackets or blanks although "[a, c]" is read. An empty label still gets
// a VALU chunk, with size 0.
TEST(StoredValues, BooleansEnumerationsAndSetsAreStoredByName) {
  auto scope = MakeScope();
  scope->active = true;
  scope->letters = 0b101;
  scope->label.clear();
  TMemoryChunkFile file;
  const PChunkItem chunk = file.Save(scope.get());
  // Walks the properties from the first child along pLower and returns the TYPE code with the
  // complete VALU chunk, header included. A name that isn't found gives -1 and no bytes, so the
  // comparison fails with a readable result.
  auto valueOf = [&](const QString& name) {
    for (PChunkItem c = chunk->pDeeper; c; c = c->pLower) {
      TIFFHelper h(file.iff.get(), c);
      if (h.ReadWS("NAME", QString()) == name)
        return std::make_pair(h.ReadLongInt("TYPE", -1), file.Bytes(file.iff->FindChunkIn(c, {"VALU"}, 1)));
    }
    return std::make_pair(-1, QByteArray());
  };
  EXPECT_EQ(valueOf("Active"), std::make_pair(5, Text("VALU", "True")));
  EXPECT_EQ(valueOf("Letter"), std::make_pair(5, Text("VALU", "a")));
  EXPECT_EQ(valueOf("Letters"), std::make_pair(10, Text("VALU", "a,c")));
  EXPECT_EQ(valueOf("Label"), std::make_pair(6, Header("VALU", 0)));
}

// The order of the three properties matters: Gain comes before the bad set and is applied, Label
// comes after it and must never be reached. In "a,x" the first element is valid, and the message
// names just the second.
TEST(StoredValues, AnInvalidSetElementEndsTheLoadWithItsMessage) {
  Fixture f({Prop("Gain", {Type(4), Data("VALU", QByteArray("\0\0\0\0\0\0\x08\x40", 8))}),
             Prop("Letters", {Type(10), Text("VALU", "a,x")}), Prop("Label", {Type(6), Text("VALU", "late")})});
  // Watching has to begin before the load, or the change of Gain would go unrecorded.
  TChangeRecorder log;
  log.WatchAll(f.scope.get());
  try {
    f.Load();
    // FAIL returns from the test instead of throwing an Exception, so the handler below can't
    // swallow it.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid property element: x");
  }
  // The loading state must end even when an exception leaves the load; otherwise the object would
  // go on behaving as if it were still being read.
  EXPECT_FALSE(f.scope->IsLoading());
  EXPECT_EQ(f.scope->gain, 3.0);
  EXPECT_EQ(f.scope->label, "none");
  // The held changes were released by the after-load step.
  EXPECT_EQ(log.events, QStringList({"Gain"}));
}

// Repeated names are neither merged nor refused: the setter runs for "one" and then for "two", so
// the last entry in the file wins.
TEST(StoredValues, ANameFoundTwiceIsAppliedTwiceInFileOrder) {
  Fixture f({Prop("Label", {Type(6), Text("VALU", "one")}), Prop("Label", {Type(6), Text("VALU", "two")})});
  // Drops what was recorded before the load, so that the size of 2 counts the setter calls of the
  // load alone.
  f.scope->setterSawLoading.clear();
  f.Load();
  EXPECT_EQ(f.scope->label, "two");
  EXPECT_EQ(f.scope->setterSawLoading.size(), 2u);
}

// Saves a variant, checks its type code and loads it into another object. Several values fit only
// their own type: 60000 is too large for a signed 16-bit number, 4000000000 for a signed 32-bit
// one, and -1 shifted left by 40 needs 64 bits.
TEST(StoredValues, VariantsRoundTripWithTheirTypes) {
  struct Case {
    QVariant value;
    uint16_t code;
  };
  const Case cases[] = {
      {QVariant(), 0},
      {QVariant::fromValue(nullptr), 1},
      {QVariant::fromValue(short(-3)), 2},
      {QVariant(-70000), 3},
      {QVariant(1.5f), 4},
      {QVariant(2.25), 5},
      {QVariant(QDateTime(QDate(2024, 5, 6), QTime(12, 30), Qt::UTC)), 7},
      {QVariant(QStringLiteral("Text \u20ac")), 8},
      {QVariant(true), 11},
      {QVariant::fromValue(static_cast<signed char>(-5)), 16},
      {QVariant::fromValue(static_cast<unsigned char>(200)), 17},
      {QVariant::fromValue(static_cast<unsigned short>(60000)), 18},
      {QVariant(4000000000u), 19},
      {QVariant(qlonglong(-1) << 40), 20},
      {VarRangeCreate(1, 4), 271},
  };
  for (const Case& c : cases) {
    auto saved = MakeScope();
    saved->value = c.value;
    TMemoryChunkFile file;
    const PChunkItem chunk = file.Save(saved.get());
    EXPECT_EQ(StoredVarType(c.value), c.code) << c.code;

    auto loaded = MakeScope();
    // A value that no case uses, so a load that skipped the property would be noticed, also where
    // an empty variant is expected.
    loaded->value = QVariant(QStringLiteral("unchanged"));
    loaded->LoadFromIFFStream(file.iff.get(), chunk, 0);
    // The type is compared separately because QVariant can treat numbers of different types as
    // equal, and a 16-bit value read back as an int would then pass.
    EXPECT_EQ(loaded->value.typeId(), c.value.typeId()) << c.code;
    if (VarIsRange(c.value)) {
      EXPECT_EQ(VarRangeLow(loaded->value), 1.0);
      EXPECT_EQ(VarRangeHigh(loaded->value), 4.0);
    } else {
      EXPECT_EQ(loaded->value, c.value) << c.code;
    }
  }
}

// An unsigned 64-bit number is not among the types that are stored with a value. The file keeps
// the VTYP code without a VALU beside it, and loading such an entry leaves the 12 already in the
// target.
TEST(StoredValues, AVariantOfAnotherTypeIsWrittenAsItsCodeAloneAndLeavesTheValueOnLoading) {
  auto saved = MakeScope();
  saved->value = QVariant(qulonglong(5));
  TMemoryChunkFile file;
  const PChunkItem chunk = file.Save(saved.get());
  PChunkItem prop = chunk->pDeeper;
  while (TIFFHelper(file.iff.get(), prop).ReadWS("NAME", QString()) != "Value") prop = prop->pLower;
  const PChunkItem valu = file.iff->FindStdChunkIn(prop, {"RIFF", "VALU"}, 1);
  EXPECT_EQ(file.Bytes(valu), Std("RIFF", "VALU", {Data("VTYP", QByteArray("\x15\x00", 2))}));

  auto loaded = MakeScope();
  loaded->value = QVariant(12);
  loaded->LoadFromIFFStream(file.iff.get(), chunk, 0);
  EXPECT_EQ(loaded->value, QVariant(12));
}

// Level was not given a value, only its control state was changed. The saved property therefore
// has no TYPE or VALU of its own, just the path ControlState (33, a list) to Zoom (32, a variant)
// to 3.
TEST(StoredValues, AChangedControlStateIsStoredWithoutTheValueAndReadBack) {
  auto saved = MakeScope();
  SetAttributeValue(ControlStateOf(saved.get(), "Level").get(), "Zoom", QVariant(3));
  TMemoryChunkFile file;
  const PChunkItem chunk = file.Save(saved.get());
  PChunkItem level = chunk->pDeeper;
  while (level && TIFFHelper(file.iff.get(), level).ReadWS("NAME", QString()) != "Level") level = level->pLower;
  ASSERT_NE(level, nullptr);
  const QByteArray zoom =
      Attr("Zoom", {Type(32), Std("RIFF", "VALU", {Data("VTYP", QByteArray("\x03\x00", 2)), Data("VALU", Le32(3))})});
  // Compares the complete chunk, so an extra TYPE, value or attribute written for Level would fail
  // here too.
  EXPECT_EQ(file.Bytes(level), Prop("Level", {Attr("ControlState", {Type(33), Std("RIFF", "VALU", {zoom})})}));

  auto loaded = MakeScope();
  loaded->LoadFromIFFStream(file.iff.get(), chunk, 0);
  auto zoomLoaded = FindAttribute(ControlStateOf(loaded.get(), "Level").get(), "Zoom");
  ASSERT_TRUE(zoomLoaded);
  EXPECT_EQ(zoomLoaded->GetValue(), QVariant(3));
}

// Offers four unknown attributes to a read-only property. Extra is refused by the item's own list;
// in the writable ControlState list the variant (32) and the list (33) are created, while the
// integer (2) is dropped. Inner shows that a newly created list accepts new attributes in turn.
TEST(StoredValues, UnknownAttributesAreCreatedOnlyInWritableListsForVariantsAndLists) {
  const QByteArray variant = Std("RIFF", "VALU", {Data("VTYP", QByteArray("\x08\x00", 2)), Text("VALU", "v")});
  Fixture f({Prop(
      "Serial",
      {Attr("Extra", {Type(32), variant}),
       Attr("ControlState",
            {Type(33), Std("RIFF", "VALU",
                           {
                               Attr("NewVariant", {Type(32), variant}),
                               Attr("NewList", {Type(33), Std("RIFF", "VALU", {Attr("Inner", {Type(32), variant})})}),
                               Attr("NewInteger", {Type(2), Data("VALU", Int64(4))}),
                           })})})});
  f.Load();
  auto serial = QueryAs<IKxAttributeList>(FindInterfaceItem(f.scope.get(), "Serial").get());
  EXPECT_FALSE(FindAttribute(serial.get(), "Extra"));  // an item's own list takes no new attributes

  auto state = ControlStateOf(f.scope.get(), "Serial");
  // Two of the three offered entries remain, in file order. This is an ASSERT because the lines
  // below index into the list.
  ASSERT_EQ(state->GetCount(), 2);
  EXPECT_EQ(state->GetAttribute(0)->GetItemName(), "NewVariant");
  EXPECT_EQ(state->GetAttribute(0)->GetValue(), QVariant("v"));
  auto newList = state->GetAttribute(1);
  EXPECT_EQ(newList->GetItemName(), "NewList");
  // Read-only applies to the attribute that holds the list, not to the list's content, which was
  // filled during the load.
  EXPECT_TRUE(newList->IsReadOnly());
  auto inner = QueryAs<IKxAttributeList>(VarToInterface(newList->GetValue()).get());
  ASSERT_TRUE(inner);
  ASSERT_EQ(inner->GetCount(), 1);
  EXPECT_EQ(inner->GetAttribute(0)->GetValue(), QVariant("v"));
  // The read-only property kept its value while its attributes were read.
  EXPECT_EQ(f.scope->serial, 7);
}

namespace {

// An object with a command named like the stored part's property.
class TWidthCommand : public TKXObject, public TPublishedObject {
 public:
  TWidthCommand() : TKXObject(nullptr) {}
  const TPublishedClass* PublishedClass() const override {
    // The description is built once, on the first call, and then shared by the instances, so the
    // returned pointer stays valid.
    static const TPublishedClass cls = [] {
      TPublishedClass c(QStringLiteral("TWidthCommand"));
      // Published as a method, Width becomes an action without a value, which a stored property
      // can't be loaded into.
      c.Publish<TWidthCommand>().Method("Width", &TWidthCommand::Width);
      return c;
    }();
    return &cls;
  }
  void Width() {}
};

}  // namespace

// The command is registered as Width before the part's items are forwarded, so a search by name
// alone would meet the action first. The load has to pass over it and reach the part's property,
// whose width goes from 1 to 5.
TEST(StoredValues, AnActionOfTheSameNameDoesNotHideAForwardedProperty) {
  Fixture f({Prop("Width", {Type(2), Data("VALU", Int64(5))})});
  ComPtr<TWidthCommand> command(NewObject<TWidthCommand>());
  f.scope->InterfaceItems()->RegisterInterfaceItem(command.get(), "Width", QString(), -1);
  f.scope->InterfaceItems()->RegisterForwardInterfaceItems(f.scope->part->InterfaceItems());
  f.Load();
  EXPECT_EQ(f.scope->part->width, 5);
  // Ends both registrations while the command and the part are still alive; the command pointer is
  // the first local to go.
  f.scope->InterfaceItems()->Clear();
}
