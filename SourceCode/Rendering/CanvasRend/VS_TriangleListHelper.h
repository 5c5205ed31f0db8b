#pragma once
// Turns a stream of fan vertices into explicit triangles for a builder that records triangle lists: the
// first vertex is the hub, and every vertex after the second emits the triangle (previous, newest, hub).

#include "VS_RGBA.h"
#include "VS_Vector.h"

class VS_CanvasObjBuilder;

class VS_TriangleListHelper
{
public:
    enum ListType
    {
        eTriangleList = 0,
        eTriangleFan = 1
    };

    VS_TriangleListHelper(VS_CanvasObjBuilder* builder, ListType type);
    ~VS_TriangleListHelper() {}

    void AddVector(VS_Vector const& vertex) { AddVectorPriv(vertex, VS_RGBA(), false); }
    void AddVector(VS_Vector const& vertex, VS_RGBA const& colour) { AddVectorPriv(vertex, colour, true); }
    int GetTriangleCount() const { return m_triangles; }

private:
    void AddVectorPriv(VS_Vector const& vertex, VS_RGBA const& colour, bool withColour);

    VS_Vector m_hub;
    VS_Vector m_previous;
    VS_Vector m_newest;
    VS_RGBA m_hubColour;
    VS_RGBA m_previousColour;
    VS_RGBA m_newestColour;
    bool m_hasHub = false;
    bool m_hasPrevious = false;
    bool m_emitted = false;
    int m_triangles = 0;
    VS_CanvasObjBuilder* m_builder;
    ListType m_type;
};
