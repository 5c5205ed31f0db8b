#pragma once

#include "GR_StrokeData.h"

class GR_DrawingAccess;
class GR_VectorStroke;

// Joins the layers of the access's drawing into as few layers as their stacking allows without
// changing how the drawing looks. Also the self-merge of imported drawings.
class GR_Merge
{
public:
    // Gives the data a stroke should have in the merged drawing (a simplified form, say).
    class StrokeMap
    {
    public:
        virtual ~StrokeMap();
        virtual GR_StrokeData Convert(GR_VectorStroke* stroke) = 0;
    };

    explicit GR_Merge(GR_DrawingAccess& access) : m_access(access) {}

    // Runs one batch of its own (closing any open one first). Returns the number of groups.
    int Merge(StrokeMap* map);

private:
    GR_DrawingAccess& m_access;
};
