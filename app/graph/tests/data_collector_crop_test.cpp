// SPDX-License-Identifier: GPL-3.0-or-later
// Cropping the data collectors shown by the source scales of a container.
#include "graph/data_collector_crop.h"
#include "graph/scale_container.h"
#include "graph/source_scale.h"
#include "signals/tests/graph_test_objects.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <vector>

namespace {

// A source that also offers the crop interface and records the calls it gets, so a test can check
// both their number and their arguments.
class TCroppable : public graph_test::TSource, public virtual IDataCollectorCrop {
 public:
  using TSource::TSource;
  void Crop(double ABegin, double AEnd) override { crops.push_back({ABegin, AEnd}); }
  std::vector<std::pair<double, double>> crops;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    // Answers for the crop interface here and leaves other ids to the base. A plain source has no
    // such answer and must not count as croppable.
    if (iid == IDataCollectorCrop::IID) return Provide<IDataCollectorCrop>(this, obj);
    return TSource::GetOwnInterface(iid, obj);
  }
};

class DataCollectorCropTest : public graph_test::GraphTest {
 protected:
  QWidget graph;
  TScaleContainer* container = new TScaleContainer(opLeft, &graph);
  // Declared after the graph and the container, so the scales are destroyed first. Otherwise the
  // parent widget would delete them as its children and the unique_ptrs would delete them again.
  std::vector<std::unique_ptr<TCustomScale>> scales;

  TSourceSinkScale* AddSourceScale() {
    scales.push_back(std::make_unique<TSourceSinkScale>());
    container->InsertComponent(scales.back().get());
    return static_cast<TSourceSinkScale*>(scales.back().get());
  }
  void TearDown() override {
    for (auto& s : scales)
      if (auto* sourceScale = dynamic_cast<TSourceSinkScale*>(s.get()))
        while (sourceScale->SourceCount()) sourceScale->Remove(sourceScale->GetSource(0));
  }
};

TEST_F(DataCollectorCropTest, CropsEveryCroppableSourceOfEverySourceScale) {
  EXPECT_FALSE(HasDataCollectorCropSource(container));
  scales.push_back(std::make_unique<TCustomScale>());  // a scale without sources
  container->InsertComponent(scales.back().get());
  TSourceSinkScale* first = AddSourceScale();
  TSourceSinkScale* second = AddSourceScale();
  const auto plain = Source();
  first->Add(plain.get());
  // A source scale with a plain source is not enough.
  EXPECT_FALSE(HasDataCollectorCropSource(container));
  const ComPtr<TCroppable> a = made(ComPtr<TCroppable>(NewObject<TCroppable>(nullptr)));
  const ComPtr<TCroppable> b = made(ComPtr<TCroppable>(NewObject<TCroppable>(nullptr)));
  first->Add(a.get());
  second->Add(b.get());
  EXPECT_TRUE(HasDataCollectorCropSource(container));
  CropDataCollectors(container, 0.25, 0.75);
  for (const auto& crop : {a, b}) {
    // Exactly one call each, although the sources sit on different scales.
    ASSERT_EQ(crop->crops.size(), 1u);
    EXPECT_EQ(crop->crops[0], std::make_pair(0.25, 0.75));
  }
  // No container counts as nothing to crop.
  EXPECT_FALSE(HasDataCollectorCropSource(nullptr));
}

}  // namespace
