#include "main/recording_index_navigation.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordingIndexNavigation, MoveTagsGiveTheirPositions) {
  const TRecordingIndexView view{/*Position*/ 50, /*PositionMax*/ 90, /*Size*/ 20, /*Step*/ 10,
                                 /*FirstPieceDuration*/ 10};
  struct Case {
    int32_t tag;
    std::optional<double> target;
  };
  const Case cases[] = {{-1, 0.0},  {-2, 40.0},         {-3, 60.0},         {-4, 90.0},       {-6, 30.0},
                        {-7, 70.0}, {-5, std::nullopt}, {-8, std::nullopt}, {3, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(RecordingIndexMoveTarget(c.tag, view), c.target) << c.tag;
}

TEST(RecordingIndexNavigation, ThePieceQuestionCountsPiecesFromOne) {
  const TRecordingIndexView view{55, 90, 20, 10, 10};
  const auto choice = RecordingIndexPieceChoice(view);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->min, 1);
  EXPECT_EQ(choice->max, 10);
  EXPECT_EQ(choice->initial, 6);
  EXPECT_EQ(PositionOfPiece(4, view), 30.0);
  EXPECT_FALSE(RecordingIndexPieceChoice({0, 90, 20, 10, 0}));
}

}  // namespace
