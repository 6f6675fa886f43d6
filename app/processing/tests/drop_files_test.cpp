// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped on a widget: which names arrive, how links resolve, and which widget takes them.

#include "processing/shortcuts/drop_files.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One entry for each call of the handler, so the number of entries tells how often a drop was
// reported.
struct TDropReport {
  QStringList files;
  QPoint at;
};

// Connects the drop handler to a widget and collects its reports, with the files of each test in a
// temporary directory.
class DropFiles : public ::testing::Test {
 protected:
  DropFiles() {
    drops.SetTarget(&target);
    drops.OnDropFiles = [this](TDropFiles*, const QStringList& files, int32_t x, int32_t y) {
      reports.push_back({files, QPoint(x, y)});
    };
  }
  // The file is closed when the QFile goes out of scope, so the content is on disk by the time the
  // path is returned.
  QString Write(const QString& name, const QByteArray& text) const {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }
  // The named target doesn't have to exist, which is what allows dangling links and loops.
  QString Link(const QString& name, const QString& to) const {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(QFile::link(to, path)) << name.toStdString();
    return path;
  }
  // The URL goes in as it is, so a local path has to be encoded by the caller.
  static QByteArray DesktopLink(const QByteArray& url) { return "[Desktop Entry]\nType=Link\nURL=" + url + "\n"; }
  // Whether the widget took the drag when it entered.
  static bool Drop(QWidget& widget, const QList<QUrl>& urls, const QPoint& at = QPoint(7, 9)) {
    // Both events refer to this data without owning it, so it must outlive them. sendEvent
    // delivers at once, and the reports are complete when Drop returns.
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &enter);
    // The drop is sent even if the drag was refused, unlike in a real drag. So a widget that takes
    // no drops must also ignore this event.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &drop);
    return enter.isAccepted();
  }
  static QList<QUrl> Local(const QStringList& files) {
    QList<QUrl> urls;
    for (const QString& file : files) urls << QUrl::fromLocalFile(file);
    return urls;
  }

  QTemporaryDir dir;
  QWidget target;
  // Declared after the widget and so destroyed before it, while its target still exists.
  TDropFiles drops;
  std::vector<TDropReport> reports;
};

TEST_F(DropFiles, ADropIsReportedOnceInTheGivenOrderWithoutOtherUrls) {
  // The names are out of alphabetical order, so sorting the files would be noticed.
  const QStringList files = {Write("b.kxs", "b"), Write("a.kxs", "a"), Write("c.kxs", "c")};
  QList<QUrl> urls = Local(files);
  // A web address between the local files must vanish without disturbing the order of the others.
  urls.insert(1, QUrl("https://example.org/x.kxs"));
  EXPECT_TRUE(Drop(target, urls, QPoint(12, 34)));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].files, files);
  EXPECT_EQ(reports[0].at, QPoint(12, 34));
  // Without a local file the drag is refused and nothing is reported.
  EXPECT_FALSE(Drop(target, {QUrl("https://example.org/x.kxs"), QUrl("not a url")}));
  EXPECT_FALSE(Drop(target, {}));
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(DropFiles, LinksAreReportedByTheFilesTheyNameOrAsThemselves) {
  const QString data = Write("data.kxs", "x");
  const QString missing = dir.filePath("gone.kxs");
  const QString loopA = dir.filePath("loop-a.kxs"), loopB = dir.filePath("loop-b.kxs");
  // The two links name each other, so following them would never end; the first is made before its
  // target exists.
  Link("loop-a.kxs", loopB);
  Link("loop-b.kxs", loopA);
  const QByteArray dataUrl = QUrl::fromLocalFile(data).toEncoded();
  struct Case {
    QString dropped, reported;
  };
  // A link is replaced only if it leads to an existing local file, if need be over two steps:
  // entry-link.desktop leads to entry.desktop and that to the data. A missing target, a loop, a
  // missing, remote or relative URL, or an entry of another type than Link leaves the dropped name
  // as it was. Entries 0 and 3 are used again below by index, so they have to keep their places.
  const Case cases[] = {
      {Link("data-link.kxs", data), data},
      {Link("dangling.kxs", missing), dir.filePath("dangling.kxs")},
      {loopA, loopA},
      {Write("entry.desktop", DesktopLink(dataUrl)), data},
      {Link("entry-link.desktop", dir.filePath("entry.desktop")), data},
      {Write("no-url.desktop", "[Desktop Entry]\nType=Link\n"), dir.filePath("no-url.desktop")},
      {Write("web.desktop", DesktopLink("https://example.org/data.kxs")), dir.filePath("web.desktop")},
      {Write("relative.desktop", DesktopLink("file:data.kxs")), dir.filePath("relative.desktop")},
      {Write("missing.desktop", DesktopLink(QUrl::fromLocalFile(missing).toEncoded())),
       dir.filePath("missing.desktop")},
      {Write("app.desktop", "[Desktop Entry]\nType=Application\nURL=" + dataUrl + "\n"), dir.filePath("app.desktop")},
      {dir.path(), dir.path()},
  };
  for (const Case& c : cases) {
    // Each case starts empty, so the count of one belongs to this drop alone.
    reports.clear();
    Drop(target, Local({c.dropped}));
    ASSERT_EQ(reports.size(), 1u) << c.dropped.toStdString();
    EXPECT_EQ(reports[0].files.join(u'|').toStdString(), c.reported.toStdString()) << c.dropped.toStdString();
  }
  // Not resolving reports what was dropped.
  drops.SetResolveLinks(false);
  reports.clear();
  // A file system link and a desktop entry, the two kinds that were resolved above.
  Drop(target, Local({cases[0].dropped, cases[3].dropped}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].files, (QStringList{cases[0].dropped, cases[3].dropped}));
}

TEST_F(DropFiles, OnlyTheCurrentTargetTakesDrops) {
  const QString file = Write("a.kxs", "a");
  EXPECT_TRUE(target.acceptDrops());
  QWidget other;
  drops.SetTarget(&other);
  // Changing the target has to withdraw the old widget's readiness for drops, or two widgets would
  // seem to take them.
  EXPECT_FALSE(target.acceptDrops());
  EXPECT_TRUE(other.acceptDrops());
  EXPECT_FALSE(Drop(target, Local({file})));
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(Drop(other, Local({file})));
  EXPECT_EQ(reports.size(), 1u);
  // A target that goes away leaves none behind.
  auto gone = std::make_unique<QWidget>();
  drops.SetTarget(gone.get());
  // Deletes the widget while it is the target. The handler has to notice this by itself, since
  // nobody calls SetTarget.
  gone.reset();
  EXPECT_EQ(drops.Target(), nullptr);
  // Setting a target after the old one has died must not touch the dead widget. The new one is
  // local and also goes before the handler does.
  drops.SetTarget(&other);
  EXPECT_EQ(drops.Target(), &other);
}

}  // namespace
