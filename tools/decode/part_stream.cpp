#include "part_stream.h"

#include "pause_processor.h"

#include "data/data_flags.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// Parts read ahead of the one decoding, and results waiting to be printed: enough to ride out
// one slow part of either neighbour, few enough that memory stays a few parts' worth.
constexpr size_t kReadAhead = 2, kPrintBehind = 4;

// A stage that finds its handoff empty or full spins this long before it sleeps, where every
// thread of the stream has a processor of its own: a sleep and its wake-up cost tens of
// microseconds on a busy or virtual machine, about what a stage spends on a part.
constexpr auto kSpinBeforeSleeping = std::chrono::microseconds(50);

// Items handed from one stage to the next, at most a depth of them waiting. The producer ends it
// when it has no more; the consumer closes it when it stops early, which lets a waiting producer go.
template <class T>
class THandoff {
 public:
  THandoff(size_t ADepth, bool ASpin) : FDepth(ADepth), FSpin(ASpin) {}

  // False once the consumer has closed the handoff.
  bool Put(T&& AItem) {
    SpinUntil(
        [&] { return FCount.load(std::memory_order_acquire) < FDepth || FClosed.load(std::memory_order_acquire); });
    std::unique_lock lock(FMutex);
    FSpace.wait(lock, [&] { return FItems.size() < FDepth || FClosed; });
    if (FClosed) return false;
    FItems.push_back(std::move(AItem));
    FCount.store(FItems.size(), std::memory_order_release);
    FReady.notify_one();
    return true;
  }
  // False once the producer has ended and every item is taken.
  bool Take(T& AItem) {
    SpinUntil([&] { return FCount.load(std::memory_order_acquire) > 0 || FEnded.load(std::memory_order_acquire); });
    std::unique_lock lock(FMutex);
    FReady.wait(lock, [&] { return !FItems.empty() || FEnded; });
    if (FItems.empty()) return false;
    AItem = std::move(FItems.front());
    FItems.pop_front();
    FCount.store(FItems.size(), std::memory_order_release);
    FSpace.notify_one();
    return true;
  }
  void End() {
    const std::lock_guard lock(FMutex);
    FEnded = true;
    FReady.notify_all();
  }
  // The items still waiting are let go of by the consumer, outside the lock.
  void Close() {
    std::deque<T> dropped;
    {
      const std::lock_guard lock(FMutex);
      FClosed = true;
      dropped.swap(FItems);
      FCount.store(0, std::memory_order_release);
      FSpace.notify_all();
    }
  }

 private:
  // Returns when ADone holds or the spin is over; the caller then waits under the lock as ever.
  template <class TDone>
  void SpinUntil(TDone ADone) const {
    if (!FSpin || ADone()) return;
    const auto until = std::chrono::steady_clock::now() + kSpinBeforeSleeping;
    do {
      for (int i = 0; i < 16; ++i) PauseProcessor();
    } while (!ADone() && std::chrono::steady_clock::now() < until);
  }

  const size_t FDepth;
  const bool FSpin;
  std::mutex FMutex;
  std::condition_variable FSpace, FReady;
  std::deque<T> FItems;
  // What the spin reads without the lock; written under it.
  std::atomic<size_t> FCount{0};
  std::atomic<bool> FEnded{false}, FClosed{false};
};

struct TReadPart {
  TPartSets Lines;
  std::exception_ptr Failure;
};

uint32_t PartFlags(int64_t AFrom, int64_t ACount, int64_t ATotal) {
  uint32_t flags = AFrom > 0 ? kDataContinuation : 0;
  if (AFrom + ACount >= ATotal) flags |= kDataFinal;
  return flags;
}

// Reads every AStep-th part from part AFirst on.
void ReadParts(int64_t ATotal, int64_t APart, int64_t AFirst, int64_t AStep, const TPartRead& ARead,
               THandoff<TReadPart>& AOut) {
  for (int64_t from = AFirst * APart; from < ATotal; from += AStep * APart) {
    const int64_t count = std::min(APart, ATotal - from);
    TReadPart part;
    try {
      part.Lines = ARead(from, count, PartFlags(from, count, ATotal));
    } catch (...) {
      part.Failure = std::current_exception();
    }
    const bool failed = part.Failure != nullptr;
    if (!AOut.Put(std::move(part)) || failed) break;
  }
  AOut.End();
}

// Results printed, handed back to be let go of on the decoding thread, which reuses their memory
// at once; or let go of where they were printed (TPartStages::ReleasePrinted).
class TSpentResults {
 public:
  explicit TSpentResults(bool AReleasePrinted) : FReleasePrinted(AReleasePrinted) {}
  void Add(TPartSets&& AResults) {
    if (FReleasePrinted) {
      AResults.clear();
      return;
    }
    const std::lock_guard lock(FMutex);
    FResults.insert(FResults.end(), std::make_move_iterator(AResults.begin()), std::make_move_iterator(AResults.end()));
  }
  void Release() {
    TPartSets spent;
    {
      const std::lock_guard lock(FMutex);
      spent.swap(FResults);
    }
  }

 private:
  const bool FReleasePrinted;
  std::mutex FMutex;
  TPartSets FResults;
};

// Prints every result handed over; a failure closes the handoff, which stops the decoding.
void PrintParts(const TPartStages& AStages, THandoff<TPartSets>& AIn, TSpentResults& ASpent,
                std::exception_ptr& AFailure) {
  try {
    TPartSets results;
    while (AIn.Take(results)) {
      for (const TKXDataPtr& result : results) AStages.Print(result);
      ASpent.Add(std::move(results));
    }
  } catch (...) {
    AFailure = std::current_exception();
    AIn.Close();
  }
}

// Formats the results handed over on several threads, each part into a text of its own, and writes
// the texts in stream order: a thread that has formatted its part waits for its turn. A failure
// closes the handoff and ends every thread's turn.
class TFormatParts {
 public:
  TFormatParts(const TPartStages& AStages, THandoff<TPartSets>& AIn, TSpentResults& ASpent)
      : FStages(AStages), FIn(AIn), FSpent(ASpent) {}

  void Run() {
    try {
      TPrintedLines lines;
      for (;;) {
        TPartSets results;
        int64_t part = 0;
        {
          // Taken under the turn's lock, so that the parts' numbers follow their order.
          const std::lock_guard lock(FTakeMutex);
          if (!FIn.Take(results)) return;
          part = FTaken++;
        }
        for (const TKXDataPtr& result : results) FStages.Format(result, lines);
        // The lines hold what they need of the results.
        FSpent.Add(std::move(results));
        std::unique_lock lock(FTurnMutex);
        FTurn.wait(lock, [&] { return FWritten == part || FFailure; });
        if (FFailure) return;
        lock.unlock();
        FStages.Write(lines);
        lock.lock();
        ++FWritten;
        FTurn.notify_all();
      }
    } catch (...) {
      {
        const std::lock_guard lock(FTurnMutex);
        if (!FFailure) FFailure = std::current_exception();
        FTurn.notify_all();
      }
      FIn.Close();
    }
  }
  std::exception_ptr Failure() const { return FFailure; }

 private:
  const TPartStages& FStages;
  THandoff<TPartSets>& FIn;
  TSpentResults& FSpent;
  std::mutex FTakeMutex, FTurnMutex;
  std::condition_variable FTurn;
  int64_t FTaken = 0, FWritten = 0;
  std::exception_ptr FFailure;
};

// The parts of the readers' handoffs in stream order: part i comes from reader i mod n. A reader
// ends its handoff after its last part or its failure, which comes first in the stream.
class TReadParts {
 public:
  TReadParts(size_t AReaders, bool ASpin) {
    for (size_t k = 0; k < AReaders; ++k) FHandoffs.emplace_back(kReadAhead, ASpin);
  }
  THandoff<TReadPart>& Reader(size_t k) { return FHandoffs[k]; }
  bool Take(TReadPart& APart) { return FHandoffs[FNext++ % FHandoffs.size()].Take(APart); }
  void Close() {
    for (THandoff<TReadPart>& h : FHandoffs) h.Close();
  }

 private:
  std::deque<THandoff<TReadPart>> FHandoffs;
  size_t FNext = 0;
};

// Takes the parts in stream order through one step of the first stage; a failure, read or its
// own, is handed on in its place and ends the handoff.
template <class TParts>
void PrepareParts(const std::function<TPartSets(const TPartSets&)>& AStep, TParts& AIn, THandoff<TReadPart>& AOut) {
  TReadPart part;
  while (AIn.Take(part)) {
    if (!part.Failure) {
      try {
        part.Lines = AStep(part.Lines);
      } catch (...) {
        part.Lines.clear();
        part.Failure = std::current_exception();
      }
    }
    const bool failed = part.Failure != nullptr;
    if (!AOut.Put(std::move(part)) || failed) break;
  }
  AOut.End();
}

}  // namespace

void StreamParts(int64_t ATotal, int64_t APart, const TPartStages& AStages) {
  if (AStages.Reads.empty()) throw std::invalid_argument("a stream needs a reader");
  // A capture of one part has nothing to overlap: threads would only cost their start.
  if (ATotal <= APart) {
    TPartSets lines = AStages.Reads[0](0, ATotal, PartFlags(0, ATotal, ATotal));
    for (const auto& step : AStages.Prepare) lines = step(lines);
    for (const TKXDataPtr& result : AStages.Decode(lines)) AStages.Print(result);
    return;
  }
  const int64_t parts = (ATotal + APart - 1) / APart;
  const size_t readers = size_t(std::min<int64_t>(int64_t(AStages.Reads.size()), parts));
  const size_t formatters = AStages.Format && AStages.Formatters > 1 ? size_t(AStages.Formatters) : 0;
  // The readers, the first stage's steps, the printer or formatters and this thread, which decodes.
  const size_t stageThreads = readers + AStages.Prepare.size() + std::max<size_t>(formatters, 1) + 1;
  const bool spin = stageThreads + size_t(std::max(AStages.LentThreads, 0)) <= size_t(std::max(AStages.Processors, 1));
  TReadParts read(readers, spin);
  std::deque<THandoff<TReadPart>> prepared;
  for (size_t k = 0; k < AStages.Prepare.size(); ++k) prepared.emplace_back(kReadAhead, spin);
  THandoff<TPartSets> toPrint(kPrintBehind + formatters, spin);
  TSpentResults spent(AStages.ReleasePrinted);
  TFormatParts format(AStages, toPrint, spent);
  std::exception_ptr decodeFailure, printFailure;
  std::vector<std::thread> threads;
  const auto stopAndJoin = [&] {
    read.Close();
    for (THandoff<TReadPart>& h : prepared) h.Close();
    toPrint.End();
    for (std::thread& t : threads) t.join();
  };
  try {
    for (size_t k = 0; k < readers; ++k)
      threads.emplace_back(
          [&, k] { ReadParts(ATotal, APart, int64_t(k), int64_t(readers), AStages.Reads[k], read.Reader(k)); });
    for (size_t k = 0; k < prepared.size(); ++k)
      threads.emplace_back([&, k] {
        if (k == 0)
          PrepareParts(AStages.Prepare[k], read, prepared[k]);
        else
          PrepareParts(AStages.Prepare[k], prepared[k - 1], prepared[k]);
      });
    if (formatters)
      for (size_t k = 0; k < formatters; ++k) threads.emplace_back([&] { format.Run(); });
    else
      threads.emplace_back([&] { PrintParts(AStages, toPrint, spent, printFailure); });
  } catch (...) {
    stopAndJoin();
    throw;
  }
  const auto next = [&](TReadPart& part) { return prepared.empty() ? read.Take(part) : prepared.back().Take(part); };
  TReadPart part;
  while (next(part)) {
    if (part.Failure) {
      decodeFailure = part.Failure;
      break;
    }
    spent.Release();
    try {
      TPartSets results = AStages.Decode(part.Lines);
      part.Lines.clear();
      if (!toPrint.Put(std::move(results))) break;
    } catch (...) {
      decodeFailure = std::current_exception();
      break;
    }
  }
  part = {};
  stopAndJoin();
  // The printer fails only on parts before the one decoding then: its failure came first.
  if (!printFailure) printFailure = format.Failure();
  if (printFailure) std::rethrow_exception(printFailure);
  if (decodeFailure) std::rethrow_exception(decodeFailure);
}
