#include "coregui/objects/png_image_list.h"

#include "coregui/objects/constant_resource_generator.h"
#include "coregui/objects/hermite_rescale.h"
#include "coregui/objects/image_strips.h"
#include "coregui/objects/image_strips_warm_up.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The strip of one height of a set of strips, read straight from its resource.
QImage LoadPNGResourceSize(const QString& set, int height) {
  return LoadPNGResourceBitmap(set + QLatin1Char('_') + QString::number(height));
}

// The strip on the button face: every pixel of its key colour, its top-left pixel's, painted.
void PaintKeyInButtonFace(QImage& strip) {
  strip = strip.convertToFormat(QImage::Format_RGB32);
  const QRgb key = strip.pixel(0, 0), face = QApplication::palette().color(QPalette::Button).rgb();
  for (int y = 0; y < strip.height(); ++y)
    for (int x = 0; x < strip.width(); ++x)
      if (strip.pixel(x, y) == key) strip.setPixel(x, y, face);
}

TEST(ImageStrips, TheSetsStripsAreResourcesOfTheirHeights) {
  struct TStripCase {
    const TImageListInfo* set;
    int widthFactor;
  };
  for (const TStripCase& c : {TStripCase{&MainImageSet(), 1}, TStripCase{&GeneratorModeImageSet(), 3}})
    for (int height : c.set->narSizes) {
      const QImage strip = LoadPNGResourceSize(c.set->sName, height);
      EXPECT_EQ(strip.size(), QSize(c.set->nImageCount * height * c.widthFactor, height))
          << c.set->sName.toStdString() << height;
    }
  EXPECT_EQ(MainImageSet().nImageCount, 456);
  EXPECT_THROW(LoadPNGResourceSize("ImgIconsPNG", 20), std::runtime_error);
  EXPECT_THROW(LoadPNGResourceBitmap("NoSuchSet_16"), std::runtime_error);
  const QImage frame = LoadPNGResourceFrame("ImgIconsPNG_32", 3);
  EXPECT_EQ(frame, LoadPNGResourceSize("ImgIconsPNG", 32).copy(96, 0, 32, 32));
}

// Smoothed edges mixed with the magenta key colour stay on screen as a rim once the key itself
// is masked: such a mix has far less green than red and blue, which no colour of the art has
// (dark pixels aside, where rounding decides the ratio).
TEST(ImageStrips, EdgesMixNoKeyColourIntoTheArt) {
  for (const TImageListInfo* set : {&MainImageSet(), &GeneratorModeImageSet()})
    for (int height : set->narSizes) {
      const QImage strip = LoadPNGResourceSize(set->sName, height);
      const QRgb key = strip.pixel(0, 0);
      ASSERT_EQ(key, qRgb(255, 0, 255));
      int mixed = 0;
      for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) {
          const QRgb p = strip.pixel(x, y);
          const int redBlue = std::min(qRed(p), qBlue(p));
          if (p != key && redBlue >= 48 && qGreen(p) < 0.3 * redBlue) ++mixed;
        }
      EXPECT_EQ(mixed, 0) << set->sName.toStdString() << " " << height;
    }
}

TEST(PNGImageList, FillsFromTheStripOfItsHeightOrRescalesTheLargest) {
  TPNGImageList list;
  list.SetSize(72, 24);
  list.SetListID(GeneratorModeImageSet());
  ASSERT_EQ(list.Count(), 10);
  // The strip's key colour, its top-left pixel's, is masked out; every other pixel stays.
  const QImage drawn =
      LoadPNGResourceSize("ImgGeneratorModePNG", 24).copy(4 * 72, 0, 72, 24).convertToFormat(QImage::Format_ARGB32);
  const QImage loaded = list.Image(4).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(loaded.size(), drawn.size());
  const QRgb key = LoadPNGResourceSize("ImgGeneratorModePNG", 24).pixel(0, 0);
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      EXPECT_EQ(loaded.pixel(x, y), drawn.pixel(x, y) == key ? qRgba(0, 0, 0, 0) : drawn.pixel(x, y)) << x << "," << y;
  // No 20-pixel strip: each picture of the 96-pixel strip, of the list's shape, rescaled on the button face.
  list.SetSize(60, 20);
  ASSERT_EQ(list.Count(), 10);
  EXPECT_EQ(list.Image(0).size(), QSize(60, 20));
  EXPECT_EQ(list.Image(0).pixel(0, 0), QApplication::palette().color(QPalette::Button).rgb());
}

TEST(PNGImageList, ReloadsOnlyForANewHeightOrAnotherSet) {
  TPNGImageList list;
  list.SetSize(48, 16);
  list.SetListID(GeneratorModeImageSet());
  int changes = 0;
  list.OnReSize = [&](TKxImageList*) { ++changes; };
  TImageListInfo recounted = GeneratorModeImageSet();
  recounted.nImageCount = 3;
  list.SetListID(recounted);
  EXPECT_EQ(list.Count(), 10) << "the image count alone does not reload";
  list.SetSize(48, 32);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list.Count(), 20) << "the 32-pixel strip cut at the list's width";
  list.SetListID(TImageListInfo{});
  EXPECT_EQ(list.Count(), 0) << "an empty set leaves the list empty";
}

TEST(ImageGeneratorConstantResource, TakesTheNearestStandardSizeAndRescales) {
  TImageGeneratorConstantResource preload(QStringLiteral("ImgPreloadSetupPNG"));
  EXPECT_EQ(preload.ID(), "ImgPreloadSetupPNG");
  // A resource of the asked height is taken as it is; 48 is no standard size but exists.
  EXPECT_EQ(preload.GetImage(10, 48), LoadPNGResourceSize("ImgPreloadSetupPNG", 48));
  // 20: the search starts at 24, which fits neither the width nor the height, so it is rescaled.
  const QImage rescaled = preload.GetImage(20, 20);
  EXPECT_EQ(rescaled.size(), QSize(20, 20));
  EXPECT_EQ(rescaled.pixel(0, 0), QApplication::palette().color(QPalette::Button).rgb());
  // Above all standard sizes the search starts at 96; that image has the asked width.
  EXPECT_EQ(preload.GetImage(288, 200), LoadPNGResourceSize("ImgPreloadSetupPNG", 96));
  TImageGeneratorConstantResource missing(QStringLiteral("NoSuchIcon"));
  EXPECT_THROW(missing.GetImage(16, 16), std::runtime_error);
}

// The images a fill must give, built whole the plain way: the strip of the list's height masked
// and cut, or the largest strip on the button face, cut in the list's shape and rescaled.
std::vector<QImage> EagerStaticImages(const TImageListInfo& set, int width, int height) {
  std::vector<QImage> images;
  const auto& sizes = set.narSizes;
  if (std::find(sizes.begin(), sizes.end(), height) != sizes.end()) {
    QImage strip = LoadPNGResourceSize(set.sName, height).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = strip.pixel(0, 0);
    for (int y = 0; y < strip.height(); ++y)
      for (int x = 0; x < strip.width(); ++x)
        if (strip.pixel(x, y) == key) strip.setPixel(x, y, qRgba(0, 0, 0, 0));
    for (int i = 0; i < strip.width() / width; ++i) images.push_back(strip.copy(i * width, 0, width, height));
    return images;
  }
  const int largest = sizes.back();
  const int cut = std::max(1, int(std::lround(double(largest) * width / height)));
  QImage strip = LoadPNGResourceSize(set.sName, largest);
  PaintKeyInButtonFace(strip);
  for (int i = 0; i < strip.width() / cut; ++i)
    images.push_back(HermiteRescale(strip.copy(i * cut, 0, cut, largest), width, height));
  return images;
}

struct TFillCase {
  const TImageListInfo* set;
  int width, height;
};

// Every strip height of the main set, two rescaled sizes and a set whose pictures are wider than high.
std::vector<TFillCase> FillCases() {
  std::vector<TFillCase> cases;
  for (int height : MainImageSet().narSizes) cases.push_back({&MainImageSet(), height, height});
  for (int height : {20, 40}) cases.push_back({&MainImageSet(), height, height});
  cases.push_back({&GeneratorModeImageSet(), 72, 24});
  cases.push_back({&GeneratorModeImageSet(), 60, 20});
  return cases;
}

TEST(StaticImages, EveryIconHasThePixelsOfTheWholeBuild) {
  for (const TFillCase& c : FillCases()) {
    const std::string name =
        c.set->sName.toStdString() + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
    TKxImageList list;
    list.SetSize(c.width, c.height);
    LoadStaticImages(&list, *c.set);
    const std::vector<QImage> expected = EagerStaticImages(*c.set, c.width, c.height);
    ASSERT_EQ(list.Count(), int(expected.size())) << name;
    ASSERT_GT(list.Count(), 0) << name;
    int differing = 0;
    // Asked from the last to the first, so no icon relies on its neighbours being made before it.
    for (int i = list.Count() - 1; i >= 0; --i)
      if (list.Image(i) != expected[size_t(i)]) {
        if (differing++ == 0) ADD_FAILURE() << name << ": icon " << i << " differs";
      }
    EXPECT_EQ(differing, 0) << name;
  }
}

// Counts the change notices and the images each one saw.
struct TChangeLog {
  std::vector<int> counts;
  void Attach(TImageList& list) {
    list.OnChange = [this](TImageList* sender) { counts.push_back(sender->Count()); };
  }
};

TEST(StaticImages, AFillIsAnnouncedOnceWhenComplete) {
  TKxImageList list;
  list.SetSize(24, 24);
  TChangeLog log;
  log.Attach(list);
  LoadStaticImages(&list, MainImageSet());
  EXPECT_EQ(log.counts, (std::vector<int>{MainImageSet().nImageCount}));
  // A refill: once emptied, once filled again.
  log.counts.clear();
  LoadStaticImages(&list, MainImageSet());
  EXPECT_EQ(log.counts, (std::vector<int>{0, MainImageSet().nImageCount}));
}

TEST(StaticImages, AResizedListIsRefilledByItsOwnerAndAnnounced) {
  TKxImageList list;
  list.SetSize(16, 16);
  list.OnReSize = [](TKxImageList* sender) { LoadStaticImages(sender, MainImageSet()); };
  LoadStaticImages(&list, MainImageSet());
  TChangeLog log;
  log.Attach(list);
  list.SetSize(20, 20);
  // The refill inside the resize, then the resize itself; both see the complete list.
  EXPECT_EQ(log.counts, (std::vector<int>{MainImageSet().nImageCount, MainImageSet().nImageCount}));
  EXPECT_EQ(list.Image(MainImageSet().nImageCount - 1).size(), QSize(20, 20));
}

TEST(ImageStrips, AListIsFilledFromTheStripOfItsHeightOrTheLargest) {
  struct TStripCase {
    const TImageListInfo* set;
    int height;
    const char* strip;
  };
  const TImageListInfo none;
  for (const TStripCase& c :
       {TStripCase{&MainImageSet(), 16, "ImgIconsPNG_16"}, TStripCase{&MainImageSet(), 20, "ImgIconsPNG_96"},
        TStripCase{&GeneratorModeImageSet(), 48, "ImgGeneratorModePNG_96"}, TStripCase{&none, 16, ""}})
    EXPECT_EQ(StaticImagesStrip(*c.set, c.height), QString::fromLatin1(c.strip)) << c.strip;
}

// A strip decoded by hand as the program does: the PNG resource drawn onto white.
QImage DecodedByHand(const QString& strip) {
  QImage png;
  EXPECT_TRUE(png.load(QStringLiteral(":/PNG/") + strip, "PNG")) << strip.toStdString();
  QImage bitmap(png.size(), QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  QPainter(&bitmap).drawImage(0, 0, png);
  return bitmap;
}

TEST(ImageStrips, AStripAskedForWhileWarmingUpIsTheOneDecoded) {
  TImageListInfo set = EMIToolbarImageSet();
  TImageListInfo missing{QStringLiteral("NoSuchSetPNG"), {16}, 1};
  {
    // Asked for at once: the decoding on the other thread is either waited for or not begun yet.
    const TImageStripsWarmUp warmUp(set, {16, 24, 24});
    const TImageStripsWarmUp failing(missing, {16});
    EXPECT_EQ(LoadPNGResourceSize(set.sName, 24), DecodedByHand(QStringLiteral("ImgEMIToolbarPNG_24")));
  }
  EXPECT_EQ(LoadPNGResourceSize(set.sName, 16), DecodedByHand(QStringLiteral("ImgEMIToolbarPNG_16")));
  EXPECT_THROW(LoadPNGResourceSize(missing.sName, 16), std::runtime_error) << "a failed warm-up keeps nothing";
}

struct TScheduling {
  int policy = -1;
  int nice = 0;
};

TScheduling SchedulingOfThisThread() {
  TScheduling scheduling;
  sched_param param{};
  pthread_getschedparam(pthread_self(), &scheduling.policy, &param);
  scheduling.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  return scheduling;
}

// The main thread waits for a strip the warm-up has begun, and a waiting thread lends its
// priority to no one: a warm-up below the main thread's priority would keep the start waiting
// for as long as other processes keep the processors busy.
TEST(ImageStripsWarmUp, DecodesEachStripAtThePriorityOfTheThreadThatMadeIt) {
  const TScheduling starter = SchedulingOfThisThread();
  std::mutex lock;
  QStringList decoded;
  std::vector<TScheduling> seen;
  {
    const TImageStripsWarmUp warmUp({QStringLiteral("first"), QStringLiteral("second")}, [&](const QString& strip) {
      const std::lock_guard guard(lock);
      decoded << strip;
      seen.push_back(SchedulingOfThisThread());
    });
  }
  EXPECT_EQ(decoded, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
  for (const TScheduling& scheduling : seen) {
    EXPECT_EQ(scheduling.policy, starter.policy);
    EXPECT_EQ(scheduling.nice, starter.nice);
  }
}

}  // namespace
