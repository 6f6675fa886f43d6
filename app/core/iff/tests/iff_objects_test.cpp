/*
 * Checks the node and attribute objects that stand for chunks of an IFF stream, and the routines
 * that find a root node and read or write wide text. The tests lay out a chunk tree as bytes, open
 * it in memory and work on it through reference-counted interfaces, starting from the root node
 * and going on by ID, type or index. Several objects can stand for one chunk, so removing it
 * through one ends the others too. Where the stored form matters, a test compares the raw bytes or
 * opens the closed result again.
 */
#include "core/iff/iff_exceptions.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_objects.h"
#include "core/iff/iff_routines.h"
#include "core/iff/tests/chunk_bytes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace chunktest;

namespace {

// The base opens the stream before root is initialized from it, and root, as a member of the
// derived type, is released before the base is destroyed.
struct TreeFile : MemFile {
  explicit TreeFile(const QByteArray& bytes) : MemFile(bytes), root(IFFRootNode(iff.get())) {}
  ComPtr<IIFFNode> root;
};

// Next and GetChild differ in what they hand out: Next gives an attribute object for a data chunk,
// while GetChild wraps the same kind of chunk as a node. An index at the child count gives null,
// and so does a NextNode without a match, whereas the Find methods throw.
TEST(IFFObjects, HandsOutNodesAndAttributesByKind) {
  TreeFile f(Std("RIFF", "TEST", {Data("AAAA", "1"), Std("RIFF", "KIDS"), Data("BBBB", "2"), Data("CCCC", "3")}));
  ComPtr<IIFFAttribute> a;
  ASSERT_TRUE(f.root->TryFindAttribute({"AAAA"}, a));
  ComPtr<IIFFChunk> next = a->Next();
  EXPECT_TRUE(QueryAs<IIFFNode>(next.get()));
  EXPECT_FALSE(QueryAs<IIFFAttribute>(next.get()));
  ComPtr<IIFFChunk> data = next->Next();
  EXPECT_TRUE(QueryAs<IIFFAttribute>(data.get()));
  EXPECT_FALSE(QueryAs<IIFFNode>(data.get()));
  ComPtr<IIFFChunk> child = f.root->GetChild(0);  // a data chunk, as a node object
  EXPECT_TRUE(QueryAs<IIFFNode>(child.get()));
  EXPECT_FALSE(QueryAs<IIFFAttribute>(child.get()));
  EXPECT_EQ(f.root->GetChild(4), nullptr);
  EXPECT_EQ(f.root->GetChildCount(), 4);
  // The search passes over the RIFF node and BBBB, so it isn't limited to the direct neighbour.
  EXPECT_EQ(a->NextAttribute({"CCCC"})->GetID(), TFourChars("CCCC"));
  EXPECT_EQ(a->NextNode({"RIFF", "KIDS"})->GetTypeID(), TFourChars("KIDS"));
  EXPECT_EQ(a->NextNode({"RIFF", "NONE"}), nullptr);
  EXPECT_THROW(f.root->FindAttribute({"NONE"}), EIFFChunkNotFound);
  EXPECT_THROW(f.root->FindNode({"RIFF", "NONE"}), EIFFChunkNotFound);
}

TEST(IFFObjects, DefaultedWritesStoreOnlyWhatDiffersFromTheDefault) {
  TreeFile f(Std("RIFF", "TEST"));
  f.root->WriteAttributeInt32("VALU", 7);
  // Writing the default removes the stored 7 instead of leaving it behind. Otherwise a later read
  // with default 5 would still give 7.
  f.root->WriteAttributeInt32Def("VALU", 5, 5);
  EXPECT_EQ(f.root->GetChildCount(), 0);
  EXPECT_EQ(f.root->ReadAttributeInt32Def("VALU", 5), 5);
  // NaN compares unequal even to itself, so this value counts as different from its default and is
  // stored. It is the one child counted after the BOOL write, which stores nothing.
  f.root->WriteAttributeFloat64Def("NAN ", NAN, NAN);
  EXPECT_TRUE(std::isnan(f.root->ReadAttributeFloat64("NAN ")));
  f.root->WriteAttributeBool16Def("BOOL", true, true);
  EXPECT_EQ(f.root->GetChildCount(), 1);
  f.root->WriteAttributeWideStringDef("TEXT", "abc", "");
  EXPECT_EQ(f.root->ReadAttributeWideString("TEXT"), "abc");
}

TEST(IFFObjects, TypedValuesHaveTheirExactSizesAndBytes) {
  TreeFile f(Std("RIFF", "TEST"));
  f.root->WriteAttributeBool8("B8  ", true);
  f.root->WriteAttributeBool32("B32 ", true);
  f.root->WriteAttributeInt16("I16 ", -2);
  f.root->WriteAttributeUInt64("U64 ", 0x0102030405060708ull);
  f.root->WriteAttributeFloat32("F32 ", 0.5f);
  f.root->WriteAttributeAnsiString("ANSI", "ab");
  struct Case {
    TFourChars id;
    QByteArray bytes;
  };
  // Values are stored with the low byte first and without terminators. True fills all its bytes
  // with ones, -2 as 16 bits is 0xFFFE and becomes FE FF, and 0.5f is 0x3F000000 and ends in 3F.
  const Case cases[] = {
      {"B8  ", QByteArray("\xFF", 1)},       {"B32 ", QByteArray("\xFF\xFF\xFF\xFF", 4)},
      {"I16 ", QByteArray("\xFE\xFF", 2)},   {"U64 ", QByteArray("\x08\x07\x06\x05\x04\x03\x02\x01", 8)},
      {"F32 ", QByteArray("\0\0\0\x3F", 4)}, {"ANSI", QByteArray("ab")}};
  for (const Case& c : cases) {
    QByteArray bytes(static_cast<qsizetype>(f.root->FindAttribute({c.id})->GetSize()), 0);
    EXPECT_TRUE(f.root->ReadAttribute(c.id, bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
    EXPECT_EQ(bytes, c.bytes) << QByteArray(c.id.c, 4).constData();
  }
  EXPECT_TRUE(f.root->ReadAttributeBool8("B8  "));
  EXPECT_EQ(f.root->ReadAttributeInt16("I16 "), -2);
  EXPECT_EQ(f.root->ReadAttributeUInt64("U64 "), 0x0102030405060708ull);
  EXPECT_EQ(f.root->ReadAttributeFloat32("F32 "), 0.5f);
  EXPECT_EQ(f.root->ReadAttributeAnsiString("ANSI"), "ab");
  // A longer attribute gives its first bytes.
  EXPECT_EQ(f.root->ReadAttributeUInt8("U64 "), 8);
}

// An attribute shorter than the requested type is reported like an absent one: ONE holds a single
// byte and an Int16 needs two. An empty text attribute makes the Try method return false, while
// reading it through its own object throws.
TEST(IFFObjects, MissingAndShortAttributesAreReported) {
  TreeFile f(Std("RIFF", "TEST", {Data("ONE ", "\x01"), Data("SIX ", QByteArray("a\0b\0c\0", 6)), Header("ZERO", 0)}));
  try {
    f.root->ReadAttributeInt16("ONE ");
    ADD_FAILURE();
  } catch (const EIFFAttributeNotFound& e) {
    EXPECT_EQ(e.Message(), "IFF attribute not found: ONE ");
    EXPECT_EQ(e.FID, TFourChars("ONE "));
  }
  QString text;
  EXPECT_TRUE(f.root->TryReadAttributeWideString("SIX ", text));
  EXPECT_EQ(text, "abc");
  EXPECT_FALSE(f.root->TryReadAttributeWideString("ZERO", text));
  EXPECT_THROW(f.root->FindAttribute({"ZERO"})->ReadWideString(), EIFFReadError);
  EXPECT_EQ(f.root->ReadAttributeInt64Def("NONE", 9), 9);
  char buf[1];
  EXPECT_FALSE(f.root->ReadAttribute("NONE", buf, 1, 0));
}

TEST(IFFObjects, AttributeWritesSetTheSizeFirst) {
  TreeFile f(Std("RIFF", "TEST"));
  ComPtr<IIFFAttribute> a = f.root->AddAttribute("ATTR");
  char buf[1];
  EXPECT_FALSE(f.root->ReadAttribute("ATTR", buf, 1, 0));
  // The size becomes 6 first and isn't raised by the offset, so from offset 2 only four of the six
  // bytes fit. They are written all the same, and the result false tells that the write was cut
  // short.
  EXPECT_FALSE(a->Write("012345", 6, 2));
  EXPECT_EQ(a->GetSize(), 6u);
  QByteArray bytes(6, 0);
  EXPECT_TRUE(a->Read(bytes.data(), 6, 0));
  EXPECT_EQ(bytes.mid(2), "0123");
  TMemoryStream source(QByteArray("streamed"));
  // WriteStream stores the whole source whatever its position: all eight bytes arrive although the
  // source stands at 5.
  source.Seek(5);
  EXPECT_TRUE(a->WriteStream(source));
  TMemoryStream out;
  EXPECT_TRUE(a->ReadStream(out));
  EXPECT_EQ(out.Data(), "streamed");
  a->SetSize(0);
  EXPECT_FALSE(a->ReadStream(out));
}

TEST(IFFObjects, NodesAddFindAndRemoveChildren) {
  TreeFile f(Std("RIFF", "TEST"));
  ComPtr<IIFFNode> list = f.root->FindOrAddNode(iffid::LIST, "SRC ");
  // The second call returns the node that exists, so the root still has one child.
  EXPECT_EQ(f.root->FindOrAddNode(iffid::LIST, "SRC ")->GetChildCount(), 0);
  EXPECT_EQ(f.root->GetChildCount(), 1);
  list->AddNode(iffid::RIFF, "SRC ");
  EXPECT_EQ(list->GetTypeID(), TFourChars("SRC "));
  list->WriteAttributeUInt32(iffid::NUM, 3);
  list->SetTypeID("SINK");
  list->SetID(iffid::CAT);
  // A path step is the four-character ID, a dot and the type for a node, then the index among
  // equal siblings. NUM and CAT are padded with a blank to four characters.
  EXPECT_NE(f.Path("RIFF.TEST0\\CAT .SINK0\\NUM 0"), nullptr);
  EXPECT_TRUE(list->RemoveNode(iffid::RIFF, "SRC "));
  EXPECT_FALSE(list->RemoveNode(iffid::RIFF, "SRC "));
  EXPECT_TRUE(list->RemoveAttribute(iffid::NUM));
  EXPECT_FALSE(list->RemoveAttribute(iffid::NUM));
  f.root->AddAttribute("LAST");
  // Removing by index closes the gap: LAST moves from index 1 to 0, and so the next call with
  // index 1 finds nothing.
  EXPECT_TRUE(f.root->RemoveChunk(0));
  EXPECT_FALSE(f.root->RemoveChunk(1));
  EXPECT_EQ(f.root->GetChild(0)->GetID(), TFourChars("LAST"));
  MemFile reopened(f.Close(), false);
  EXPECT_NE(reopened.Path("RIFF.TEST0\\LAST0"), nullptr);
}

// Here list and again are two objects for one chunk. Removing it through again makes both of them
// unusable, and also the object of the attribute inside, and each later call raises EIFFError.
TEST(IFFObjects, ObjectsOfRemovedChunksRaiseInsteadOfTouchingFreedNodes) {
  TreeFile f(Std("RIFF", "TEST", {Std("LIST", "KIDS", {Data("AAAA", "12")})}));
  ComPtr<IIFFNode> list = f.root->FindNode({"LIST", "KIDS"});
  ComPtr<IIFFAttribute> a = list->FindAttribute({"AAAA"});
  ComPtr<IIFFNode> again = f.root->FindNode({"LIST", "KIDS"});
  again->Remove();
  EXPECT_THROW(list->GetChildCount(), EIFFError);
  EXPECT_THROW(a->ReadUInt16(), EIFFError);
  EXPECT_THROW(a->WriteUInt16(1), EIFFError);
  EXPECT_THROW(again->GetID(), EIFFError);
  EXPECT_EQ(f.root->GetChildCount(), 0);
}

TEST(IFFObjects, TreeObjectsKeepTheirStreamAlive) {
  TMemoryStream mem(Std("RIFF", "TEST"));
  ComPtr<IIFFNode> root;
  {
    // The only named reference to the stream ends with this block. The root object holds its own,
    // so the write below still reaches mem, which is declared first and outlives them both.
    ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&mem, false, true);
    root = IFFRootNode(iff.get());
  }
  root->WriteAttributeUInt16("WORD", 1);
  root.reset();
  EXPECT_EQ(mem.Data(), Std("RIFF", "TEST", {Data("WORD", QByteArray("\x01\x00", 2))}));
}

// An empty stream has no root node but does have a virtual one, and only a null stream gives null
// for that as well.
TEST(IFFRoutines, FindTheRootAndReadTextLists) {
  TMemoryStream empty;
  ComPtr<TIFFStream> none = NewObject<TIFFStream>(&empty, false, false);
  EXPECT_EQ(IFFRootNode(none.get()), nullptr);
  EXPECT_NE(IFFVirtualRootNode(none.get()), nullptr);
  EXPECT_EQ(IFFVirtualRootNode(nullptr), nullptr);

  // Turns ASCII into 16-bit characters with the low byte first and no terminator, so x becomes 78
  // 00.
  auto wide = [](const char* s) {
    QByteArray b;
    for (; *s; ++s) b += QByteArray(1, *s) + QByteArray(1, 0);
    return b;
  };
  TreeFile f(Std("RIFF", "ONE ", {Data("WTXT", wide("first")), Data("NAME", wide("x")), Data("WTXT", wide("second"))}) +
             Std("RIFF", "TWO ", {Header("WTXT", 0)}));
  EXPECT_EQ(f.root->GetTypeID(), TFourChars("ONE "));
  // The list takes the WTXT children in order and skips NAME. An empty WTXT, as in the second
  // root, raises a read error instead of adding an empty string.
  EXPECT_EQ(ReadIFFTextList(f.root.get()), (QStringList{"first", "second"}));
  ComPtr<IIFFNode> two = f.root->NextNode({"RIFF", "TWO "});
  EXPECT_THROW(ReadIFFTextList(two.get()), EIFFReadError);
  // The existing NAME chunk is reused and grows from two bytes to four; its index stays 0.
  PChunkItem written = WriteIFFWideString(f.iff.get(), f.Path("RIFF.ONE 0"), iffid::NAME, "yz");
  EXPECT_EQ(written, f.Path("RIFF.ONE 0\\NAME0"));
  EXPECT_EQ(f.root->ReadAttributeWideString(iffid::NAME), "yz");
}

}  // namespace
