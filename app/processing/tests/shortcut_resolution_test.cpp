/*
 * Checks that a desktop entry of type Link with a file URL resolves to its local path, and that
 * other input gives an empty path instead of an error. The entries are written to a temporary
 * folder that is removed after the test.
 */
#include "processing/shortcuts/shortcut_resolution.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The file is closed when the function returns, so its text is on disk before the resolver opens
// it.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
  const QString path = dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  return path;
}

TEST(ShortcutResolution, OnlyDesktopEntriesAreShortcuts) {
  // The extension is matched whole and with its dot.
  EXPECT_TRUE(IsShortcutFileType(".desktop"));
  for (const char* ext : {".txt", ".lnk", "", "desktop", ".desktop2"}) EXPECT_FALSE(IsShortcutFileType(ext)) << ext;
}

TEST(ShortcutResolution, ALinkEntryResolvesToTheWholeLocalPath) {
  QTemporaryDir dir;
  // The 300-letter folder name exceeds the usual Linux limit of 255 bytes, so the target cannot
  // exist and must not be looked up. The space travels as %20 and has to come back decoded.
  const QString target = QString("/data/") + QString(300, 'm') + "/measurement 1.kxs";
  const QString link = WriteFile(dir, "link.desktop",
                                 "[Desktop Entry]\nType=Link\nName=Measurement\nURL=file://" +
                                     QUrl::fromLocalFile(target).path(QUrl::FullyEncoded).toUtf8() + "\n");
  EXPECT_EQ(ResolveShortcutPath(link), target);
}

TEST(ShortcutResolution, AnythingElseGivesTheEmptyPath) {
  QTemporaryDir dir;
  const struct {
    const char* name;
    QByteArray text;
  } cases[] = {
      {"app.desktop", "[Desktop Entry]\nType=Application\nExec=/usr/bin/x\nURL=file:///tmp/x\n"},
      {"web.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.org/x\n"},
      {"nourl.desktop", "[Desktop Entry]\nType=Link\n"},
      {"other.desktop", "[Other]\nType=Link\nURL=file:///tmp/x\n"},
      {"binary.desktop", QByteArray("\x00\xff\xfe[Desktop", 10)},
      {"empty.desktop", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveShortcutPath(WriteFile(dir, c.name, c.text)), QString()) << c.name;
  EXPECT_EQ(ResolveShortcutPath(dir.filePath("missing.desktop")), QString());
  EXPECT_EQ(ResolveShortcutPath(dir.path()), QString()) << "a folder";
  EXPECT_EQ(ResolveShortcutPath(QString()), QString());
}

}  // namespace
