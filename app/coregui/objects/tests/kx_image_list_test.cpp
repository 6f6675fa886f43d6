#include "coregui/objects/kx_image_list.h"

#include "coregui/objects/image_list_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Refills the list at its new size on every resize, as the icon lists of the interface do.
struct Refiller {
  std::vector<QSize> resizes;
  void Attach(TKxImageList& list) {
    list.OnReSize = [this](TKxImageList* sender) {
      EXPECT_EQ(sender->Count(), 0);
      resizes.push_back(QSize(sender->Width(), sender->Height()));
      sender->Add(QImage(sender->Width(), sender->Height(), QImage::Format_ARGB32));
    };
  }
};

TEST(KxImageList, EmptiesAndReportsOnlyRealSizeChanges) {
  TKxImageList list;
  Refiller refiller;
  refiller.Attach(list);
  list.Add(QImage(16, 16, QImage::Format_ARGB32));
  list.Add(QImage(16, 16, QImage::Format_ARGB32));
  list.SetSize(16, 16);
  EXPECT_TRUE(refiller.resizes.empty());
  EXPECT_EQ(list.Count(), 2);
  list.SetSize(24, 24);
  EXPECT_EQ(refiller.resizes, (std::vector<QSize>{QSize(24, 24)}));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Image(0).size(), QSize(24, 24));
  list.SetWidth(32);
  EXPECT_EQ(refiller.resizes.back(), QSize(32, 24));
}

TEST(KxImageListList, KeepsItsListsAtOneSize) {
  TKxImageListList lists;
  TKxImageList a, b;
  Refiller ra, rb;
  ra.Attach(a);
  rb.Attach(b);
  lists.SetSize(20, 20);
  lists.Add(&a);
  EXPECT_EQ(ra.resizes, (std::vector<QSize>{QSize(20, 20)}));
  b.SetSize(20, 20);
  rb.resizes.clear();
  lists.Add(&b);
  EXPECT_TRUE(rb.resizes.empty());  // already at the common size
  lists.SetSize(20, 20);
  EXPECT_EQ(ra.resizes.size(), 1u);
  lists.SetHeight(32);
  EXPECT_EQ(QSize(lists.Width(), lists.Height()), QSize(20, 32));
  EXPECT_EQ(ra.resizes.back(), QSize(20, 32));
  EXPECT_EQ(rb.resizes.back(), QSize(20, 32));
  lists.SetSize(48, 48);
  EXPECT_EQ(QSize(a.Width(), a.Height()), QSize(48, 48));
  EXPECT_EQ(QSize(b.Width(), b.Height()), QSize(48, 48));
}

TEST(KxImageListList, ADestroyedListLeavesTheSet) {
  TKxImageListList lists;
  auto doomed = std::make_unique<TKxImageList>();
  TKxImageList kept;
  lists.Add(doomed.get());
  lists.Add(&kept);
  doomed.reset();
  ASSERT_EQ(lists.Count(), 1);
  EXPECT_EQ(lists.ImageList(0), &kept);
  lists.SetSize(30, 30);  // would touch the destroyed list if it were still there
  EXPECT_EQ(kept.Width(), 30);
  // A set that goes first leaves its lists alone, and their later destruction is harmless.
  auto survivor = std::make_unique<TKxImageList>();
  {
    TKxImageListList shortLived;
    shortLived.Add(survivor.get());
  }
  survivor.reset();
}

class SquareGenerator : public TCustomImageGenerator {
 public:
  QImage GetImage(int nWidth, int nHeight) override { return QImage(nWidth, nHeight, QImage::Format_ARGB32); }

 protected:
  QString GetID() const override { return QStringLiteral("square"); }
};

TEST(CustomImageGenerator, AnswersThroughItsOperations) {
  SquareGenerator generator;
  TCustomImageGenerator& base = generator;
  EXPECT_EQ(base.ID(), QStringLiteral("square"));
  EXPECT_EQ(base.GetImage(24, 12).size(), QSize(24, 12));
}

// Draws each picture in a grey of its index and counts what it was asked for.
class CountingSource : public TImageListSource {
 public:
  mutable std::vector<int> asked;
  QImage Image(int Index) const override {
    asked.push_back(Index);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(qRgb(Index, Index, Index));
    return picture;
  }
};

TEST(ImageList, ADeferredBatchIsCountedAtOnceAndDrawnOnFirstRead) {
  TImageList list;
  list.SetSize(16, 16);
  list.Add(QImage(16, 16, QImage::Format_ARGB32));
  int changes = 0;
  list.OnChange = [&](TImageList*) { ++changes; };
  auto source = std::make_shared<CountingSource>();
  list.AddDeferred(3, source);
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_TRUE(source->asked.empty());
  // Scaled to the list's size as Add does, and drawn only once.
  EXPECT_EQ(list.Image(3).size(), QSize(16, 16));
  EXPECT_EQ(list.Image(3).pixel(8, 8), qRgb(2, 2, 2));
  EXPECT_EQ(source->asked, (std::vector<int>{2}));
  // A replaced picture is never drawn; a cleared list draws nothing more.
  list.Replace(2, QImage(16, 16, QImage::Format_ARGB32));
  list.Image(2);
  EXPECT_EQ(source->asked, (std::vector<int>{2}));
  EXPECT_THROW(list.Image(4), std::out_of_range);
  EXPECT_THROW(list.Image(-1), std::out_of_range);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(source.use_count(), 1) << "the list lets go of its source";
}

}  // namespace
