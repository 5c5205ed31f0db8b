#pragma once
// The bitmap vectoriser as the scene model knows it: the bitmap part of BM_BmpVectorizeBase, with the project
// and the cells a run works on and the operations that turn bitmaps and bitmap drawings into vector drawings.
// The import services derive the vectoriser itself, which builds the drawings; drops reach it through this.

#include "BM_BmpVectorizeBase.h"

class AS_CellIterator;
class CAnimationSetObj;
class GR_BitmapDrawingObj;
class GR_VectorDrawingObj;

class AS_BmpVectorizer : public BM_BmpVectorizeBase
{
public:
    // project and iterator are not owned; undo is the project's undo manager, which VectorizeBmp records
    // into (may be null: nothing is recorded then).
    AS_BmpVectorizer(CAnimationSetObj* project, AS_CellIterator* iterator, UT_UndoRedoManager* undo)
        : BM_BmpVectorizeBase(undo), m_project(project), m_iterator(iterator)
    {
    }

    // A new vector drawing from a bitmap drawing, or null.
    virtual GR_VectorDrawingObj* VectorizeBitmapDrawingObj(GR_BitmapDrawingObj* drawing) = 0;
    // A new vector drawing from a bitmap, or null.
    virtual GR_VectorDrawingObj* VectorizeBitmap(BM_Bitmap const* bitmap) = 0;

    CAnimationSetObj* GetProject() const { return m_project; }
    AS_CellIterator* GetCellIterator() const { return m_iterator; }

private:
    CAnimationSetObj* m_project;
    AS_CellIterator* m_iterator;
};
