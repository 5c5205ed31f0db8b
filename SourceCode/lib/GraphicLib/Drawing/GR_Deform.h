#pragma once
// The data of skeleton deformations: bones, their influence regions, the reference frames the bones become,
// the networks of frames at rest and posed, the binding of a model point to a network, and the settings of
// the deformation engine. The engine that binds and moves points works on these types.
//
// A network is a list of paths, one per bone chain; a path is the list of frames along its chain: a frame at
// the start of each bone and one at the chain's end. A frame's tangent axis is the unit direction of the bone
// that leaves it (the last bone for the end frame) and its normal axis is the tangent turned a quarter turn
// counter-clockwise, so that a point bound to a bone's start frame turns with that bone. A bone of no length
// has no direction: its frames keep the axes of the frame before them (the x axis at a chain's start).
//
// The engine that binds points to a resting network and moves them with a posed one is GR_Deform::Engine
// (GR_DeformEngine.h, which builds on this header).

#include "GR_BezierPath2d.h"
#include "GR_Matrix2x3.h"
#include "GR_Point2d.h"

#include <vector>

namespace GR_Deform
{
// The engine's vector quality, 1 (finest) to 7 and beyond; int32.
using VectorQuality = int;

// The kind of a bone's influence region; stored as int32. Elliptical: the band of the given height on both
// sides of the bone, closed at both ends by half ellipses reaching the given width beyond them. Region: the
// inside of the region path, given in the bone's own coordinates (x along the bone from its start, y along
// its normal). The fixed underlying type keeps any value read from a file representable; unknown kinds have
// no influence.
enum eInfluenceType : int
{
    eInfinite = 1,
    eElliptical = 2,
    eRegion = 3
};

// A bone: its start point and its vector (direction times length), four doubles, all 0 when made.
struct Bone
{
    Bone() = default;
    Bone(GR_Point2d const& origin, GR_Vector2d const& vector) : m_origin(origin), m_vector(vector) {}

    GR_Point2d GetEnd() const { return m_origin + m_vector; }
    bool operator==(Bone const& other) const = default;

    GR_Point2d m_origin;
    GR_Vector2d m_vector;
};

// Where a bone acts: its region kind and size at rest (skeleton units), its region path (in the bone's own
// coordinates), the bone's placement matrices (the first as drawn, the second at rest) and the two bones
// (deformed, then resting).
struct InfluenceInfo
{
    bool operator==(InfluenceInfo const& other) const;
    bool operator!=(InfluenceInfo const& other) const { return !(*this == other); }

    eInfluenceType m_influenceType = eElliptical;
    double m_radiusHeight = 0.0;
    double m_radiusWidth = 0.0;
    GR_BezierPath2d m_regionPath;
    GR_Matrix2x3 m_matrix;
    GR_Matrix2x3 m_restingMatrix;
    Bone m_bone;
    Bone m_restingBone;
};

struct ReferenceFrame
{
    ReferenceFrame() = default;
    ReferenceFrame(GR_Point2d const& origin, GR_Vector2d const& tangent, GR_Vector2d const& normal)
        : m_origin(origin), m_tangent(tangent), m_normal(normal)
    {
    }
    bool operator==(ReferenceFrame const& other) const = default;

    GR_Point2d m_origin;
    GR_Vector2d m_tangent;
    GR_Vector2d m_normal;
};

using ReferenceFramePath = std::vector<ReferenceFrame>;

// Frames of every chain; compares frame by frame, ordered lexicographically (for maps keyed by pose).
class ReferenceFrameNetwork
{
public:
    bool empty() const { return m_paths.empty(); }
    std::size_t size() const { return m_paths.size(); }
    ReferenceFramePath const& operator[](std::size_t i) const { return m_paths[i]; }
    ReferenceFramePath& operator[](std::size_t i) { return m_paths[i]; }

    bool operator==(ReferenceFrameNetwork const& other) const { return m_paths == other.m_paths; }
    bool operator!=(ReferenceFrameNetwork const& other) const { return !(*this == other); }
    bool operator<(ReferenceFrameNetwork const& other) const;

    std::vector<ReferenceFramePath> m_paths;
};

// The frames at rest and, for each path, the influence of each of its bones (one per frame after the first).
class ReferenceFrameRestingNetwork : public ReferenceFrameNetwork
{
public:
    bool operator==(ReferenceFrameRestingNetwork const& other) const;
    bool operator!=(ReferenceFrameRestingNetwork const& other) const { return !(*this == other); }
    bool operator<(ReferenceFrameRestingNetwork const& other) const;

    std::vector<std::vector<InfluenceInfo>> m_influences;
};

// Model points bound to a network, and how a deformation is taken from one referential into another.
struct ModelPointInfo
{
    // Negative when no bone influences the point.
    int m_pathIndex = -1;
    int m_frameIndex = 0;
    // The point's coordinates along the frame's tangent and normal axes, at rest.
    double m_tangentRatio = 0.0;
    double m_normalRatio = 0.0;
    // Length of the frame's segment at rest; not positive when the point follows one frame only, -1 or less
    // when the point is not bound (the bone texture's shader sees no path index and tells unbound points by
    // this).
    double m_restLength = -1.0;
};

class ReferentialAdapter
{
public:
    virtual ~ReferentialAdapter();
    virtual GR_Matrix2x3 getTransformMatrix() const = 0;
    virtual GR_Point2d convertPoint(GR_Point2d const& point) const = 0;
};

class Settings
{
public:
    explicit Settings(VectorQuality quality = 4) : m_quality(quality) {}

    VectorQuality getVectorQuality() const { return m_quality; }
    // The largest triangle area of the engine's meshes: (64 x 2^(7 - q))^2 / 5 for q from 1 to 7, 64^2 / 5
    // from 8 on, 1e16 / 5 for q of 0 or less; never below 256.
    double getDelaunayMaxArea() const;

    bool operator==(Settings const& other) const = default;

    VectorQuality m_quality;
    bool m_flag = true;
};

// A skeleton deformation: the resting network (with the influences) it derives from, the posed network,
// the engine settings and how the skeleton shows its regions. Copyable.
class Deformation : public ReferenceFrameRestingNetwork
{
public:
    Deformation() = default;

    // No bone at all.
    bool empty() const { return ReferenceFrameRestingNetwork::empty(); }

    // Adds a bone to the last chain, or starts a new chain with it when newChain is set, there is none, or
    // the bone does not start where the last chain ends (at rest or posed). The influence goes with the
    // resting bone.
    void addBone(Bone const& resting, Bone const& deformed, InfluenceInfo const& influence, bool newChain);
    // Whether the bone starts where the last chain of the resting (posed) network ends, so that it can
    // continue it.
    bool IsRestingConnected(Bone const& bone) const;
    bool IsDeformedConnected(Bone const& bone) const;
    // Called after the last bone; bones added afterwards start again from a finished deformation.
    void finalize() { m_finalized = true; }
    bool isFinalized() const { return m_finalized; }

    // Makes this a copy of source with every point passed through the adapter, axes included (an axis is
    // taken as the difference of its converted end points); placement matrices are followed by the
    // adapter's matrix. Region paths are in their bones' own coordinates and stay as they are.
    void transformCopy(Deformation const& source, ReferentialAdapter const& adapter);

    ReferenceFrameRestingNetwork const& getRestingNetwork() const { return *this; }
    ReferenceFrameNetwork const& getPosedNetwork() const { return m_posed; }
    Settings const& getSettings() const { return m_settings; }
    void setSettings(Settings const& settings) { m_settings = settings; }

    // Resting networks first, then posed networks.
    bool operator==(Deformation const& other) const;
    bool operator!=(Deformation const& other) const { return !(*this == other); }
    bool operator<(Deformation const& other) const;

    ReferenceFrameNetwork m_posed;
    Settings m_settings;
    // How the skeleton shows its influence regions: a mode and a 0x00BBGGRR colour.
    int m_displayMode = 0;
    unsigned long m_displayColor = 0;

private:
    bool m_finalized = false;
};
} // namespace GR_Deform
