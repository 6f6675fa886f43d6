#include "graph/sink_line.h"

#include "signals/tests/graph_test_objects.h"

#include <gtest/gtest.h>

TEST(SinkLine, TakesTwoSourcesAndKnowsTheScalesOfItsAxes) {
  THideAtEnd hide;
  auto line = hide(ComPtr<TSinkLine>(NewObject<TSinkLine>(nullptr)));
  auto y = hide(graph_test::Source()), x = hide(graph_test::Source()), third = hide(graph_test::Source());
  line->ConnectSource(y.get());
  line->ConnectSource(x.get());
  line->ConnectSource(third.get());
  ASSERT_EQ(line->GetSourceCount(), 2);
  EXPECT_TRUE(SameObject(line->GetSource(0).get(), y.get()));
  EXPECT_TRUE(SameObject(line->GetSource(1).get(), x.get()));

  EXPECT_EQ(line->GetScale(0), nullptr);
  auto* scale = new TCoupledScale(ooVertical, opLeft);
  line->SetScale(0, scale);
  EXPECT_EQ(line->GetScale(0), scale);
  EXPECT_EQ(line->GetScale(1), nullptr);
  EXPECT_EQ(line->GetScale(2), nullptr);
  delete scale;
  EXPECT_EQ(line->GetScale(0), nullptr);
}
