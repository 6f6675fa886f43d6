/*
 * Wraps a chunk stream's root and first top-level chunk as node objects, and reads or writes
 * wide-string chunks through the attribute and helper classes.
 */
#include "core/iff/iff_routines.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_objects.h"

ComPtr<IIFFNode> IFFVirtualRootNode(IIFFStream* AIFF) {
  if (!AIFF) return nullptr;
  return TIFFNode::Make(AIFF, AIFF->Root());
}

ComPtr<IIFFNode> IFFRootNode(TIFFStream* AIFF) {
  ComPtr<IIFFNode> root = IFFVirtualRootNode(AIFF);
  if (!root) return nullptr;
  return QueryAs<IIFFNode>(root->GetChild(0).get());
}

QStringList ReadIFFTextList(IIFFNode* ANode) {
  QStringList texts;
  ComPtr<IIFFAttribute> text;
  // The reference is replaced by its own successor, so a null one ends the walk; without a match
  // the list stays empty.
  for (ANode->TryFindAttribute({iffid::WTXT}, text); text; text = text->NextAttribute({iffid::WTXT}))
    texts << text->ReadWideString();
  return texts;
}

PChunkItem WriteIFFWideString(TIFFStream* AIFF, PChunkItem AChunk, const TFourChars& AID, const QString& Value) {
  return TIFFHelper(AIFF, AChunk).WriteWS(AID, Value, true);
}
