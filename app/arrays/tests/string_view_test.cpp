/*
 * Checks the views that present arrays of other elements as arrays of texts: which view class
 * CastArrayToString and CastArrayToUIString choose, and what text an element gives. A view works
 * out a text when it is read and so follows changes in its source, while the array from
 * GetExplicitT keeps the texts of the moment it was made. Numeric types have view classes of their
 * own, other elements share a general one, and enumerations with aliases get a special one for the
 * user interface. Three enumerations declared here supply the enumeration cases.
 */
#include "array_test_helpers.h"
#include "arrays/array_templates.h"
#include "arrays/element_text.h"
#include "arrays/string_view.h"
#include "arrays/text_array.h"
#include "counted_object.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/values/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Enumeration element types as another area declares them: a host enumeration whose descriptor
// links the object model's description. TSwitch gets aliases, TMode none, TChannel (more than
// 256 values, so two bytes wide) gets them from a callback.
enum class TSwitch : uint8_t { Off, On };
enum class TMode : uint8_t { Fast, Exact };
enum class TChannel : uint16_t {};

namespace {
PTypeInfo SwitchType() {
  // Static, so that each call returns the same address: aliases are registered for this pointer
  // and must be found again through it.
  static const TKxTypeInfo t = TKxTypeInfo::Enumeration("TSwitch", {"swOff", "swOn"});
  return &t;
}
PTypeInfo ModeType() {
  static const TKxTypeInfo t = TKxTypeInfo::Enumeration("TMode", {"mdFast", "mdExact"});
  return &t;
}
// Gives the names prefix0 to prefix299, so ordinal 300 is the first without a name.
QStringList ChannelNames(const char* prefix) {
  QStringList names;
  for (int i = 0; i < 300; ++i) names << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
  return names;
}
PTypeInfo ChannelType() {
  static const TKxTypeInfo t = TKxTypeInfo::Enumeration("TChannel", ChannelNames("ch"));
  return &t;
}
}  // namespace

// Defines the element descriptor of one enumeration. It has to stand outside the unnamed namespace
// and before the first use of TypeInfoOf<E>, as C++ requires of a specialisation. The static
// object gives the type one descriptor address. The value type is vtUndefined, so only the linked
// description tells what the element is.
#define KX_ENUM_ELEMENT(E, description)                                                   \
  template <>                                                                             \
  const TKxElementTypeInfo* TypeInfoOf<E>() {                                             \
    static const TKxElementTypeInfo info{#E, vtUndefined, false, nullptr, description()}; \
    return &info;                                                                         \
  }
KX_ENUM_ELEMENT(TSwitch, SwitchType)
KX_ENUM_ELEMENT(TMode, ModeType)
KX_ENUM_ELEMENT(TChannel, ChannelType)
#undef KX_ENUM_ELEMENT

namespace {

using TextRef = ComPtr<IArrayNewT<TKxText>>;

// Makes an array that holds the items from index low onwards: RootOf<int32_t>({1, 2, 3}, 10) has
// the indexes 10 to 12.
template <class T>
ComPtr<TArrayNew<T>> RootOf(std::initializer_list<T> items, int64_t low = 0) {
  return ComPtr<TArrayNew<T>>(new TArrayNew<T>(TKxValues<T>(items), low));
}
template <class A>
QString ClassOf(const ComPtr<A>& array) {
  return Node(array)->ClassName();
}
// Goes from GetLow to GetHigh instead of counting from 0, because several arrays here start
// elsewhere, one of them at -1.
QStringList Texts(const TextRef& texts) {
  QStringList result;
  for (int64_t i = texts->GetLow(); i <= texts->GetHigh(); ++i) result << texts->GetItem(i).ToString();
  return result;
}
// Asks the view for its implicit-array interface and has it work out all texts into a separate
// array.
TextRef ExplicitOf(const TextRef& view) { return QueryAs<IArrayNewImplicitT<TKxText>>(view)->GetExplicitT(); }

TEST(StringView, NumbersReadAsDecimalTexts) {
  struct Case {
    ComPtr<IArrayNew> array;
    const char* className;
    QStringList texts;
  };
  // The integers lie at the ends of their ranges, where a wrong sign or width shows: 255 taken as
  // signed would read -1. The float 0.1f is not exactly 0.1, and at 15 significant digits the
  // difference becomes visible.
  const Case cases[] = {
      {RootOf<uint8_t>({0, 255}), "TArrayCastToStringFromUInt8", {"0", "255"}},
      {RootOf<int8_t>({-128, 127}), "TArrayCastToStringFromInt8", {"-128", "127"}},
      {RootOf<uint16_t>({65535}), "TArrayCastToStringFromUInt16", {"65535"}},
      {RootOf<int16_t>({-32768}), "TArrayCastToStringFromInt16", {"-32768"}},
      {RootOf<uint32_t>({4294967295u}), "TArrayCastToStringFromUInt32", {"4294967295"}},
      {RootOf<int32_t>({-7}), "TArrayCastToStringFromInt32", {"-7"}},
      {RootOf<uint64_t>({std::numeric_limits<uint64_t>::max()}),
       "TArrayCastToStringFromUInt64",
       {"18446744073709551615"}},
      {RootOf<int64_t>({std::numeric_limits<int64_t>::min()}), "TArrayCastToStringFromInt64", {"-9223372036854775808"}},
      {RootOf<float>({0.1f, -2.5f}), "TArrayCastToStringFromFloat32", {"0.100000001490116", "-2.5"}},
      {RootOf<double>({0.1, INFINITY}), "TArrayCastToStringFromFloat64", {"0.1", "INF"}},
  };
  for (const Case& c : cases) {
    const TextRef view = CastArrayToString(c.array.get());
    EXPECT_EQ(ClassOf(view), QLatin1String(c.className));
    EXPECT_EQ(Texts(view), c.texts) << c.className;
    EXPECT_EQ(Texts(ExplicitOf(view)), c.texts) << c.className;
    EXPECT_EQ(view->GetLow(), c.array->GetLow());
    EXPECT_EQ(view->GetLength(), c.array->GetLength());
    // Texts have no value type of their own, so a text array is recognised by its type info.
    EXPECT_EQ(view->GetElementType(), vtUndefined);
    EXPECT_EQ(view->GetElementSize(), 8);
    EXPECT_EQ(view->GetElementTypeInfo(), TypeInfoOf<TKxText>());
  }
}

TEST(StringView, FloatTextsFollowTheGeneralFormat) {
  // Values are rounded to 15 significant digits first, and the form is chosen afterwards.
  // 123456789012345 has 15 digits and stays plain, 1e15 needs 16 and gets an exponent, and
  // 999999999999999.9 rounds up to 1E15. On the small side 0.0001 is still plain and 0.00001
  // becomes 1E-5.
  const std::pair<double, const char*> cases[] = {
      {0.1, "0.1"},
      {1e15, "1E15"},
      {123456789012345, "123456789012345"},
      {1e-4, "0.0001"},
      {1e-5, "1E-5"},
      {-2.5, "-2.5"},
      {100, "100"},
      {0, "0"},
      {1e20, "1E20"},
      {1234567890123456, "1.23456789012346E15"},
      {-0.00001234, "-1.234E-5"},
      {-INFINITY, "-INF"},
      {NAN, "NAN"},
      {0.00012, "0.00012"},
      {double(0.1f), "0.100000001490116"},
      {999999999999999.9, "1E15"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FloatText(value), QLatin1String(text)) << value;
  // The separator is a global setting that the other tests expect to be a point, so it is put back
  // at the end. The checks in between use EXPECT, which does not leave the test early.
  const QChar separator = DecimalSeparator();
  SetDecimalSeparator(QLatin1Char(','));
  EXPECT_EQ(FloatText(2.5), QLatin1String("2,5"));
  EXPECT_EQ(FloatText(1.5e-7), QLatin1String("1,5E-7"));
  SetDecimalSeparator(separator);
}

TEST(StringView, OtherElementsReadThroughTheAnyTypeView) {
  // Any non-zero word counts as true, not just 1 or 0xFFFF.
  auto flags = RootOf<TWordBool>({{1}, {2}, {0xFFFF}, {0}});
  const TextRef flagTexts = CastArrayToString(flags.get());
  EXPECT_EQ(ClassOf(flagTexts), QLatin1String("TCustomArrayCastAnyToString"));
  EXPECT_EQ(Texts(flagTexts), (QStringList{"True", "True", "True", "False"}));
  EXPECT_EQ(Texts(ExplicitOf(flagTexts)), Texts(flagTexts));

  // The array starts at index 4, so its only element is read there. A record's text lists its
  // fields by name.
  auto sections = RootOf<TSection32>({{1, 9}}, 4);
  EXPECT_EQ(CastArrayToString(sections.get())->GetItem(4).ToString(), QLatin1String("( nBegin: 1, nEnd: 9 )"));

  TCANMessage message{};
  message.dwID = 0x123;
  message.bRTR = 0xFFFF;
  message.wDLC = 8;
  auto messages = RootOf<TCANMessage>({message});
  EXPECT_EQ(CastArrayToString(messages.get())->GetFirst().ToString(),
            QLatin1String("( dwID: 291, bRTR: True, bIDE: False, bR1: False, bR0: False, wDLC: 8, "
                          "byarData: ???, wCRC: 0, bCRCDelimiter: False, bAcknowledged: False, dwFlags: 0 )"));

  // Element 0 is never set and stays null, which gives the text (empty).
  ComPtr<TArrayNew<ComPtr<IArrayNew>>> nested(new TArrayNew<ComPtr<IArrayNew>>(2, 0));
  nested->SetItem(1, ComPtr<IArrayNew>(sections.get()));
  const QStringList texts = Texts(CastArrayToString(nested.get()));
  EXPECT_EQ(texts[0], QLatin1String("(empty)"));
  // The address is written as 16 upper-case hexadecimal digits, padded with zeros. The cast
  // matters: an object with several base classes can have a different address for each of them,
  // and the text shows that of the interface.
  EXPECT_EQ(texts[1], QStringLiteral("(interface @ %1)")
                          .arg(QString::number(quintptr(static_cast<IArrayNew*>(sections.get())), 16)
                                   .toUpper()
                                   .rightJustified(16, QLatin1Char('0'))));

  auto texts2 = RootOf<TKxText>({TKxText(QStringLiteral("a"))});
  // An array of texts is returned as it is, without a view around it. The two pointers have
  // different types, so object identity is compared.
  EXPECT_TRUE(SameObject(CastArrayToString(texts2.get()).get(), texts2.get()));
  EXPECT_TRUE(SameObject(CastArrayToUIString(texts2.get()).get(), texts2.get()));
}

TEST(StringView, ReadingAndMaterialisingTakeNoReferences) {
  TCountedObject object;
  ComPtr<TArrayNew<ComPtr<IInterface>>> objects(new TArrayNew<ComPtr<IInterface>>(3, 0));
  for (int64_t i = 0; i < 3; ++i) objects->SetItem(i, ComPtr<IInterface>(&object));
  // One reference for each of the three elements, the starting point for the checks below.
  ASSERT_EQ(object.refs, 3);
  const TextRef view = CastArrayToString(objects.get());
  EXPECT_TRUE(Texts(view)[2].startsWith(QLatin1String("(interface @ ")));
  // A reference taken while making the texts and not given back would leave more than 3.
  EXPECT_EQ(object.refs, 3);
  EXPECT_EQ(Texts(ExplicitOf(view)), Texts(view));
  EXPECT_EQ(object.refs, 3);
}

TEST(StringView, TheCopyKeepsTheTextsOfItsTime) {
  auto numbers = RootOf<int32_t>({1, 2, 3}, 10);
  const TextRef view = CastArrayToString(numbers.get());
  const TextRef copy = ExplicitOf(view);
  // Index 11 is the second element, which was 2 when the copy was made. The view reads the new
  // value; the copy does not.
  numbers->SetItem(11, 42);
  EXPECT_EQ(view->GetItem(11).ToString(), QLatin1String("42"));
  EXPECT_EQ(copy->GetItem(11).ToString(), QLatin1String("2"));
  EXPECT_THROW(view->GetItem(13), EKXDIndexOutOfBounds);
  // A slice of a view is live as well, so it shows 42 and not the earlier 2.
  const TextRef part = view->SliceFromToT(11, 12);
  EXPECT_EQ(Texts(part), (QStringList{"42", "3"}));
}

TEST(StringView, EnumerationsReadAsAliasesInTheUserInterface) {
  // The aliases outlive the test, so the static variable registers them only once even if the test
  // runs repeatedly in one process.
  static const bool registered = [] {
    AddEnumItemAliases(SwitchType(), {"Off", "On"});
    AddEnumItemAliasesCallback(ChannelType(), [](PTypeInfo) { return ChannelNames("Channel "); });
    return true;
  }();
  ASSERT_TRUE(registered);

  // The indexes are -1, 0 and 1. The value 7 lies beyond the two aliases and must read as -?-
  // instead of reaching past the list.
  auto switches = RootOf<TSwitch>({TSwitch::Off, TSwitch::On, TSwitch(7)}, -1);
  const TextRef aliases = CastArrayToUIString(switches.get());
  EXPECT_EQ(ClassOf(aliases), QLatin1String("TCustomArrayCastAliasedEnumToString"));
  EXPECT_EQ(aliases->GetLow(), -1);
  EXPECT_EQ(Texts(aliases), (QStringList{"Off", "On", "-?-"}));
  EXPECT_EQ(Texts(ExplicitOf(aliases)), Texts(aliases));
  EXPECT_EQ(Texts(aliases->SliceFromToT(0, 1)), (QStringList{"On", "-?-"}));
  // Changes the second element from On to Off, which the existing view must show.
  switches->SetItem(0, TSwitch::Off);
  EXPECT_EQ(aliases->GetItem(0).ToString(), QLatin1String("Off"));

  // Outside the user interface, and for enumerations without aliases, values read as their
  // identifiers; a value beyond them as its number.
  auto modes = RootOf<TMode>({TMode::Exact, TMode::Fast, TMode(9)});
  for (const TextRef& view : {CastArrayToString(switches.get()), CastArrayToUIString(modes.get())}) {
    EXPECT_EQ(ClassOf(view), QLatin1String("TCustomArrayCastAnyToString"));
    EXPECT_EQ(Texts(ExplicitOf(view)), Texts(view));
  }
  // The second text is swOff because that element was overwritten above.
  EXPECT_EQ(Texts(CastArrayToString(switches.get())), (QStringList{"swOff", "swOff", "7"}));
  EXPECT_EQ(Texts(CastArrayToUIString(modes.get())), (QStringList{"mdExact", "mdFast", "9"}));

  // Two-byte ordinals, aliases from a callback.
  auto channels = RootOf<TChannel>({TChannel(0), TChannel(299), TChannel(300)});
  // 299 needs both bytes: read as a single byte it would come out as 43 and give the wrong name.
  EXPECT_EQ(Texts(CastArrayToUIString(channels.get())), (QStringList{"Channel 0", "Channel 299", "-?-"}));
  EXPECT_EQ(Texts(ExplicitOf(CastArrayToUIString(channels.get()))), (QStringList{"Channel 0", "Channel 299", "-?-"}));
  EXPECT_EQ(Texts(CastArrayToString(channels.get())), (QStringList{"ch0", "ch299", "300"}));

  auto numbers = RootOf<int32_t>({3});
  // Without an enumeration the user-interface cast chooses the same view as the plain one.
  EXPECT_EQ(ClassOf(CastArrayToUIString(numbers.get())), QLatin1String("TArrayCastToStringFromInt32"));
  EXPECT_THROW(CastArrayToUIString(nullptr), EKXDInvalidData);
}

TEST(StringView, ValueSizesFollowTheElementType) {
  EXPECT_EQ(TypeInfoValueSize(TypeInfoOf<uint8_t>()), 1);
  EXPECT_EQ(TypeInfoValueSize(TypeInfoOf<double>()), 8);
  EXPECT_EQ(TypeInfoValueSize(TypeInfoOf<TSection64>()), 16);
  EXPECT_EQ(TypeInfoValueSize(TypeInfoOf<TI2CMessage>()), 36);
  EXPECT_EQ(TypeInfoValueSize(TypeInfoOf<ComPtr<IKXData>>()), 8);
  EXPECT_EQ(TypeInfoValueSize(TypeInfoOf<TKxText>()), 8);
  // The descriptors of these enumerations state no size, so it has to come from the linked
  // description: one byte is enough for 2 names, while 300 names need two.
  EXPECT_EQ(TypeInfoValueSize(TypeInfoOf<TSwitch>()), 1);
  EXPECT_EQ(TypeInfoValueSize(TypeInfoOf<TChannel>()), 2);
  // A null type gives size 0 instead of an exception.
  EXPECT_EQ(TypeInfoValueSize(nullptr), 0);
}

}  // namespace
