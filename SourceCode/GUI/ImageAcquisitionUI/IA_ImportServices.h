#pragma once
// The two import services a capture goes through: the file importer's buffer import (a bitmap into the
// current cell, one undo step "Camera Capture Import") and the bitmap vectoriser. Each call stands behind one
// function here; the vectoriser does not exist yet.
#include <memory>

class AS_CellIterator;
class BM_BmpVectorizeBase;
class BM_Bitmap;
class CAnimationSetObj;

// Imports the bitmap (which the call does not take) into the iterator's current cell through the registered
// file importer; false when nothing was imported (no importer, no project, or the import failed).
bool IA_ImportImageFromBuffer(BM_Bitmap const& bitmap, AS_CellIterator& cell);

// A vectoriser over a list holding only the bitmap, for the iterator's cell of the project (numeric options 0
// and 0, vectorisation type 1); null until the import services exist.
std::unique_ptr<BM_BmpVectorizeBase> IA_MakeBmpVectorizer(CAnimationSetObj* project, AS_CellIterator& cell,
                                                          BM_Bitmap const& bitmap);
