#pragma once
// For code that fills layers directly, outside the editing facade and its undo.

#include "GR_Layer.h"

class GR_StrokeData;
class GR_VectorDrawingObj;
class GR_VectorStroke;

class GR_LayerFriend
{
public:
    virtual ~GR_LayerFriend();

    // A new empty layer of the type, belonging to the drawing (not yet in its tree); the caller owns it.
    static GR_Layer* CreateLayer(GR_VectorDrawingObj* drawing, GR_Layer::LayerType type);
    // A new last stroke of the layer, made from a copy of the record; null without a layer.
    static GR_VectorStroke* InsertInLayer(GR_Layer* layer, GR_StrokeData& data);
};
