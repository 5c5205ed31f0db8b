#include "GR_LayerFriend.h"

#include "GR_StrokeData.h"

GR_LayerFriend::~GR_LayerFriend() = default;

GR_Layer* GR_LayerFriend::CreateLayer(GR_VectorDrawingObj* drawing, GR_Layer::LayerType type)
{
    return new GR_Layer(drawing, type);
}

GR_VectorStroke* GR_LayerFriend::InsertInLayer(GR_Layer* layer, GR_StrokeData& data)
{
    return layer ? layer->InsertStroke(data) : nullptr;
}
