#pragma once
// The link by which a layer keeps a stroke in its order. Every stroke carries one, as a stroke stands in one
// layer at most: a layer of thousands of strokes then makes no list node of its own for each of them.

class GR_VectorStroke;

struct GR_StrokeLink
{
    GR_StrokeLink() = default;
    // A copy stands in no list.
    GR_StrokeLink(GR_StrokeLink const&) {}
    GR_StrokeLink& operator=(GR_StrokeLink const&) { return *this; }

    GR_StrokeLink* prev = nullptr;
    GR_StrokeLink* next = nullptr;
    GR_VectorStroke* stroke = nullptr;
};
