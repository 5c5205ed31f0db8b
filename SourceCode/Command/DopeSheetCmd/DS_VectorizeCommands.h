#pragma once
// Turning bitmaps into vector drawings through a bitmap vectoriser (the import services implement it): a
// whole bitmap level into a new vector level at the same column with the bitmap level's scale and offsets, or
// a vectoriser prepared elsewhere. Callers run both under the label "Bitmap Vectorization Import".

#include "DC_Command.h"
#include "UT_String.h"

class AS_CellIterator;
class BM_BmpVectorizeBase;
class UT_Progress;

// Empties the vectoriser's list and collects one bitmap per exposure of the iterator's current bitmap level,
// with its drawing id and exposure length; sets the vectoriser's ready flag when it found any.
void DS_CollectLevelBitmaps(BM_BmpVectorizeBase& vectoriser, AS_CellIterator const& iterator);

class DS_VectorizeBmpCmd : public DC_Command
{
public:
    // The iterator, vectoriser and progress are the caller's.
    DS_VectorizeBmpCmd(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& sceneId,
                       AS_CellIterator* iterator, BM_BmpVectorizeBase* vectoriser, UT_Progress* progress);

    // Null when the vectoriser holds no bitmap.
    UT_Command* Execute() override;

private:
    BM_BmpVectorizeBase* m_vectoriser; // not owned
    AS_CellIterator* m_iterator;       // not owned
    UT_Progress* m_progress;           // not owned; may be null
};

class DS_VectorizeBmpLevelCmd : public DC_Command
{
public:
    DS_VectorizeBmpLevelCmd(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& sceneId,
                            AS_CellIterator* iterator, BM_BmpVectorizeBase* vectoriser,
                            UT_String const& levelName, UT_Progress* progress);

    // Null when the current level holds no bitmap drawing; nothing changes then.
    UT_Command* Execute() override;

private:
    BM_BmpVectorizeBase* m_vectoriser; // not owned
    AS_CellIterator* m_iterator;       // not owned
    UT_Progress* m_progress;           // not owned; may be null
    UT_String m_levelName;
};
