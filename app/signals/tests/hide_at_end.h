#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Hides the objects a test made when the test ends, as their owner does before it lets them go.
// Hiding disconnects an object; connected sources and sinks keep each other alive otherwise.

#include "core/objects/common_interfaces.h"
#include "core/objects/interfaces.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

class THideAtEnd {
 public:
  THideAtEnd() = default;
  THideAtEnd(const THideAtEnd&) = delete;
  THideAtEnd& operator=(const THideAtEnd&) = delete;
  ~THideAtEnd() { HideAll(); }

  // Takes an object to hide and hands it back.
  template <class T>
  ComPtr<T> operator()(ComPtr<T> object) {
    if (ComPtr<IHide> hide = QueryAs<IHide>(object.get())) FObjects.push_back(hide);
    return object;
  }
  // Hides the newest first and forgets them all.
  void HideAll() {
    std::vector<ComPtr<IHide>> objects;
    objects.swap(FObjects);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) (*it)->Hide();
  }

 private:
  std::vector<ComPtr<IHide>> FObjects;
};

// The objects of the running test, hidden when it ends, for tests whose objects come from plain
// factories rather than a fixture.
inline THideAtEnd& ObjectsOfThisTest() {
  static THideAtEnd objects;
  return objects;
}

class THideAtTestEnd : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { ObjectsOfThisTest().HideAll(); }
};

inline const bool kHideAtTestEndListening = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new THideAtTestEnd);
  return true;
}();

// A new object of the running test, hidden when the test ends.
template <class T, class... Args>
ComPtr<T> MakeForThisTest(Args&&... args) {
  return ObjectsOfThisTest()(ComPtr<T>(NewObject<T>(std::forward<Args>(args)...)));
}
