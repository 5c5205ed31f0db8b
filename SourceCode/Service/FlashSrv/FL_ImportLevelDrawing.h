#pragma once
// The drawing side of an SWF import: every shape and text the movie shows goes into the drawing bank of one
// new vector element named after the import, cloned until there is one level per object that can be on
// screen at once. Each frame's objects take those levels by their place in the stacking order, and the
// level's cell at that frame exposes the object's drawing; the same assignment carries the objects'
// placements to pegs and their colour transforms to effect levels.

#include "AS_LevelIds.h"
#include "FL_FlashImportCharacter.h"
#include "UT_String.h"
#include "VS_Matrix.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CDopeSheetObj;
class FL_FlashImportPalette;
class FL_ImportColourTrans;
class FL_ImportLevelDrawing;
class FL_ImportPeg;
class FL_ValueCompactor;
class GR_DrawingObj;
class flaFrame;
class flaMovie;

// Which objects of a frame count.
class FL_FrameDepthObjects
{
public:
    struct ObjectDepthTag
    {
        std::uint32_t characterId = 0;
        std::int32_t stepCount = 0;
    };
    virtual ~FL_FrameDepthObjects();
    virtual void ListObjects(std::vector<ObjectDepthTag>& out, flaFrame const& frame) const = 0;
    virtual unsigned int ObjectCount(flaFrame const& frame) const = 0;
};

// The objects of the drawing side: the leaf placements whose character the character filter accepts.
class FL_FrameDepthDrawing : public FL_FrameDepthObjects
{
public:
    explicit FL_FrameDepthDrawing(FL_ImportLevelDrawing const& owner) : m_owner(owner) {}
    void ListObjects(std::vector<ObjectDepthTag>& out, flaFrame const& frame) const override;
    unsigned int ObjectCount(flaFrame const& frame) const override;

private:
    FL_ImportLevelDrawing const& m_owner;
};

// Character ids of the tags in step-count order.
void BuildFrameDepth(std::vector<unsigned int>& out, flaFrame const& frame,
                     std::vector<FL_FrameDepthObjects::ObjectDepthTag>& tags);

// The levels the objects of the current frame are on.
class FL_FrameDepth
{
public:
    explicit FL_FrameDepth(std::vector<DopeSheetLevelId> const& levels) : m_levels(&levels) {}
    // The stacking order most frames with as many objects as levels agree on.
    void BuildMasterDepth(flaMovie const& movie, FL_FrameDepthObjects const* objects);
    void PrepareFrameDepth(flaFrame const& frame, FL_FrameDepthObjects const* objects);
    // The level of the object of that step count in the current frame; an invalid id when it has none.
    DopeSheetLevelId const& FindDepthLevel(unsigned int stepCount) const;
    // Its position in the levels list, -1 when it has none.
    int FindLevelIndex(unsigned int stepCount) const;
    std::vector<unsigned int> const& GetMasterDepth() const { return m_master; }

private:
    std::vector<unsigned int> m_master;
    std::map<unsigned int, int> m_assignment;
    std::vector<DopeSheetLevelId> const* m_levels;
    DopeSheetLevelId m_none{-1};
};

class FL_ImportLevelDrawing
{
public:
    FL_ImportLevelDrawing(CDopeSheetObj& scene, UT_String const& name, flaMovie const& movie,
                          FL_FlashImportPalette& palette, VS_Matrix const& matrix);
    FL_ImportLevelDrawing(FL_ImportLevelDrawing const&) = delete;
    FL_ImportLevelDrawing& operator=(FL_ImportLevelDrawing const&) = delete;
    ~FL_ImportLevelDrawing();

    void ImportFrame(flaFrame const& frame, unsigned int index, unsigned int count,
                     FL_ValueCompactor& compactor, VS_Matrix const& matrix, FL_GeometryToDrawing& drawings);
    void ImportDrawing(flaFrame const& frame, unsigned int index, FL_GeometryToDrawing& drawings);
    void ImportPeg(flaFrame const& frame, unsigned int index, FL_ValueCompactor& compactor,
                   VS_Matrix const& matrix);
    void ImportColourTransform(flaFrame const& frame, unsigned int index, unsigned int count,
                               FL_ValueCompactor& compactor);
    // Takes the drawing.
    DopeSheetDrawingId AddDrawing(unsigned int stepCount, GR_DrawingObj* drawing, unsigned int index);
    void RepeatDrawing(unsigned int stepCount, DopeSheetDrawingId const& id, unsigned int index);
    // False when a peg that was needed could not be made.
    bool UpdatePegs();
    // False when a colour effect that was needed could not be made.
    bool UpdateColourTransforms();
    void GetCreatedLevels(std::vector<DopeSheetLevelId>& out) const;
    unsigned int GetFrameDrawingCount(flaFrame const& frame) const;
    unsigned int GetMaxDrawings(flaMovie const& movie) const;
    void CreateMainLevel(UT_String const& name, unsigned int frames);
    void CreateClonedLevels(unsigned int count);

    FL_DrawingCharacterType const& GetCharacterFilter() const { return m_filter; }
    FL_FrameDepth const& GetFrameDepth() const { return m_depth; }
    std::vector<DopeSheetLevelId> const& GetLevels() const { return m_levels; }

private:
    CDopeSheetObj* m_scene;
    std::vector<DopeSheetLevelId> m_levels;
    FL_DrawingCharacterType m_filter;
    FL_FrameDepth m_depth;
    std::unique_ptr<FL_ImportPeg> m_pegs;
    std::unique_ptr<FL_ImportColourTrans> m_colours;
    flaMovie const& m_movie;
};
