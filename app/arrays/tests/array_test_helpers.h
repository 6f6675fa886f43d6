#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers for array tests: typed roots, node access and a text picture of a slice tree.

#include "arrays/explicit_array.h"
#include "core/objects/exception.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

using IntArray = TArrayNew<int32_t>;
using IntArrayRef = ComPtr<IArrayNewT<int32_t>>;

// A root low..low+length-1 whose item i holds i.
inline ComPtr<IntArray> CountingRoot(int64_t low, int64_t length) {
  ComPtr<IntArray> root(new IntArray(length, low));
  for (int64_t i = low; i < low + length; ++i) root->SetItem(i, int32_t(i));
  return root;
}

inline TKxSliceTreeItem* Node(IInterface* array) { return dynamic_cast<TKxSliceTreeItem*>(array); }
template <class T>
TKxSliceTreeItem* Node(const ComPtr<T>& array) {
  return dynamic_cast<TKxSliceTreeItem*>(array.get());
}

// "low..high" with "^highMax" when the subtree reaches further, children in braces.
inline QString Describe(TKxSliceTreeItem* node) {
  auto* array = dynamic_cast<IArrayNew*>(node);
  QString text = QStringLiteral("%1..%2").arg(array->GetLow()).arg(array->GetHigh());
  if (node->HighMax() != array->GetHigh()) text += QStringLiteral("^%1").arg(node->HighMax());
  QStringList children;
  for (TKxSliceTreeItem* c = node->FirstChild(); c; c = c->NextSibling()) {
    EXPECT_EQ(c->Parent(), node);
    children << Describe(c);
  }
  if (!children.isEmpty()) text += QLatin1Char('{') + children.join(QLatin1Char(' ')) + QLatin1Char('}');
  return text;
}
template <class T>
QString Describe(const ComPtr<T>& array) {
  return Describe(Node(array));
}

// The message of the exception f raises, or nothing.
inline QString MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}
