#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Path queries over the chunk tree of a chunk file, in the manner of XML paths: containers (chunks
// with a type ID) are the elements, plain data chunks the attributes. A query returns the chunks
// it selects, each once, in file order.
//
//   //RIFFINST[1]            the first instrument container under every parent
//   (//LIST*)[1]             the first LIST container of the whole file
//   //RIFF*[@GAIN=float64(2)] containers whose GAIN chunk holds the double 2

#include "core/iff/chunk_item.h"
#include "core/objects/exception.h"

#include <QByteArray>

#include <vector>

class TIFFStream;

using TIFFNodeSet = std::vector<PChunkItem>;

// A query that does not parse or whose literal does not convert; the message quotes the path.
class EInvalidPath : public Exception {
 public:
  using Exception::Exception;
};

// The chunks APath selects relative to AContext, sorted by stream position. AIFF is needed only
// when a predicate compares chunk data. Raises EInvalidPath; errors reading chunk data pass
// through from the stream.
TIFFNodeSet EvaluateIFFPath(TIFFStream* AIFF, const TIFFNodeSet& AContext, const QByteArray& APath);

// Chunks below AChunk in file order, each child's subtree before the next child: those whose
// (ID, type ID) equals one of AIDs, or every container when AIDs is empty. nDepth 1 looks at the
// children only, a negative depth has no limit, 0 gives nothing.
TIFFNodeSet FindIFFChunks(PChunkItem AChunk, TFourCharsList AIDs, int32_t nDepth);
