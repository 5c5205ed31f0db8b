#include "TL_FrameTypeCursor.h"
#include "C3DInterpolation.h"
#include "CInterpolation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

struct Key
{
    double frame;
    bool constant = false;
};

std::unique_ptr<CInterpolation> Function(std::vector<Key> const& keys)
{
    auto f = std::make_unique<CInterpolation>();
    for (Key const& k : keys)
        f->AddPoint(true, k.constant, k.frame, 1.0, false);
    f->Resequence();
    return f;
}

template <class Cursor> std::vector<int> Walk(Cursor& cursor, int frames)
{
    std::vector<int> types;
    for (int i = 0; i < frames; ++i)
        types.push_back(cursor.NextSymbol());
    return types;
}

} // namespace

TEST(TL_FrameTypeCursor2D, FrameTypesOfKeyedFunctions)
{
    struct Case
    {
        char const* name;
        std::vector<Key> keys;
        int first;
        std::vector<int> expected;
    };
    // 3: the frame holds a key's value unchanged, before the first key, after the last one and after a
    // constant key; only a function without keys shows nothing (0).
    std::vector<Case> const cases = {
        {"no points", {}, 0, {0, 0, 0, 0}},
        {"key on the first frame", {{0}, {3}}, 0, {2, 1, 1, 2, 3, 3}},
        {"key before the first frame", {{0}, {3}}, 1, {1, 1, 2, 3}},
        {"keys later", {{2}, {4}}, 0, {3, 3, 2, 1, 2, 3}},
        {"one key governs the whole track", {{3}}, 0, {3, 3, 3, 2, 3, 3}},
        {"key at 2.5 is never a key", {{2.5}}, 0, {3, 3, 3, 1, 1, 1}},
        {"constant key", {{1, true}, {4}}, 0, {3, 2, 3, 3, 2, 3}},
        {"constant fractional key", {{1.5, true}}, 0, {3, 3, 3, 3}},
        {"two points in one frame step", {{1}, {1.5}, {3}}, 0, {3, 2, 1, 2, 3, 3}},
    };
    for (Case const& c : cases)
    {
        auto f = Function(c.keys);
        TL_FrameTypeCursor2D cursor(f.get(), c.first);
        EXPECT_EQ(Walk(cursor, static_cast<int>(c.expected.size())), c.expected) << c.name;
    }
    TL_FrameTypeCursor2D none(nullptr, 0);
    EXPECT_EQ(Walk(none, 3), (std::vector<int>{0, 0, 0}));
}

TEST(TL_FrameTypeCursor3D, OnlyPointsLockedInTimeAreKeys)
{
    C3DInterpolation path;
    short number = -1;
    path.AddPoint(false, C3DPoint(0, 0, 0), 0, number, true, false, 0.0);
    number = -1;
    path.AddPoint(false, C3DPoint(1, 0, 0), 2, number, false, false, 0.0);
    number = -1;
    path.AddPoint(false, C3DPoint(2, 0, 0), 4, number, true, false, 0.0);
    // The lock decides, whatever the kind of point sets at its creation.
    ASSERT_EQ(path.GetPointList().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        path.GetPointList()[i]->SetLockInTime(i != 1);
    TL_FrameTypeCursor3D cursor(&path, 0);
    EXPECT_EQ(Walk(cursor, 6), (std::vector<int>{2, 1, 1, 1, 2, 3}));
}
