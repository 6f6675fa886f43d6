#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder chains the tool runs, by sigrok-cli's decoder name, with their options (named
// after the workers' properties) and the text of their elements.

#include "element_fields.h"

#include "workers/side_by_side.h"
#include "workers/worker_base.h"

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

class IArrayNew;
struct TKxElementTypeInfo;

using TDecoderOptions = std::map<std::string, std::string>;

class ILeadingSamples;
class TWorkerSerialDecoder;

struct TChainSetup {
  bool LogicInput = false;  // 0/1 samples: fixed levels unless the options give others
  TDecoderOptions Options;
  // Gives a decoder that finds its levels the leading samples of its lines; empty where the
  // samples need none (logic). The tool hands it the workers it creates; a chain that keeps its
  // worker inside a line decoder hands it that one.
  std::function<void(ILeadingSamples&)> GiveLeadingSamples;
  // Threads lent for work side by side within a part, where a decoder can split it, and their
  // runners: for the decoding stage (the UART framing) and for the first stage (the UART scan of
  // the samples for their runs); 1: none.
  int32_t SideBySideThreads = 1, ScanSideBySideThreads = 1;
  TSideBySide SideBySide, ScanSideBySide;
};

// The fields of a record of Size bytes read in place (plain_fields.h).
struct TPlainFields {
  void (*Fields)(const void* ARecord, TElementFields& AFields) = nullptr;
  size_t Size = 0;
};

// One part of each line in, one result set per output out.
using TLineDecoder = std::function<TKXDataList(const TKXDataList& ALines)>;

struct TDecoderChain {
  const char* Name;
  std::vector<std::string> OptionNames;  // besides the channel option
  const char* ChannelOption;
  // Dominant or active high on logic inputs after the tool's polarity inversion; a decoder option
  // "invert" overrides it.
  bool InvertLogicByDefault;
  // Raises std::invalid_argument for option values it cannot use.
  std::function<ComPtr<TKXDataWorkerSISO>(const TChainSetup&)> Create;
  // The fields of element i of a result array, into AFields (cleared); none: a bus record's fields
  // as its description gives them (RecordFields).
  std::function<void(IArrayNew* AElements, int64_t i, TElementFields& AFields)> Fields;
  // Where the elements are records of one type: Fields of one read in place from the array's memory.
  TPlainFields Plain = {};
  // The bus record of the elements, when they are one.
  const TKxElementTypeInfo* Record = nullptr;
  // What the decoder could not tell once the capture is decoded, for standard error, of the line
  // ALine ("rx=3"); empty when it told everything.
  std::function<std::string(TKXDataWorkerSISO& ADecoder, const std::string& ALine)> Notice = nullptr;
  // Whether the single line's decoder gives the same elements in parts of any size, measuring
  // nothing from its first parts (a rate, levels): it may then stream in larger parts. None: no.
  std::function<bool(TKXDataWorkerSISO& ADecoder)> DecodesAlikeInAnyParts = nullptr;
  // Decoders of two lines: the option of the second line's channel and the worker, which takes
  // both lines and replaces Create.
  const char* SecondChannelOption = nullptr;
  std::function<ComPtr<TKXDataWorkerMISO>(const TChainSetup&)> CreateTwoLines = nullptr;
  // Decoders of lines beyond two or of several outputs: the options of further channels, taken
  // only when given, and the decoder, which takes the lines in option order and replaces Create.
  std::vector<const char*> OptionalChannelOptions = {};
  std::function<TLineDecoder(const TChainSetup&)> CreateLines = nullptr;
  // Lines clocked by one of them decode without a sample rate, in samples; the fields that then
  // have no meaning (rates in hertz) are left out.
  bool ClockedByALine = false;
  std::vector<const char*> FieldsInHertz = {};
};

const TDecoderChain* FindDecoderChain(const std::string& AName);
// Every chain, in the order of the help text.
std::span<const TDecoderChain> DecoderChains();

// Hands a worker the leading samples of its lines where it finds its levels from them and the
// set-up gives them.
void GiveLeadingSamplesTo(IInterface* AWorker, const TChainSetup& ASetup);

// What the UART decoder of the line ALine ("rx=3") could not tell of its rate, or found changed
// in the record, for standard error; empty when it told everything. The UART and LIN chains say it.
std::string SerialRateNotice(const TWorkerSerialDecoder& ADecoder, const std::string& ALine);
