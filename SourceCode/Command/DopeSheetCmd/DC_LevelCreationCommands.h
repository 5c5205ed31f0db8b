#pragma once
// Adding new levels to a scene at a place of its composition order: levels of any kind, one level made the
// parent (or the child) of the level at that place, effect levels with their parameter groups and skeleton
// levels with their bone and skin groups. Each is undone by removing what it created.

#include "AS_COVisIdx.h"
#include "AS_CellIterator.h"
#include "AS_DopeSheetLevelType.h"
#include "DC_Command.h"
#include "UT_String.h"

#include <vector>

class FX_Base;

// Extra construction data a level kind may need; the effect kind's is the effect.
class AS_DSLevelInfo
{
public:
    virtual ~AS_DSLevelInfo();
};

class AS_DSEffectLevelInfo : public AS_DSLevelInfo
{
public:
    explicit AS_DSEffectLevelInfo(FX_Base* effect) : m_effect(effect) {}
    FX_Base* GetEffect() const { return m_effect; }

private:
    FX_Base* m_effect; // not owned
};

class DC_CreateLevelCommand : public DC_Command
{
public:
    DC_CreateLevelCommand(CAnimationSetObj* project, bool notify, unsigned int count,
                          UT_String const& baseName, AS_DopeSheetLevelType const& levelType, bool noteLevel,
                          AS_COVisIdx const& position, int factoryOption, AS_DopeSheetId const& sceneId,
                          bool placeBefore);

    UT_Command* Execute() override;
    // The inverse of a creation of these levels; null without a project.
    virtual UT_Command* GetReverseCommand(std::vector<DopeSheetLevelId> const& created);

protected:
    UT_Command* Create(bool reparent, bool newUnderReference);
    AS_COVisIdx const& GetPosition() const { return m_position; }

private:
    void Place(CDopeSheetObj& scene, DopeSheetLevelId const& reference,
               std::vector<DopeSheetLevelId> const& created, bool& reparent, bool& newUnderReference) const;

    unsigned int m_count;
    UT_String m_baseName;
    AS_DopeSheetLevelType m_levelType;
    AS_COVisIdx m_position;
    int m_factoryOption;
    bool m_placeBefore;
    bool m_noteLevel;
    AS_CellIterator m_iterator;
};

// One level made the parent of the level at the position (or, with new-under-reference, its child); undo
// first gives the composition order back, then removes the level.
class DC_CreateLevelReparentCommand : public DC_CreateLevelCommand
{
public:
    DC_CreateLevelReparentCommand(CAnimationSetObj* project, bool notify, UT_String const& baseName,
                                  AS_DopeSheetLevelType const& levelType, AS_COVisIdx const& position,
                                  int factoryOption, AS_CellIterator const& iterator,
                                  AS_DopeSheetId const& sceneId, bool newUnderReference);

    UT_Command* Execute() override;
    UT_Command* GetReverseCommand(std::vector<DopeSheetLevelId> const& created) override;

private:
    AS_CellIterator m_savedIterator;
    bool m_newUnderReference;
};

// Effect levels of a kind (6 colour transform, 7 clipping effect, 8 drop shadow) with a group per parameter.
class DC_CreateEffectCommand : public DC_Command
{
public:
    DC_CreateEffectCommand(CAnimationSetObj* project, bool notify, UT_String const& baseName, int count,
                           int effectKind, AS_COVisIdx const& position, AS_DopeSheetId const& sceneId);

    UT_Command* Execute() override;

private:
    UT_String m_baseName;
    int m_effectKind;
    AS_COVisIdx m_position;
    int m_count;
};

// Skeleton levels, each with a "Bone Group" and a "Skin Group".
class DC_CreateSkeletonCommand : public DC_Command
{
public:
    DC_CreateSkeletonCommand(CAnimationSetObj* project, bool notify, UT_String const& baseName, int count,
                             int levelType, AS_COVisIdx const& position, int factoryOption,
                             AS_DopeSheetId const& sceneId);

    UT_Command* Execute() override;

private:
    UT_String m_baseName;
    int m_levelType;
    AS_COVisIdx m_position;
    int m_count;
    int m_factoryOption;
};
