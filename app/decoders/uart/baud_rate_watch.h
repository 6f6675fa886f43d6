#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The watch over a detected baud rate: a line may change its rate mid-record (a boot loader at one
// rate, the application at another), and its words then frame badly from there on, with stop-bit
// errors, breaks and changes off the grid. The watch frames a stream's parts at the rate in force
// and holds back its last words until the words after them show the rate still fits. Where it stops
// fitting, the rate is found again from the runs there, the change placed where the old rate's words
// end and the new rate's begin, and the parts framed again from there; where no rate is found, the
// words from there on are flagged as in doubt.

#include "decoders/uart/baud_rate_change.h"
#include "decoders/uart/section_to_serial_worker.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <vector>

struct TFramingBaudrate;

class TBaudrateWatch {
 public:
  // The rate at which runs frame, or none, or several alike.
  using TFindBaudrate = std::function<TFramingBaudrate(const TKXDataPtr& ARuns)>;

  TBaudrateWatch(TWorkerSectionToSerial& AFraming, TFindBaudrate AFind);

  // Frames a part of a stream's runs at the framing's rate; gives the words of the parts held back
  // that the words after them confirm (all of them with a final part), null while none are.
  TKXDataPtr Frame(const TKXDataPtr& ARuns);
  // A new stream: nothing held, no change seen.
  void Reset();
  // The changes of rate in the stream so far, in order.
  const std::vector<TBaudrateChange>& Changes() const { return FChanges; }

 private:
  struct THeldPart {
    TKXDataPtr Runs;
    TWorkerSectionToSerial::TFramingPlace Place;  // before the part was framed
    double Baudrate;
    TKXDataPtr Words;
    size_t Watched = 0;  // its entries among the watched words
  };
  // A word framed, or a run of space outside the words: the start bit of a word at a rate the one
  // in force does not frame.
  struct TWatchedWord {
    int64_t Begin, End;
    bool Misfit;
    bool Framed;  // a word or a break of the framing
    // The greatest common divisor of the bit counts of the runs inside it, and how many runs.
    int64_t CommonBits;
    int64_t Runs;
  };
  enum class TOutcome { Waiting, Followed };

  void Collect();
  bool BitsAllMultiples(size_t AFrom, size_t AUntil) const;
  TOutcome FollowChange(size_t AAt, bool AFinal);
  // The first start edge at the new rate, and the words that may be at either rate: those that
  // begin from DoubtFrom up to DoubtUntil (none where it is below DoubtFrom).
  struct TBoundary {
    int64_t Sample, DoubtFrom, DoubtUntil;
  };
  TBoundary BoundaryOf(size_t AFrom, size_t AAt, double ABaudrate) const;
  void FrameAgainFrom(int64_t ASample, double ABaudrate);
  void FlagFrom(int64_t AFrom, int64_t AUntil) const;
  TKXDataPtr Release(bool AFinal);
  TKXDataPtr HeldRunsFrom(int64_t ASample) const;

  TWorkerSectionToSerial& FFraming;
  TFindBaudrate FFind;
  std::deque<THeldPart> FHeld;
  std::vector<TWatchedWord> FWords;  // of the held parts, in order
  size_t FWatched = 0;               // the next word from which the rate's fit is judged
  int64_t FLostFrom = -1;            // words from here on are in doubt: no rate found after a change
  bool FReleasedWords = false;       // of the stream
  std::vector<TBaudrateChange> FChanges;
  // Where the words were last framed again at a rate found: the rate's first words, kept.
  int64_t FFramedAgainFrom = std::numeric_limits<int64_t>::min();
  // The first word of those among which that change was looked for.
  int64_t FLastChangeSeenFrom = std::numeric_limits<int64_t>::max();
};
