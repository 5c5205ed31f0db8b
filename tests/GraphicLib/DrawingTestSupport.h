#pragma once
// Helpers of the drawing-model tests: hex byte tables, boxes, small paths and strokes, stream round trips and
// a canvas registry that records what it is told.

#include "ByteTestSupport.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "GR_BezierPath2d.h"
#include "GR_Box2d.h"
#include "GR_Color.h"
#include "GR_LineStyle.h"
#include "GR_StrokeData.h"
#include "VS_CanvasObjRegisterIntrf.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace drawing_test
{

using test_support::FailureOf;
using test_support::Fill;
using test_support::ToHex;
inline std::vector<unsigned char> Hex(std::string const& text)
{
    return test_support::Hex(text.c_str());
}
inline std::vector<unsigned char> BytesOf(DB_MemFile const& memory)
{
    return test_support::Bytes(memory);
}

// The box with the two corners.
GR_Box2d Box(double x0, double y0, double x1, double y1);

// A polyline through the points (every point on the curve).
GR_BezierPath2d Polyline(std::initializer_list<GR_Point2d> points);

// A record on the path with the line style and side colours given (null for none).
GR_StrokeData Stroke(GR_BezierPath2d const& path, GR_LineStyle const& style = GR_LineStyle(),
                     UT_SharedPtr<GR_Color> const& first = UT_SharedPtr<GR_Color>(),
                     UT_SharedPtr<GR_Color> const& second = UT_SharedPtr<GR_Color>());

// Writes through a store on a fresh memory stream and answers the bytes.
std::vector<unsigned char> Written(std::function<void(CPersistentStore&)> const& write,
                                   bool selfContained = true,
                                   int version = CPersistentStore::kCurrentVersion);

// The renderer's canvas registration is not part of this library: this one, installed while it lives, only
// records the ids it is told to forget.
class RecordingCanvasRegistry : public VS_CanvasObjRegisterIntrf
{
public:
    RecordingCanvasRegistry() { _instance = this; }
    ~RecordingCanvasRegistry() override { _instance = nullptr; }
    void AddGradientCanvasObj(VS_CanvasObjId, CM_Color*) override {}
    void AddTextureCanvasObj(VS_CanvasObjId, BM_ZVTBitmap*) override {}
    void DestroyAllCanvasObj(VS_CanvasObjId id) override { destroyed.push_back(id); }
    void SetTile(VS_CanvasObjId, bool) override {}

    std::vector<VS_CanvasObjId> destroyed;
};

} // namespace drawing_test
