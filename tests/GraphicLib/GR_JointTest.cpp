#include "GR_Joint.h"

#include "GR_BezierPath2d.h"
#include "GR_Layer.h"
#include "GR_StrokeAccess.h"
#include "GR_StrokeData.h"
#include "GR_VectorStroke.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace gr_joint_test
{

namespace
{

auto const kStart = GR_StrokeEnd::Start;
auto const kEnd = GR_StrokeEnd::End;

// Strokes leaving the origin, one per direction, in a layer of their own.
class GR_JointTest : public ::testing::Test
{
protected:
    // A fresh layer for each ring: a stroke put into a layer drops the joints it holds.
    std::vector<GR_VectorStroke*> Spokes(std::size_t count)
    {
        m_layer = std::make_unique<GR_Layer>(nullptr, GR_Layer::eGenericLayer);
        std::vector<GR_VectorStroke*> strokes;
        for (std::size_t i = 0; i < count; ++i)
        {
            GR_BezierPath2d path;
            path.Append(GR_Point2d(0, 0), true);
            path.Append(GR_Point2d(10.0 + static_cast<double>(i), 5.0 * static_cast<double>(i)), true);
            GR_StrokeData data;
            data.SetPath(path);
            strokes.push_back(m_layer->InsertStroke(data));
        }
        return strokes;
    }

    // The ring holds exactly `expected` in order, each end links to the joint at its place, and the turns go
    // round it both ways.
    static void ExpectRing(GR_Joint const& joint, std::vector<GR_StrokeAccess> const& expected)
    {
        std::vector<GR_StrokeAccess> const ring(joint.GetRing().begin(), joint.GetRing().end());
        ASSERT_EQ(ring, expected);
        EXPECT_EQ(joint.GetJointDegree(), static_cast<int>(expected.size()));
        for (std::size_t k = 0; k < expected.size(); ++k)
        {
            GR_StrokeAccess const& end = expected[k];
            EXPECT_EQ(end.stroke->GetJoint(end.extremity), &joint) << k;
            EXPECT_EQ(joint.GetRightTurn(end), expected[(k + 1) % expected.size()]) << k;
            EXPECT_EQ(joint.GetLeftTurn(end), expected[(k + expected.size() - 1) % expected.size()]) << k;
        }
    }

    std::unique_ptr<GR_Layer> m_layer;
};

// Rings of every size about the few a joint keeps in itself: set, then emptied stroke by stroke from the
// middle, the order of the ends left is kept and each end still finds its place.
TEST_F(GR_JointTest, RingsOfAnySizeKeepTheirOrderAsStrokesLeave)
{
    for (std::size_t size = 0; size <= 9; ++size)
    {
        SCOPED_TRACE(size);
        std::vector<GR_VectorStroke*> const strokes = Spokes(size);
        std::vector<GR_StrokeAccess> ring;
        for (GR_VectorStroke* s : strokes)
            ring.emplace_back(s, kStart);
        GR_Joint* joint = m_layer->CreateJoint(GR_Point2d(0, 0));
        // A repeated end and a null stroke are left out.
        std::vector<GR_StrokeAccess> given = ring;
        if (!ring.empty())
            given.push_back(ring.front());
        given.insert(given.begin(), GR_StrokeAccess(nullptr, kStart));
        joint->SetRing(given);
        ExpectRing(*joint, ring);
        // Its own ring given back leaves it as it is.
        joint->SetRing(joint->GetRing());
        ExpectRing(*joint, ring);
        while (!ring.empty())
        {
            std::size_t const middle = ring.size() / 2;
            GR_VectorStroke* const leaving = ring[middle].stroke;
            joint->RemoveStroke(leaving);
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(middle));
            EXPECT_EQ(leaving->GetJoint(kStart), nullptr);
            ExpectRing(*joint, ring);
        }
    }
}

// An end set into a new ring leaves the ring it lay in, large or small, which keeps the rest in order; a
// ring set again replaces the old one and lets go of the ends it no longer holds.
TEST_F(GR_JointTest, AnEndMovedToAnotherJointLeavesItsOldRing)
{
    for (std::size_t size : {2u, 4u, 5u, 7u})
    {
        SCOPED_TRACE(size);
        std::vector<GR_VectorStroke*> const strokes = Spokes(size);
        std::vector<GR_StrokeAccess> ring;
        for (GR_VectorStroke* s : strokes)
            ring.emplace_back(s, kStart);
        GR_Joint* first = m_layer->CreateJoint(GR_Point2d(0, 0));
        first->SetRing(ring);
        GR_Joint* second = m_layer->CreateJoint(GR_Point2d(1, 1));
        std::vector<GR_StrokeAccess> const moved{ring[1], GR_StrokeAccess(strokes[0], kEnd)};
        second->SetRing(moved);
        ring.erase(ring.begin() + 1);
        ExpectRing(*first, ring);
        ExpectRing(*second, moved);

        // Set again with fewer ends than it held: the dropped ones lie at no joint.
        std::vector<GR_StrokeAccess> const kept(ring.begin(), ring.begin() + 1);
        first->SetRing(kept);
        ExpectRing(*first, kept);
        for (std::size_t k = 1; k < ring.size(); ++k)
            EXPECT_EQ(ring[k].stroke->GetJoint(kStart), nullptr) << k;
        // And with more again, past what the joint keeps in itself.
        first->SetRing(ring);
        ExpectRing(*first, ring);
    }
}

} // namespace

} // namespace gr_joint_test
