#pragma once
// The start-up of the decoders: catalogues their blocks and registers their enumeration texts.

void RegisterDecoderClasses();
