#pragma once
// The motion and colour of an imported movie's objects: the drawings stay still, and each drawing level
// takes the position, depth, scale, rotation and skew of its objects' placements frame by frame, as a fixed
// element transform when they never change and as a new peg animating the level otherwise. The placements'
// colour transforms become a colour-transform effect level over each level that ever has one.

#include "AS_LevelIds.h"
#include "UT_String.h"
#include "flaMatrix.h"

#include <vector>

class C3DFunction;
class CDopeSheetObj;
class CFunctionBase;
class CFunctionBox;
class FL_FrameDepth;
class FX_Base;
class VS_Matrix;
class flaMovie;

// Turns the raw stacking values of one frame into their ranks in steps of 1/256.
class FL_ValueCompactor
{
public:
    FL_ValueCompactor() = default;
    virtual ~FL_ValueCompactor();
    void AddValue(double* value) { m_values.push_back(value); }
    void ReserveMore(int n);
    void Compact();

private:
    std::vector<double*> m_values;
};

class FL_ImportPeg
{
public:
    class ListValue : public std::vector<double>
    {
    public:
        using std::vector<double>::vector;
        // Some value differs from the first once both are rounded to single precision.
        bool ContainsMotion() const;
    };

    struct ObjectTag
    {
        flaMatrix matrix;
        int stepCount = 0;
    };

    FL_ImportPeg(CDopeSheetObj& scene, UT_String const& name, flaMovie const& movie,
                 std::vector<DopeSheetLevelId> const& levels, FL_FrameDepth const& depth);
    virtual ~FL_ImportPeg();

    void ImportFrame(std::vector<ObjectTag> const& tags, unsigned int index, FL_ValueCompactor& compactor,
                     VS_Matrix const& matrix);
    void ApplyMatrix(flaMatrix const& placement, int stepCount, unsigned int index, VS_Matrix const& matrix);
    bool UpdatePegs();
    bool ContainsMotion(int level) const;
    DopeSheetLevelId CreatePegLevels(int level);
    void GetCreatedLevels(std::vector<DopeSheetLevelId>& out) const;

    enum Channel
    {
        eX,
        eY,
        eZ,
        eScaleX,
        eScaleY,
        eRotation,
        eSkew,
        eChannelCount
    };
    // The channel's values of the drawing level at that position.
    ListValue const& GetChannel(Channel channel, std::size_t level) const
    {
        return m_channels[channel][level];
    }

private:
    CDopeSheetObj* m_scene;
    FL_FrameDepth const& m_depth;
    std::vector<DopeSheetLevelId> m_created;
    std::vector<DopeSheetLevelId> const& m_levels;
    UT_String m_name;
    unsigned int m_frames;
    std::vector<ListValue> m_channels[eChannelCount];
};

class FL_ImportColourTrans
{
public:
    struct ObjectTag
    {
        explicit ObjectTag(int step = 0) : stepCount(step) {}
        bool IsIdentity() const;
        double multipliers[4] = {1.0, 1.0, 1.0, 1.0};
        double offsets[4] = {0.0, 0.0, 0.0, 0.0};
        int stepCount;
    };

    struct ObjectTransform
    {
        void InitValues(int frames);
        void SetValues(ObjectTag const& tag, int index, int frames);
        bool HasValues() const { return !values[0].empty(); }
        DopeSheetLevelId level;
        // The four multipliers, then the four offsets, one value per frame.
        std::vector<double> values[8];
    };

    FL_ImportColourTrans(CDopeSheetObj& scene, UT_String const& name, flaMovie const& movie,
                         unsigned int objectCount, std::vector<DopeSheetLevelId> const& levels,
                         FL_FrameDepth const& depth);
    virtual ~FL_ImportColourTrans();

    void ImportFrame(std::vector<ObjectTag> const& tags, unsigned int index);
    void ApplyTransform(ObjectTag const& tag, int index);
    bool UpdateTransform();
    FX_Base* CreateLevel(ObjectTransform const& transform);
    void GetCreatedLevels(std::vector<DopeSheetLevelId>& out) const;
    std::vector<ObjectTransform> const& GetTransforms() const { return m_transforms; }

private:
    std::vector<DopeSheetLevelId> m_created;
    std::vector<ObjectTransform> m_transforms;
    CDopeSheetObj* m_scene;
    FL_FrameDepth const& m_depth;
    UT_String m_name;
    unsigned int m_objects;
    unsigned int m_frames;
};

void BuildCatmulCurve(C3DFunction* path, FL_ImportPeg::ListValue const& x, FL_ImportPeg::ListValue const& y,
                      FL_ImportPeg::ListValue const& z, CFunctionBox* velocity);
void BuildSpline(CFunctionBase* function, FL_ImportPeg::ListValue const& values);
void BuildFunction(CFunctionBase* function, std::vector<double> const& values);
