#include "DC_LevelCreationCommands.h"

#include "AS_CellIteratorObservable.h"
#include "AS_ClonableLevel.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObjFactory.h"
#include "AS_DopeSheetNotif.h"
#include "AS_EffectLevel.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_LevelArrangeCommands.h"
#include "DC_LevelCommands.h"
#include "DC_LevelCreation.h"
#include "DC_SceneLookup.h"
#include "FX_Effects.h"
#include "RM_CursorManagerInterface.h"
#include "UT_ComplexCommand.h"
#include "UT_MessageHandler.h"

#include <functional>
#include <memory>
#include <utility>

AS_DSLevelInfo::~AS_DSLevelInfo() = default;

namespace
{
int NodeOf(AS_CompositionOrder const& order, DopeSheetLevelId const& id)
{
    return order.GetIdxFromLevelId(id);
}

bool IsParamGroup(AS_CompositionOrder const& order, int node)
{
    return node >= 0 && dynamic_cast<AS_ParamGroupLevel*>(order.GetLevelPtr(static_cast<unsigned int>(node)));
}

// Makes the level a child of the reference level's parent of this moment.
void JoinReferenceParent(AS_SPCompositionOrder& order, DopeSheetLevelId const& reference,
                         DopeSheetLevelId const& level)
{
    int const parent = order.GetParentIdx(NodeOf(order, reference));
    order.ChangeParent(NodeOf(order, level), parent);
}

void NotifyCreated(DC_Command const& command, CDopeSheetObj& scene, std::vector<DopeSheetLevelId> const& ids,
                   std::vector<AS_CommonLevelId> const& commons)
{
    AS_DopeSheetNotifProxy* proxy =
        command.GetProject() ? command.GetProject()->GetDopeSheetNotifProxy() : nullptr;
    if (command.IsNotify() && proxy)
        proxy->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsCreated, scene, ids, commons);
}
} // namespace

// --- plain levels ---

DC_CreateLevelCommand::DC_CreateLevelCommand(CAnimationSetObj* project, bool notify, unsigned int count,
                                             UT_String const& baseName,
                                             AS_DopeSheetLevelType const& levelType, bool noteLevel,
                                             AS_COVisIdx const& position, int factoryOption,
                                             AS_DopeSheetId const& sceneId, bool placeBefore)
    : DC_Command(project, notify, sceneId), m_count(count), m_baseName(baseName), m_levelType(levelType),
      m_position(position), m_factoryOption(factoryOption), m_placeBefore(placeBefore), m_noteLevel(noteLevel)
{
}

UT_Command* DC_CreateLevelCommand::Execute()
{
    return Create(false, false);
}

UT_Command* DC_CreateLevelCommand::GetReverseCommand(std::vector<DopeSheetLevelId> const& created)
{
    if (!GetProject())
        return nullptr;
    return new DC_RemoveLevelCommand(GetProject(), IsNotify(), GetSceneId(), created, m_iterator);
}

UT_Command* DC_CreateLevelCommand::Create(bool reparent, bool newUnderReference)
{
    std::unique_ptr<GUT_WaitCursorInterface> const busy = DC_WaitCursor();
    CDopeSheetObj* scene = GetDopeSheet();
    if (!scene || !scene->GetSPCompositionOrder())
        return nullptr;
    m_iterator = static_cast<AS_CellIterator const&>(AS_GlobalCellIteratorObservable);
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    DopeSheetLevelId const reference = order.GetVisibleLevelId(m_position);

    std::vector<DopeSheetLevelId> created;
    std::vector<AS_CommonLevelId> commons;
    if (!DC_CreateLevel(scene, m_count, m_baseName, m_levelType, m_factoryOption, created, commons))
    {
        // The creation function may stop after making some levels: none of them may stay without an undo.
        DC_DiscardLevels(*scene, created);
        return nullptr;
    }
    std::unique_ptr<UT_Command> inverse(GetReverseCommand(created));
    if (m_levelType != AS_DopeSheetLevelType(AS_DopeSheetLevelType::eSound))
        Place(*scene, reference, created, reparent, newUnderReference);
    if (reparent && NodeOf(order, reference) >= 0)
        for (DopeSheetLevelId const& id : created)
        {
            if (newUnderReference)
                order.ChangeParent(NodeOf(order, id), NodeOf(order, reference));
            else
                order.ChangeParent(NodeOf(order, reference), NodeOf(order, id));
        }
    DC_SelectFirstFrameOf(created.front(), m_position.m_group);
    NotifyCreated(*this, *scene, created, commons);
    return inverse.release();
}

void DC_CreateLevelCommand::Place(CDopeSheetObj& scene, DopeSheetLevelId const& reference,
                                  std::vector<DopeSheetLevelId> const& created, bool& reparent,
                                  bool& newUnderReference) const
{
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    int const referenceNode = NodeOf(order, reference);
    if (referenceNode < 0)
        return;
    int const referenceParent = order.GetParentIdx(referenceNode);
    bool const inParamGroup = IsParamGroup(order, referenceParent);
    if (referenceParent != -1)
        for (DopeSheetLevelId const& id : created)
            JoinReferenceParent(order, reference, id);
    for (DopeSheetLevelId const& id : created)
    {
        AS_COVisIdx const column = order.GetVisIdxFromLevelId(m_position.m_group, id);
        if (column.m_index < 0)
            continue;
        order.SetNoteLevel(NodeOf(order, id), m_noteLevel);
        int const target = order.GetVisIdxFromLevelId(m_position.m_group, reference).m_index;
        if (inParamGroup)
        {
            // Inside a parameter group the new level goes after the reference, as its child.
            order.ReorderVisibleLevel(column, target, false);
            reparent = true;
            newUnderReference = true;
        }
        else
            order.ReorderVisibleLevel(column, target, m_placeBefore);
    }
}

// --- one level as parent or child of the reference ---

DC_CreateLevelReparentCommand::DC_CreateLevelReparentCommand(
    CAnimationSetObj* project, bool notify, UT_String const& baseName, AS_DopeSheetLevelType const& levelType,
    AS_COVisIdx const& position, int factoryOption, AS_CellIterator const& iterator,
    AS_DopeSheetId const& sceneId, bool newUnderReference)
    : DC_CreateLevelCommand(project, notify, 1, baseName, levelType, false, position, factoryOption, sceneId,
                            true),
      m_savedIterator(iterator), m_newUnderReference(newUnderReference)
{
}

UT_Command* DC_CreateLevelReparentCommand::Execute()
{
    return Create(true, m_newUnderReference);
}

UT_Command* DC_CreateLevelReparentCommand::GetReverseCommand(std::vector<DopeSheetLevelId> const& created)
{
    auto group = std::make_unique<UT_ComplexCommand>();
    group->AddCommand(DC_CreateLevelCommand::GetReverseCommand(created));
    // Runs first on undo (a group runs its commands from the last): the order of the moment the level was
    // added, before it was placed and parented, comes back; then the level goes.
    InitCellIterator(m_savedIterator);
    group->AddCommand(new DC_ReSwitchLevelCommand(GetProject(), IsNotify(), m_savedIterator, GetSceneId()));
    return group.release();
}

// --- effects and skeletons ---

namespace
{
struct GroupRecipe
{
    UT_String name;
    AS_ParamGroupLevel::GroupType type;
};

// What an effect or a skeleton creation makes once per repetition: the level and its groups.
struct LevelRecipe
{
    std::function<AS_DopeSheetLevelObj*(UT_String const&, DopeSheetLevelId const&)> build;
    std::vector<GroupRecipe> groups;
};

UT_Command* CreateWithGroups(DC_Command const& command, UT_String const& baseName,
                             AS_COVisIdx const& position, int count, LevelRecipe const& recipe)
{
    CDopeSheetObj* scene =
        command.GetProject() ? command.GetProject()->GetDopeSheet(command.GetSceneId()) : nullptr;
    if (!scene || !scene->GetSPCompositionOrder())
        return nullptr;
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    DopeSheetLevelId const reference = order.GetVisibleLevelId(position);
    int const referenceNode = NodeOf(order, reference);
    int const referenceParent = referenceNode >= 0 ? order.GetParentIdx(referenceNode) : -1;
    bool const inParamGroup = IsParamGroup(order, referenceParent);

    std::vector<DopeSheetLevelId> ids;
    std::vector<AS_CommonLevelId> commons;
    for (int k = 0; k < count; ++k)
    {
        UT_String const name = scene->UniqLevelName(baseName);
        AS_DopeSheetLevelObj* level = nullptr;
        if (!name.empty() && AS_IsUsableLevelName(name))
            level = recipe.build(name, scene->GetNextLevelId());
        if (!level)
        {
            // Nothing of the failed creation stays in the scene: the levels of earlier repetitions had no
            // undo.
            DC_DiscardLevels(*scene, ids);
            UT_ErrorMessage(DC_Label("Unable to create the level(s) using the given name.\n[E1174]"));
            return nullptr;
        }
        DopeSheetLevelId const id = level->GetLevelId();
        scene->AddLevel(level, false);
        if (referenceParent != -1)
            JoinReferenceParent(order, reference, id);
        AS_COVisIdx const column = order.GetVisIdxFromLevelId(position.m_group, id);
        if (column.m_index >= 0)
        {
            order.SetNoteLevel(NodeOf(order, id), false);
            int const target = order.GetVisIdxFromLevelId(position.m_group, reference).m_index;
            if (inParamGroup)
            {
                order.ReorderVisibleLevel(column, target, false);
                order.ChangeParent(NodeOf(order, id), NodeOf(order, reference));
            }
            else
                order.ReorderVisibleLevel(column, target, true);
        }
        ids.push_back(id);
        commons.push_back(level->GetCommonLevelId());
        for (GroupRecipe const& groupRecipe : recipe.groups)
        {
            AS_DopeSheetLevelObj* group =
                AS_ParamGroupLevel::BuildLevel(groupRecipe.name, scene->GetNextLevelId(), groupRecipe.type);
            scene->AddLevel(group, false);
            order.SetSceneVisible(NodeOf(order, group->GetLevelId()), true);
            order.ChangeParent(NodeOf(order, group->GetLevelId()), NodeOf(order, id));
            commons.push_back(group->GetCommonLevelId());
            ids.push_back(group->GetLevelId());
        }
    }
    NotifyCreated(command, *scene, ids, commons);
    if (!command.GetProject())
        return nullptr;
    return new DC_RemoveLevelCommand(command.GetProject(), command.IsNotify(), command.GetSceneId(), ids);
}
} // namespace

DC_CreateEffectCommand::DC_CreateEffectCommand(CAnimationSetObj* project, bool notify,
                                               UT_String const& baseName, int count, int effectKind,
                                               AS_COVisIdx const& position, AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_baseName(baseName), m_effectKind(effectKind),
      m_position(position), m_count(count)
{
}

UT_Command* DC_CreateEffectCommand::Execute()
{
    // A kind the factory does not know makes no effect: nothing is created then.
    std::unique_ptr<FX_Base> probe(FX_Factory::GetInstance().BuildEffect(m_effectKind));
    if (!probe)
        return nullptr;
    LevelRecipe recipe;
    for (UT_String const& parameter : probe->GetParamList())
        recipe.groups.push_back(GroupRecipe{parameter, AS_ParamGroupLevel::eEffectParameter});
    int const kind = m_effectKind;
    recipe.build = [kind](UT_String const& name, DopeSheetLevelId const& id)
    { return AS_EffectLevel::BuildLevel(name, id, FX_Factory::GetInstance().BuildEffect(kind)); };
    return CreateWithGroups(*this, m_baseName, m_position, m_count, recipe);
}

DC_CreateSkeletonCommand::DC_CreateSkeletonCommand(CAnimationSetObj* project, bool notify,
                                                   UT_String const& baseName, int count, int levelType,
                                                   AS_COVisIdx const& position, int factoryOption,
                                                   AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_baseName(baseName), m_levelType(levelType),
      m_position(position), m_count(count), m_factoryOption(factoryOption)
{
}

UT_Command* DC_CreateSkeletonCommand::Execute()
{
    LevelRecipe recipe;
    recipe.groups = {GroupRecipe{DC_Label("Bone Group"), AS_ParamGroupLevel::eBoneGroup},
                     GroupRecipe{DC_Label("Skin Group"), AS_ParamGroupLevel::eSkinGroup}};
    int const option = m_factoryOption;
    recipe.build = [option](UT_String const& name, DopeSheetLevelId const& id)
    {
        return AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
            AS_DopeSheetLevelType(AS_DopeSheetLevelType::eSkeleton), name, id, option);
    };
    return CreateWithGroups(*this, m_baseName, m_position, m_count, recipe);
}
