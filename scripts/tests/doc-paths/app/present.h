// A file the document names and the tree holds.
