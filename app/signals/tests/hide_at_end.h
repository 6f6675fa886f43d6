#pragma once
// Hides the objects a test made when the test ends, as their owner does before it lets them go.
// Hiding disconnects an object; connected sources and sinks keep each other alive otherwise.

#include "core/objects/common_interfaces.h"
#include "core/objects/interfaces.h"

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
