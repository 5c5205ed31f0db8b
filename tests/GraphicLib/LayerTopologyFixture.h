#pragma once
// A small stand-in for the topology engine, for tests of what the model does with a topology: it links the
// stroke ends that meet at one point into a joint ring ordered clockwise (y up) by the direction in which
// each stroke leaves the joint, walks every face of those rings, and nests each connected group of strokes in
// the smallest face of another group that holds its first point. Strokes must not cross (the engine's
// splitting is not done here); fills come from the side colours the walks meet first.

#include "GR_Layer.h"

namespace drawing_test
{

void BuildSimpleTopology(GR_Layer& layer);

// Installs BuildSimpleTopology for its lifetime and counts its runs.
class ScopedSimpleTopology
{
public:
    ScopedSimpleTopology();
    ScopedSimpleTopology(ScopedSimpleTopology const&) = delete;
    ScopedSimpleTopology& operator=(ScopedSimpleTopology const&) = delete;
    ~ScopedSimpleTopology();

    static int Runs();

private:
    GR_Layer::TopologyBuilder m_previous;
};

} // namespace drawing_test
