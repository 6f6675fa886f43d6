/*
 * Writes small chunk files into a temporary folder and reads them back as template descriptions
 * and directory information. The tests cover complete, partial, multilingual, unreadable, damaged
 * and very large files. ReadSetFileInfo and ReadDirectoryInfo answer an unreadable file with null,
 * while the TKXSetFileInfo constructor throws for it.
 */
#include "sinks/templates/set_file_info.h"
#include "sinks/templates/tests/template_files.h"

#include "core/iff/iff_exceptions.h"
#include "core/iff/iff_routines.h"
#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace templatetest;
using chunktest::Data;
using chunktest::Std;

namespace {

constexpr uint16_t kGerman = 1031, kEnglish = 1033, kDutch = 1043;

// The language list of the test, restored afterwards.
struct Languages {
  // The member initializer runs before the constructor body, so this holds the old chain by the
  // time the body overwrites it.
  QList<uint16_t> saved = LanguageChain;
  explicit Languages(QList<uint16_t> chain) { LanguageChain = std::move(chain); }
  ~Languages() { LanguageChain = saved; }
};

QString TitleOf(const TemplateTree& tree, std::initializer_list<QByteArray> children) {
  tree.File("t.kxf", ChunkFile("SETS", children));
  IKXSetFileInfo info = ReadSetFileInfo(tree.Path("t.kxf"));
  return info ? info->GetTitle() : QStringLiteral("<none>");
}

}  // namespace

TEST(SetFileInfo, ReadsAllFiveDescriptionChunks) {
  TemplateTree tree;
  tree.File("t.kxf", ChunkFile("SETS", {Text("TITL", "Title"), Text("DESC", "Text"), Text("LABL", "Tile"),
                                        Text("URL ", "https://example.com/"), Data("PNG ", Png(4, 3))}));
  IKXSetFileInfo info = ReadSetFileInfo(tree.Path("t.kxf"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetFilename(), tree.Path("t.kxf"));
  EXPECT_EQ(info->GetTitle(), "Title");
  EXPECT_EQ(info->GetDescription(), "Text");
  EXPECT_EQ(info->GetLabel(), "Tile");
  EXPECT_EQ(info->GetURL(), "https://example.com/");
  // Width and height differ, so swapped dimensions would show.
  EXPECT_EQ(info->GetImage().size(), QSize(4, 3));
}

TEST(SetFileInfo, MissingChunksGiveEmptyTextsAndTheTitleAsLabel) {
  TemplateTree tree;
  // A picture chunk that can't be decoded leaves the image null without spoiling the rest of the
  // description.
  tree.File("t.kxf", ChunkFile("SETS", {Text("TITL", "Title"), Data("PNG ", "not an image")}));
  IKXSetFileInfo info = ReadSetFileInfo(tree.Path("t.kxf"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetLabel(), "Title");
  EXPECT_TRUE(info->GetDescription().isEmpty());
  EXPECT_TRUE(info->GetImage().isNull());

  // A top-level chunk without children is still a valid file: the result is an object with empty
  // texts, not null.
  tree.File("empty.kxf", ChunkFile("SETS", {}));
  info = ReadSetFileInfo(tree.Path("empty.kxf"));
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->GetTitle().isEmpty() && info->GetLabel().isEmpty() && info->GetURL().isEmpty());
}

TEST(SetFileInfo, LanguageContainersFollowTheLanguageList) {
  Languages languages({kDutch, kEnglish});
  TemplateTree tree;
  const QByteArray plain = Text("TITL", "Plain");
  // The chain asks for Dutch first. The container has none, so the next language, English, is
  // taken.
  EXPECT_EQ(TitleOf(tree, {Std("RIFF", "TITL", {LanguageText(kEnglish, "English"), LanguageText(kGerman, "Deutsch")})}),
            "English");
  // The chain decides, not the order in the file: Dutch is stored second and still wins, also over
  // the plain chunk.
  EXPECT_EQ(TitleOf(tree, {Std("RIFF", "TITL", {LanguageText(kGerman, "Deutsch"), LanguageText(kDutch, "Nederlands")}),
                           plain}),
            "Nederlands");
  // German is not in the chain, so the plain chunk serves as the fallback. Without one, as in the
  // next case, the title stays empty instead of turning German.
  EXPECT_EQ(TitleOf(tree, {Std("RIFF", "TITL", {LanguageText(kGerman, "Deutsch")}), plain}), "Plain");
  EXPECT_EQ(TitleOf(tree, {Std("RIFF", "TITL", {LanguageText(kGerman, "Deutsch")})}), "");
}

TEST(SetFileInfo, PicturesAreReadPerLanguageAndABrokenOneIsNone) {
  Languages languages({kDutch, kEnglish});
  const auto languagePicture = [](uint16_t language, const QByteArray& png) {
    // The language number forms the chunk id, low byte first: 1033 is 0x0409 and gives the bytes
    // 09 04 00 00. The fifth byte ends the string.
    const char id[5] = {static_cast<char>(language & 0xFF), static_cast<char>(language >> 8), 0, 0, 0};
    return Data(id, png);
  };
  TemplateTree tree;
  tree.File("t.kxf",
            ChunkFile("SETS",
                      {Std("RIFF", "LOGO", {languagePicture(kGerman, Png(1, 1)), languagePicture(kEnglish, Png(2, 2))}),
                       Data("PNG ", Png(4, 3)), Data("ICON", "not an image")}));
  const ComPtr<TIFFStream> iff = OpenTemplateFile(tree.Path("t.kxf"), true);
  ASSERT_TRUE(iff);
  const ComPtr<IIFFNode> root = IFFRootNode(iff.get());
  ASSERT_TRUE(root);
  struct Case {
    const char* id;
    QSize size;  // null: no picture
  };
  // LOGO skips the German 1x1 picture and takes the English 2x2 one. ICON exists but can't be
  // decoded and NONE is absent; both give a null picture.
  for (const Case& c :
       {Case{"LOGO", QSize(2, 2)}, Case{"PNG ", QSize(4, 3)}, Case{"ICON", QSize()}, Case{"NONE", QSize()}}) {
    const char id[5] = {c.id[0], c.id[1], c.id[2], c.id[3], 0};
    const QImage picture = ReadMultiLanguagePNG(root.get(), id);
    // A null QImage reports the size 0x0, while QSize() is -1x-1, so a missing picture has to be
    // mapped to QSize() before comparing.
    EXPECT_EQ(picture.isNull() ? QSize() : picture.size(), c.size) << c.id;
  }
  EXPECT_TRUE(ReadPNGFromAttribute(nullptr).isNull());
}

TEST(SetFileInfo, FilesThatAreNoChunkFilesRaiseAndReadAsNothing) {
  TemplateTree tree;
  tree.File("empty.kxf", "");
  tree.File("text.kxf", "just some text, not chunks");
  for (const char* name : {"empty.kxf", "text.kxf", "missing.kxf"}) {
    EXPECT_EQ(ReadSetFileInfo(tree.Path(name)), nullptr) << name;
    try {
      TKXSetFileInfo info(tree.Path(name));
      // Reached only when the constructor did not throw.
      ADD_FAILURE() << name;
    } catch (const EIFFError& e) {
      EXPECT_EQ(e.Message(), "Invalid or missing root node.") << name;
    }
  }
}

TEST(DirectoryInfo, OrderSortFlagAndDescription) {
  TemplateTree tree;
  // F has the flag and the order list but no texts, so its description exists with an empty title.
  tree.File("F/KXDirInfo.kxi", ChunkFile("DINF", {Data("NIHL", QByteArray("\xFF\xFF", 2)),
                                                  Std("RIFF", "ITOR", {Text("WTXT", "b"), Text("WTXT", "a")})}));
  tree.File("G/KXDirInfo.kxi", ChunkFile("DINF", {Text("TITL", "Folder")}));
  tree.File("H/KXDirInfo.kxi", "no chunk file");
  tree.Folder("I");

  IKXDirectoryInfo f = ReadDirectoryInfo(tree.Path("F"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetFilename(), tree.Path("F/KXDirInfo.kxi"));
  EXPECT_TRUE(f->GetTitle().isEmpty());
  EXPECT_TRUE(f->GetImage().isNull());
  EXPECT_TRUE(ReadDirectorySortDescending(tree.Path("F")));
  EXPECT_EQ(ReadDirectoryOrder(tree.Path("F")), QStringList({"b", "a"}));

  ASSERT_NE(ReadDirectoryInfo(tree.Path("G")), nullptr);
  EXPECT_EQ(ReadDirectoryInfo(tree.Path("G"))->GetTitle(), "Folder");
  for (const char* name : {"G", "H", "I"}) {
    EXPECT_FALSE(ReadDirectorySortDescending(tree.Path(name))) << name;
    EXPECT_TRUE(ReadDirectoryOrder(tree.Path(name)).isEmpty()) << name;
  }
  EXPECT_EQ(ReadDirectoryInfo(tree.Path("H")), nullptr);
  EXPECT_EQ(ReadDirectoryInfo(tree.Path("I")), nullptr);
}

TEST(SetFileInfo, CutAndRandomFilesNeverCrash) {
  TemplateTree tree;
  const QByteArray whole =
      ChunkFile("SETS", {Std("RIFF", "TITL", {LanguageText(kEnglish, "English")}), Text("DESC", "Text"),
                         Data("PNG ", Png()), Std("RIFF", "ITOR", {Text("WTXT", "a")}), Data("NIHL", "\1\0")});
  // The fixed seed repeats the same sequence of files in each run, so a failing round can be
  // reproduced.
  QRandomGenerator random(49);
  for (int round = 0; round < 300; ++round) {
    // bounded() excludes its upper limit, so the + 1 lets the uncut file occur as well.
    QByteArray bytes = whole.left(static_cast<int>(random.bounded(whole.size() + 1)));
    if (round % 2)
      for (int flips = 0; flips < 4 && !bytes.isEmpty(); ++flips)
        bytes[random.bounded(bytes.size())] = static_cast<char>(random.bounded(256));
    // Stored under the directory information's name so that one file passes through all four
    // readers.
    tree.File("F/KXDirInfo.kxi", bytes);
    ReadSetFileInfo(tree.Path("F/KXDirInfo.kxi"));
    ReadDirectoryInfo(tree.Path("F"));
    ReadDirectorySortDescending(tree.Path("F"));
    // Only the order list may raise EIFFError here. An exception from the three calls above would
    // fail the test.
    try {
      ReadDirectoryOrder(tree.Path("F"));
    } catch (const EIFFError&) {
      // A damaged order list is reported to the caller.
    }
  }
}

TEST(SetFileInfo, ATemplateAboveTenMebibytesIsReadFromTheFile) {
  TemplateTree tree;
  // A title, then a data chunk that makes the file 11 MiB; the data stays a hole on disk.
  constexpr uint32_t kBulk = 11u << 20;
  const QByteArray title = Text("TITL", "Big");
  // The outer length counts everything after its own header: 4 bytes for "SETS", the title chunk,
  // the 8-byte header of BULK and its 11534336 bytes of data.
  const QByteArray head = chunktest::Header("RIFF", uint32_t(4 + title.size() + 8 + kBulk)) + "SETS" + title +
                          chunktest::Header("BULK", kBulk);
  tree.File("big.kxf", head);
  QFile file(tree.Path("big.kxf"));
  // Extends the file to the length its headers claim; only the head has been written so far.
  ASSERT_TRUE(file.resize(head.size() + kBulk));
  IKXSetFileInfo info = ReadSetFileInfo(tree.Path("big.kxf"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetTitle(), "Big");
}
