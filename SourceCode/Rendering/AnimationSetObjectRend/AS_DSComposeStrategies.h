#pragma once
// The compose strategies of the level types. Each decides whether its level gets a render entry, computes
// the entry's matrices, colours, sort keys and deformation, extends the bounding cube and pushes the state
// the level's children inherit. Strategies are shared by every composition, nested ones included, so they
// only keep what belongs to the call in progress.

#include "AS_DopeSheetCompositor.h"
#include "AS_DopeSheetRenderData.h"
#include "VL_View.h"

class AS_CompositionOrder;
class AS_DopeSheetLevelObj;
class AS_EffectLevel;
class DopeSheetLevelId;

class AS_DSComposeLevelAbstract
{
public:
    virtual ~AS_DSComposeLevelAbstract();
    virtual void Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level,
                         AS_DopeSheetRenderData* data, unsigned long index, VL_ViewType::ViewType viewType,
                         int depth, DopeSheetLevelId const& editedLevel, int frame,
                         AS_DopeSheetCompositor::RenderState& state,
                         AS_DopeSheetRenderData::LevelInfo& entry) = 0;
    // Whether the compositor's ComposeDM inserts the entry.
    virtual bool ComposeDM(AS_DopeSheetLevelObj const* level, AS_DopeSheetRenderData* data,
                           AS_DopeSheetRenderData::LevelInfo& entry);

    AS_DopeSheetCompositor* m_compositor = nullptr;

protected:
    // Scene visible and considered, or the edited level.
    static bool IsShown(AS_CompositionOrder const* order, unsigned long index,
                        AS_DopeSheetLevelObj const* level, DopeSheetLevelId const& editedLevel);
    // The state's deformation when the entry lies below a deforming skeleton's groups, else null.
    static AS_DopeSheetRenderData::DeformationRecord*
    EntryDeformation(AS_DopeSheetCompositor::RenderState const& state);
    void Push(AS_DopeSheetCompositor::RenderState& state, int depth);
};

class AS_DSComposeElementLevel : public AS_DSComposeLevelAbstract
{
public:
    void Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                 unsigned long index, VL_ViewType::ViewType viewType, int depth,
                 DopeSheetLevelId const& editedLevel, int frame, AS_DopeSheetCompositor::RenderState& state,
                 AS_DopeSheetRenderData::LevelInfo& entry) override;
    bool ComposeDM(AS_DopeSheetLevelObj const* level, AS_DopeSheetRenderData* data,
                   AS_DopeSheetRenderData::LevelInfo& entry) override;

protected:
    virtual void ComposeMiddle(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level,
                               AS_DopeSheetRenderData* data, VL_ViewType::ViewType viewType,
                               DopeSheetLevelId const& editedLevel, int frame,
                               AS_DopeSheetCompositor::RenderState& state,
                               AS_DopeSheetRenderData::LevelInfo& entry) = 0;

    AS_DopeSheetCompositor::RenderState m_savedState;
};

class AS_DSComposeVectorLevel : public AS_DSComposeElementLevel
{
protected:
    void ComposeMiddle(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                       VL_ViewType::ViewType viewType, DopeSheetLevelId const& editedLevel, int frame,
                       AS_DopeSheetCompositor::RenderState& state,
                       AS_DopeSheetRenderData::LevelInfo& entry) override;
};

class AS_DSComposeBitmapLevel : public AS_DSComposeVectorLevel
{
};

class AS_DSComposeMediaLinkLevel : public AS_DSComposeElementLevel
{
public:
    bool ComposeDM(AS_DopeSheetLevelObj const* level, AS_DopeSheetRenderData* data,
                   AS_DopeSheetRenderData::LevelInfo& entry) override;

protected:
    void ComposeMiddle(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                       VL_ViewType::ViewType viewType, DopeSheetLevelId const& editedLevel, int frame,
                       AS_DopeSheetCompositor::RenderState& state,
                       AS_DopeSheetRenderData::LevelInfo& entry) override;
};

class AS_DSComposeSoundLevel : public AS_DSComposeLevelAbstract
{
public:
    void Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                 unsigned long index, VL_ViewType::ViewType viewType, int depth,
                 DopeSheetLevelId const& editedLevel, int frame, AS_DopeSheetCompositor::RenderState& state,
                 AS_DopeSheetRenderData::LevelInfo& entry) override;
    bool ComposeDM(AS_DopeSheetLevelObj const*, AS_DopeSheetRenderData*,
                   AS_DopeSheetRenderData::LevelInfo&) override
    {
        return true;
    }
};

class AS_DSComposeEffectLevel : public AS_DSComposeLevelAbstract
{
public:
    void Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                 unsigned long index, VL_ViewType::ViewType viewType, int depth,
                 DopeSheetLevelId const& editedLevel, int frame, AS_DopeSheetCompositor::RenderState& state,
                 AS_DopeSheetRenderData::LevelInfo& entry) override;

private:
    struct Call
    {
        AS_CompositionOrder* order;
        AS_EffectLevel* level;
        AS_DopeSheetRenderData* data;
        unsigned long index;
        int depth;
        int frame;
        DopeSheetLevelId const& editedLevel;
        bool effectDisabled;
    };
    void ComposeColorTransform(Call const& call, AS_DopeSheetCompositor::RenderState& state,
                               AS_DopeSheetRenderData::LevelInfo& entry);
    void ComposeClip(Call const& call, AS_DopeSheetCompositor::RenderState& state,
                     AS_DopeSheetRenderData::LevelInfo& entry);
    void ComposeDropShadow(Call const& call, AS_DopeSheetCompositor::RenderState& state,
                           AS_DopeSheetRenderData::LevelInfo& entry);
    void OpenGroup(Call const& call, AS_DopeSheetCompositor::RenderState& state,
                   AS_DopeSheetRenderData::LevelInfo& entry);
    void FindLeadAndInsert(Call const& call, bool clip, AS_DopeSheetCompositor::RenderState& state,
                           AS_DopeSheetRenderData::LevelInfo& entry);
};

class AS_DSComposePegLevel : public AS_DSComposeLevelAbstract
{
public:
    void Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                 unsigned long index, VL_ViewType::ViewType viewType, int depth,
                 DopeSheetLevelId const& editedLevel, int frame, AS_DopeSheetCompositor::RenderState& state,
                 AS_DopeSheetRenderData::LevelInfo& entry) override;
};

class AS_DSComposeCameraLevel : public AS_DSComposeLevelAbstract
{
public:
    void Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                 unsigned long index, VL_ViewType::ViewType viewType, int depth,
                 DopeSheetLevelId const& editedLevel, int frame, AS_DopeSheetCompositor::RenderState& state,
                 AS_DopeSheetRenderData::LevelInfo& entry) override;
};

class AS_DSComposeParamLevel : public AS_DSComposeLevelAbstract
{
public:
    void Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                 unsigned long index, VL_ViewType::ViewType viewType, int depth,
                 DopeSheetLevelId const& editedLevel, int frame, AS_DopeSheetCompositor::RenderState& state,
                 AS_DopeSheetRenderData::LevelInfo& entry) override;
};

class AS_DSComposePageLevel : public AS_DSComposeLevelAbstract
{
public:
    void Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                 unsigned long index, VL_ViewType::ViewType viewType, int depth,
                 DopeSheetLevelId const& editedLevel, int frame, AS_DopeSheetCompositor::RenderState& state,
                 AS_DopeSheetRenderData::LevelInfo& entry) override;
};

class AS_DSComposeSkeletonLevel : public AS_DSComposeLevelAbstract
{
public:
    void Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                 unsigned long index, VL_ViewType::ViewType viewType, int depth,
                 DopeSheetLevelId const& editedLevel, int frame, AS_DopeSheetCompositor::RenderState& state,
                 AS_DopeSheetRenderData::LevelInfo& entry) override;
};

class AS_DSComposeBoneLevel : public AS_DSComposeLevelAbstract
{
public:
    void Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                 unsigned long index, VL_ViewType::ViewType viewType, int depth,
                 DopeSheetLevelId const& editedLevel, int frame, AS_DopeSheetCompositor::RenderState& state,
                 AS_DopeSheetRenderData::LevelInfo& entry) override;

private:
    static bool HasMoreThanOneChildBone(AS_CompositionOrder* order, AS_DopeSheetLevelObj* bone,
                                        unsigned long index);
};
