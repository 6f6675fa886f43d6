/*
 * Supplies minimal signal objects that tests wire into graphs, with just enough added to the base
 * classes to make them creatable and identifiable. The free factories return an object that the
 * caller must hide or delete, while the fixture's functions of the same names also register it for
 * hiding when the fixture goes away. Which one an unqualified call reaches depends on scope: test
 * bodies get the fixture's, helpers outside the class get the free ones.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Small concrete graph objects for the tests: a source, a sink that takes any number of
// sources, a processing block and a data collector.

#include "signals/custom_mimo.h"
#include "signals/custom_sink.h"
#include "signals/custom_source.h"
#include "signals/signal_interfaces.h"
#include "signals/tests/hide_at_end.h"

#include <gtest/gtest.h>

#include <vector>

namespace graph_test {

class TSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{C41D2E70-1F5A-4B8C-9E3D-6A7B8C9D0E11}");
  static constexpr const char* kClassName = "TSource";
  explicit TSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSource>(); }
};

class TSink : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{C41D2E70-1F5A-4B8C-9E3D-6A7B8C9D0E12}");
  static constexpr const char* kClassName = "TSink";
  // A limit of 0 means no limit, so a default sink accepts several sources at once.
  explicit TSink(IInterface* controller, int32_t maxSources = 0) : TCustomSink(controller) {
    SetMaxSourceCount(maxSources);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSink>(); }
  QString GetInputName(int32_t index, int32_t nDepth, TNameFlags) override {
    return QStringLiteral("In %1/%2").arg(index).arg(nDepth);
  }
};

class TBlock : public TCustomMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{C41D2E70-1F5A-4B8C-9E3D-6A7B8C9D0E13}");
  static constexpr const char* kClassName = "TBlock";
  explicit TBlock(IInterface* controller, int outputs = 1) : TCustomMIMO(controller) {
    SetMaxSourceCount(0);
    // Passing 0 leaves a block without outputs, which the list tests need as an edge case.
    for (int i = 0; i < outputs; ++i) AddOutput(0x80);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TBlock>(); }
};

class TCollector : public TCustomSource, public virtual IDataCollector {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{C41D2E70-1F5A-4B8C-9E3D-6A7B8C9D0E14}");
  static constexpr const char* kClassName = "TCollector";
  explicit TCollector(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TCollector>(); }
  int64_t GetSamplesInBuffer() override { return samples; }
  TDataCollectorFillMode GetFillMode() override { return fillMode; }
  TDataCollectorFullOption GetFullOption() override { return fullOption; }
  bool GetWrapped() override { return wrapped; }
  // Tests write these fields directly and the getters read them back, so a fill state can be posed
  // without recording any data.
  int64_t samples = 0;
  TDataCollectorFillMode fillMode = fmLeftToRight;
  TDataCollectorFullOption fullOption = foStop;
  bool wrapped = false;

 protected:
  // Answers for the collector interface here and leaves other identifiers to the base, so the
  // object still answers as a source.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IDataCollector::IID) return Provide<IDataCollector>(this, obj);
    return TCustomSource::GetOwnInterface(iid, obj);
  }
};

inline ComPtr<TSource> Source() { return ComPtr<TSource>(NewObject<TSource>(nullptr)); }
inline ComPtr<TSink> Sink(int32_t maxSources = 0) { return ComPtr<TSink>(NewObject<TSink>(nullptr, maxSources)); }
inline ComPtr<TBlock> Block(int outputs = 1) { return ComPtr<TBlock>(NewObject<TBlock>(nullptr, outputs)); }

// Gives the pointer an object returns for IInterface itself, so that entries made from different
// interfaces of one object compare equal.
inline ComPtr<IInterface> Unknown(IInterface* object) { return QueryAs<IInterface>(object); }

// Connected objects keep each other alive until one of them is hidden, as in the program;
// each test hides what it built when it ends.
class GraphTest : public ::testing::Test {
 protected:
  // The qualified call is needed: a plain Source() here would find this member again and recurse
  // without end.
  ComPtr<TSource> Source() { return made(graph_test::Source()); }
  ComPtr<TSink> Sink(int32_t maxSources = 0) { return made(graph_test::Sink(maxSources)); }
  ComPtr<TBlock> Block(int outputs = 1) { return made(graph_test::Block(outputs)); }
  // Destroyed with the fixture, after the locals of the test body, so its references keep the
  // objects alive until they are hidden.
  THideAtEnd made;
};

}  // namespace graph_test
