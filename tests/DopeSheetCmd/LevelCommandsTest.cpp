// Removing levels and putting them back, cloning and duplicating them, creating levels of each kind at a
// place of the composition order, and arranging, naming, locking and marking them: each command against a
// real project, undone and redone through the project's undo manager.

#include "CommandTestProject.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_EffectLevel.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DB_MemFile.h"
#include "DC_LevelArrangeCommands.h"
#include "DC_LevelCommands.h"
#include "DC_LevelCreationCommands.h"
#include "DC_SceneLookup.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace level_commands_test
{
using namespace command_test_project;

std::vector<int> Ids(std::vector<AS_DopeSheetLevelObj*> const& levels)
{
    std::vector<int> ids;
    for (AS_DopeSheetLevelObj const* level : levels)
        ids.push_back(level->GetLevelId().GetId());
    return ids;
}

std::vector<DopeSheetLevelId> LevelIds(std::vector<AS_DopeSheetLevelObj*> const& levels)
{
    std::vector<DopeSheetLevelId> ids;
    for (AS_DopeSheetLevelObj const* level : levels)
        ids.push_back(level->GetLevelId());
    return ids;
}

bool IsThere(TestProject const& t, int id)
{
    return DC_FindLiveLevel(t.scene, DopeSheetLevelId(id)) != nullptr;
}

// A copy: later notices may move the recorded ones.
std::optional<Notice> Find(TestProject const& t, int kind)
{
    for (Notice const& notice : t.notices.m_notices)
        if (notice.kind == kind)
            return notice;
    return std::nullopt;
}

int Count(TestProject const& t, int kind)
{
    auto const& all = t.notices.m_notices;
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [kind](Notice const& n) { return n.kind == kind; }));
}

// --- removal and addition ---

TEST(LevelRemovalTest, ALevelAndItsCloneComeBackSharingOneBank)
{
    TestProject t;
    AS_VectorGraphicLevelObj* source = t.AddVector("A");
    t.Draw(*source, 0, 3);
    AS_DrawingLevelObj* clone = t.Clone(*source);
    t.AddVector("B");
    std::vector<unsigned char> const before = t.Bytes();
    std::vector<unsigned char> const orderBefore = OrderBytes(*t.scene);
    int const a = source->GetLevelId().GetId();
    int const c = clone->GetLevelId().GetId();

    DC_AddLevelCommand const snapshot(t.project.get(), false, t.scene->GetDopeSheetId(),
                                      {source->GetLevelId(), clone->GetLevelId()});
    // The first is written whole; the clone, whose brother is listed before it, as a pair.
    ASSERT_GE(snapshot.GetSnapshot().GetLength(), 2u);
    EXPECT_EQ(snapshot.GetSnapshot().GetBuffer()[0], 1);

    DC_RemoveLevelCommand remove(t.project.get(), true, t.scene->GetDopeSheetId(),
                                 {source->GetLevelId(), clone->GetLevelId()});
    ASSERT_TRUE(t.Undo().ExecuteCommand(&remove, UT_String("Delete Element")));
    EXPECT_FALSE(IsThere(t, a));
    EXPECT_FALSE(IsThere(t, c));
    std::optional<Notice> const removed = Find(t, AS_DopeSheetUpdateData::eLevelsRemoved);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->levelIds, (std::vector<int>{a, c}));
    EXPECT_EQ(removed->commonIds, (std::vector<int>{a})) << "the bank goes once";
    EXPECT_EQ(Count(t, AS_DopeSheetUpdateData::eLevelRemoved), 1);

    ASSERT_TRUE(t.Undo().Undo());
    auto* sourceBack = dynamic_cast<AS_DrawingLevelObj*>(DC_FindLiveLevel(t.scene, DopeSheetLevelId(a)));
    auto* cloneBack = dynamic_cast<AS_DrawingLevelObj*>(DC_FindLiveLevel(t.scene, DopeSheetLevelId(c)));
    ASSERT_NE(sourceBack, nullptr);
    ASSERT_NE(cloneBack, nullptr);
    EXPECT_EQ(sourceBack->GetCommon(), cloneBack->GetCommon());
    EXPECT_EQ(cloneBack->GetCellCount(), 3);
    EXPECT_EQ(OrderBytes(*t.scene), orderBefore);
    EXPECT_EQ(FirstDifference(t.Bytes(), before), "same");

    ASSERT_TRUE(t.Undo().Redo());
    EXPECT_FALSE(IsThere(t, a));
    EXPECT_FALSE(IsThere(t, c));
    ASSERT_TRUE(t.Undo().Undo());
    EXPECT_EQ(FirstDifference(t.Bytes(), before), "same");
}

TEST(LevelRemovalTest, ReportsABankOnlyWhenItsLastLevelGoes)
{
    struct Case
    {
        char const* what;
        std::vector<int> removed; // indexes into X, Y, Z (clones of one bank) and W (a bank of its own)
        bool bankOfX;
        bool bankOfW;
    };
    Case const cases[] = {
        {"two clones, a third stays", {1, 2}, false, false},
        {"the source alone", {0}, false, false},
        {"every clone", {0, 1, 2}, true, false},
        {"every clone, listed backwards", {2, 1, 0}, true, false},
        {"a bank of its own", {3}, false, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestProject t;
        AS_VectorGraphicLevelObj* x = t.AddVector("X");
        std::vector<AS_DopeSheetLevelObj*> levels{x, t.Clone(*x), t.Clone(*x), t.AddVector("W")};
        std::vector<DopeSheetLevelId> ids;
        for (int index : c.removed)
            ids.push_back(levels[static_cast<std::size_t>(index)]->GetLevelId());
        DC_RemoveLevelCommand remove(t.project.get(), true, t.scene->GetDopeSheetId(), ids);
        std::unique_ptr<UT_Command> inverse(remove.Execute());
        ASSERT_NE(inverse, nullptr);
        std::optional<Notice> const removed = Find(t, AS_DopeSheetUpdateData::eLevelsRemoved);
        ASSERT_TRUE(removed);
        std::vector<int> expected;
        if (c.bankOfX)
            expected.push_back(x->GetCommonLevelId().GetId());
        if (c.bankOfW)
            expected.push_back(levels[3]->GetCommonLevelId().GetId());
        EXPECT_EQ(removed->commonIds, expected);
    }
}

TEST(LevelRemovalTest, APairWhoseBrotherIsAnEarlierPairFindsIt)
{
    // X, Y and Z share a bank; X and Y go, Z stays: X is written as a pair pointing at Z and Y as a pair
    // pointing at X, which must be back before Y is linked.
    TestProject t;
    AS_VectorGraphicLevelObj* x = t.AddVector("X");
    t.Draw(*x, 0, 2);
    AS_DrawingLevelObj* y = t.Clone(*x);
    AS_DrawingLevelObj* z = t.Clone(*x);
    std::vector<unsigned char> const before = t.Bytes();
    int const xId = x->GetLevelId().GetId();
    int const yId = y->GetLevelId().GetId();

    DC_RemoveLevelCommand remove(t.project.get(), false, t.scene->GetDopeSheetId(),
                                 {x->GetLevelId(), y->GetLevelId()});
    ASSERT_TRUE(t.Undo().ExecuteCommand(&remove, UT_String("Delete Element")));
    ASSERT_TRUE(t.Undo().Undo());
    auto* xBack = dynamic_cast<AS_DrawingLevelObj*>(DC_FindLiveLevel(t.scene, DopeSheetLevelId(xId)));
    auto* yBack = dynamic_cast<AS_DrawingLevelObj*>(DC_FindLiveLevel(t.scene, DopeSheetLevelId(yId)));
    ASSERT_NE(xBack, nullptr);
    ASSERT_NE(yBack, nullptr) << "the second pair was linked before its brother was back";
    EXPECT_EQ(xBack->GetCommon(), z->GetCommon());
    EXPECT_EQ(yBack->GetCommon(), z->GetCommon());
    EXPECT_EQ(FirstDifference(t.Bytes(), before), "same");
}

TEST(LevelRemovalTest, UndoGivesBackParentsNoteMarksAndTheCurrentCell)
{
    TestProject t;
    AS_DopeSheetLevelObj* peg = t.AddOfType(AS_DopeSheetLevelType::ePeg, "P");
    AS_VectorGraphicLevelObj* child = t.AddVector("C");
    AS_VectorGraphicLevelObj* other = t.AddVector("O");
    AS_SPCompositionOrder& order = *t.scene->GetSPCompositionOrder();
    order.ChangeParent(order.GetIdxFromLevelId(child->GetLevelId()),
                       order.GetIdxFromLevelId(peg->GetLevelId()));
    order.SetNoteLevel(order.GetIdxFromLevelId(other->GetLevelId()), true);
    std::vector<unsigned char> const orderBefore = OrderBytes(*t.scene);
    t.Select(*other, 4);

    // The levels come back as new objects: only their ids stay.
    int const otherId = other->GetLevelId().GetId();
    int const pegId = peg->GetLevelId().GetId();
    DC_RemoveLevelCommand remove(t.project.get(), true, t.scene->GetDopeSheetId(),
                                 {other->GetLevelId(), peg->GetLevelId()});
    ASSERT_TRUE(t.Undo().ExecuteCommand(&remove, UT_String("Delete Element")));
    ASSERT_TRUE(t.Undo().Undo());
    EXPECT_EQ(OrderBytes(*t.scene), orderBefore);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentFrame(), 0);
    AS_DopeSheetLevelObj* current = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetLevelId().GetId(), otherId) << "frame 0 of the first restored level";
    EXPECT_EQ(Find(t, AS_DopeSheetUpdateData::eLevelsAdded)->levelIds, (std::vector<int>{otherId, pegId}));
}

TEST(LevelRemovalTest, AGivenSelectionComesBackEvenWithoutNotifying)
{
    TestProject t;
    AS_VectorGraphicLevelObj* a = t.AddVector("A");
    AS_VectorGraphicLevelObj* b = t.AddVector("B");
    t.Select(*b, 7);
    AS_CellIterator const selection = t.Cell();
    t.Select(*a, 2);
    DC_RemoveLevelCommand remove(t.project.get(), false, t.scene->GetDopeSheetId(), {a->GetLevelId()},
                                 selection);
    std::unique_ptr<UT_Command> inverse(remove.Execute());
    ASSERT_NE(inverse, nullptr);
    EXPECT_TRUE(t.notices.m_notices.empty());
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetTopFrame(), 7);
}

// --- clone and duplicate ---

TEST(CloneLevelTest, ACloneSharesTheBankAndADuplicateCopiesIt)
{
    struct Case
    {
        bool duplicate;
        char const* name;
        std::size_t commons;
        bool sameBank;
    };
    for (Case const c : {Case{false, "A", 0, true}, Case{true, "A 2", 1, false}})
    {
        SCOPED_TRACE(c.duplicate ? "duplicate" : "clone");
        TestProject t;
        AS_VectorGraphicLevelObj* a = t.AddVector("A");
        t.Draw(*a, 0, 4);
        std::size_t const levels = t.scene->GetLevelList().size();
        std::unique_ptr<UT_Command> command;
        if (c.duplicate)
            command = std::make_unique<DC_DuplicateLevelCommand>(t.project.get(), true, t.Cell(),
                                                                 t.scene->GetDopeSheetId(), a->GetLevelId());
        else
            command = std::make_unique<DC_CloneLevelCommand>(t.project.get(), true, t.Cell(),
                                                             t.scene->GetDopeSheetId(), a->GetLevelId());
        ASSERT_TRUE(t.Undo().ExecuteCommand(command.get(), UT_String("Copy")));
        ASSERT_EQ(t.scene->GetLevelList().size(), levels + 1);
        auto* copy = dynamic_cast<AS_DrawingLevelObj*>(t.scene->GetLevelList().back().GetLevel());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetLevelName(), UT_String(c.name));
        EXPECT_EQ(copy->GetCommon() == a->GetCommon(), c.sameBank);
        EXPECT_EQ(copy->GetCellCount(), 4);
        std::optional<Notice> const added = Find(t, AS_DopeSheetUpdateData::eLevelsAdded);
        ASSERT_TRUE(added);
        EXPECT_EQ(added->commonIds.size(), c.commons);
        ASSERT_TRUE(t.Undo().Undo());
        EXPECT_FALSE(IsThere(t, copy->GetLevelId().GetId()));
    }
}

TEST(CloneLevelTest, AMissingSourceGivesNothing)
{
    TestProject t;
    DC_CloneLevelCommand clone(t.project.get(), true, t.Cell(), t.scene->GetDopeSheetId(),
                               DopeSheetLevelId(9999));
    EXPECT_EQ(clone.Execute(), nullptr);
}

// --- creation ---

TEST(CreateLevelTest, PlacedBeforeTheReferenceInCreationOrderWithTheirNoteMarks)
{
    TestProject t;
    AS_VectorGraphicLevelObj* reference = t.AddVector("R");
    t.AddVector("S");
    std::vector<unsigned char> const before = t.Bytes();
    AS_SPCompositionOrder& order = *t.scene->GetSPCompositionOrder();
    AS_COVisIdx const position = order.GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, reference->GetLevelId());

    DC_CreateLevelCommand create(t.project.get(), true, 3, UT_String("V"),
                                 AS_DopeSheetLevelType(AS_DopeSheetLevelType::eVectorDrawing), true, position,
                                 1, t.scene->GetDopeSheetId(), true);
    ASSERT_TRUE(t.Undo().ExecuteCommand(&create, UT_String("Add an Element")));
    std::optional<Notice> const created = Find(t, AS_DopeSheetUpdateData::eLevelsCreated);
    ASSERT_TRUE(created);
    ASSERT_EQ(created->levelIds.size(), 3u);
    std::vector<int> names;
    std::vector<int> expected = created->levelIds;
    expected.push_back(reference->GetLevelId().GetId());
    std::vector<int> ids = OrderIds(*t.scene);
    auto const at = std::find(ids.begin(), ids.end(), expected.front());
    ASSERT_NE(at, ids.end());
    EXPECT_EQ(std::vector<int>(at, at + 4), expected);
    char const* const expectedNames[] = {"V", "V 2", "V 3"};
    for (std::size_t i = 0; i < 3; ++i)
    {
        DopeSheetLevelId const id(created->levelIds[i]);
        EXPECT_EQ(t.scene->GetLevelPtr(id)->GetLevelName(), UT_String(expectedNames[i]));
        EXPECT_TRUE(order.IsNoteLevel(order.GetIdxFromLevelId(id)));
    }
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()->GetLevelId().GetId(),
              created->levelIds[0]);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentFrame(), 0);

    ASSERT_TRUE(t.Undo().Undo());
    for (int id : created->levelIds)
        EXPECT_FALSE(IsThere(t, id));
    EXPECT_EQ(OrderIds(*t.scene).size(), 2u);
}

TEST(CreateLevelTest, ASoundLevelStaysWhereTheSceneAddsIt)
{
    TestProject t;
    t.AddVector("A");
    AS_VectorGraphicLevelObj* reference = t.AddVector("R");
    AS_SPCompositionOrder& order = *t.scene->GetSPCompositionOrder();
    int const referenceNode = order.GetIdxFromLevelId(reference->GetLevelId());
    DC_CreateLevelCommand create(
        t.project.get(), false, 1, UT_String("Sound"), AS_DopeSheetLevelType(AS_DopeSheetLevelType::eSound),
        true, AS_COVisIdx(AS_COVisIdx::eAllGroup, referenceNode), 0, t.scene->GetDopeSheetId(), false);
    std::unique_ptr<UT_Command> inverse(create.Execute());
    ASSERT_NE(inverse, nullptr);
    DopeSheetLevelId const sound = order.GetLevelId(0);
    EXPECT_EQ(t.scene->GetLevelPtr(sound)->GetLevelType(),
              AS_DopeSheetLevelType(AS_DopeSheetLevelType::eSound));
    EXPECT_FALSE(order.IsNoteLevel(0));
    EXPECT_EQ(order.GetParentIdx(0), -1);
}

TEST(CreateLevelTest, InsideAParameterGroupTheNewLevelBecomesTheReferencesChild)
{
    TestProject t;
    DC_CreateEffectCommand effect(t.project.get(), false, UT_String("Clip"), 1, 7,
                                  AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), t.scene->GetDopeSheetId());
    std::unique_ptr<UT_Command> effectInverse(effect.Execute());
    ASSERT_NE(effectInverse, nullptr);
    AS_SPCompositionOrder& order = *t.scene->GetSPCompositionOrder();
    AS_DopeSheetLevelObj* mask = nullptr;
    for (auto const& element : t.scene->GetLevelList())
        if (dynamic_cast<AS_ParamGroupLevel*>(element.GetLevel()))
            mask = element.GetLevel();
    ASSERT_NE(mask, nullptr);
    AS_VectorGraphicLevelObj* reference = t.AddVector("R");
    order.ChangeParent(order.GetIdxFromLevelId(reference->GetLevelId()),
                       order.GetIdxFromLevelId(mask->GetLevelId()));

    AS_COVisIdx const position = order.GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, reference->GetLevelId());
    DC_CreateLevelCommand create(t.project.get(), false, 1, UT_String("V"),
                                 AS_DopeSheetLevelType(AS_DopeSheetLevelType::eVectorDrawing), false,
                                 position, 1, t.scene->GetDopeSheetId(), true);
    std::unique_ptr<UT_Command> inverse(create.Execute());
    ASSERT_NE(inverse, nullptr);
    DopeSheetLevelId const created = t.scene->GetLevelList().back().GetLevel()->GetLevelId();
    EXPECT_EQ(order.GetParentIdx(order.GetIdxFromLevelId(created)),
              order.GetIdxFromLevelId(reference->GetLevelId()));
    EXPECT_GT(order.GetIdxFromLevelId(created), order.GetIdxFromLevelId(reference->GetLevelId()));
}

TEST(CreateLevelTest, APegMadeTheReferencesParentIsUndoneWithTheOrder)
{
    TestProject t;
    t.AddVector("A");
    AS_VectorGraphicLevelObj* reference = t.AddVector("R");
    std::vector<unsigned char> const orderBefore = OrderBytes(*t.scene);
    AS_SPCompositionOrder& order = *t.scene->GetSPCompositionOrder();
    AS_COVisIdx const position = order.GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, reference->GetLevelId());
    DC_CreateLevelReparentCommand create(t.project.get(), true, UT_String("Peg"),
                                         AS_DopeSheetLevelType(AS_DopeSheetLevelType::ePeg), position, 0,
                                         t.Cell(), t.scene->GetDopeSheetId(), false);
    ASSERT_TRUE(t.Undo().ExecuteCommand(&create, UT_String("Add Peg")));
    std::optional<Notice> const created = Find(t, AS_DopeSheetUpdateData::eLevelsCreated);
    ASSERT_TRUE(created);
    DopeSheetLevelId const peg(created->levelIds.front());
    EXPECT_EQ(order.GetParentIdx(order.GetIdxFromLevelId(reference->GetLevelId())),
              order.GetIdxFromLevelId(peg));
    ASSERT_TRUE(t.Undo().Undo());
    EXPECT_FALSE(IsThere(t, peg.GetId()));
    EXPECT_EQ(OrderBytes(*t.scene), orderBefore);
    ASSERT_TRUE(t.Undo().Redo());
    EXPECT_TRUE(IsThere(t, peg.GetId()));
    EXPECT_EQ(order.GetParentIdx(order.GetIdxFromLevelId(reference->GetLevelId())),
              order.GetIdxFromLevelId(peg));
}

TEST(CreateLevelTest, EffectsAndSkeletonsBringTheirGroups)
{
    struct Case
    {
        char const* what;
        bool skeleton;
        int kind;
        std::vector<char const*> groups;
    };
    Case const cases[] = {
        {"clipping effect", false, 7, {"Mask"}},
        {"colour transform", false, 6, {}},
        {"drop shadow", false, 8, {}},
        {"skeleton", true, 10, {"Bone Group", "Skin Group"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestProject t;
        std::vector<unsigned char> const before = t.Bytes();
        std::unique_ptr<UT_Command> command;
        if (c.skeleton)
            command = std::make_unique<DC_CreateSkeletonCommand>(
                t.project.get(), true, UT_String("S"), 1, c.kind, AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), 10,
                t.scene->GetDopeSheetId());
        else
            command = std::make_unique<DC_CreateEffectCommand>(
                t.project.get(), true, UT_String("E"), 1, c.kind, AS_COVisIdx(AS_COVisIdx::eAllGroup, -1),
                t.scene->GetDopeSheetId());
        ASSERT_TRUE(t.Undo().ExecuteCommand(command.get(), UT_String("Add an Element")));
        std::optional<Notice> const created = Find(t, AS_DopeSheetUpdateData::eLevelsCreated);
        ASSERT_TRUE(created);
        ASSERT_EQ(created->levelIds.size(), 1 + c.groups.size());
        AS_SPCompositionOrder& order = *t.scene->GetSPCompositionOrder();
        DopeSheetLevelId const main(created->levelIds.front());
        for (std::size_t i = 0; i < c.groups.size(); ++i)
        {
            DopeSheetLevelId const group(created->levelIds[i + 1]);
            EXPECT_EQ(t.scene->GetLevelPtr(group)->GetLevelName(), UT_String(c.groups[i]));
            EXPECT_EQ(order.GetParentIdx(order.GetIdxFromLevelId(group)), order.GetIdxFromLevelId(main));
            EXPECT_TRUE(order.IsSceneVisible(order.GetIdxFromLevelId(group)));
        }
        ASSERT_TRUE(t.Undo().Undo());
        for (int id : created->levelIds)
            EXPECT_FALSE(IsThere(t, id));
    }
}

TEST(CreateLevelTest, ANameThatCannotNameALevelLeavesNothing)
{
    TestProject t;
    std::size_t const levels = t.scene->GetLevelList().size();
    DC_CreateEffectCommand effect(t.project.get(), true, UT_String("a/b"), 2, 7,
                                  AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), t.scene->GetDopeSheetId());
    EXPECT_EQ(effect.Execute(), nullptr);
    EXPECT_EQ(t.scene->GetLevelList().size(), levels);
    ASSERT_FALSE(t.m_recorder.m_messages.empty());
    EXPECT_EQ(t.m_recorder.m_messages.back(),
              UT_String("Unable to create the level(s) using the given name.\n[E1174]"));
}

TEST(CreateLevelTest, AMissingSceneOrKindCreatesNothing)
{
    TestProject t;
    DC_CreateEffectCommand noScene(t.project.get(), true, UT_String("E"), 1, 7,
                                   AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), AS_DopeSheetId(77));
    EXPECT_EQ(noScene.Execute(), nullptr);
    DC_CreateEffectCommand noKind(t.project.get(), true, UT_String("E"), 1, 3,
                                  AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), t.scene->GetDopeSheetId());
    EXPECT_EQ(noKind.Execute(), nullptr);
    DC_CreateLevelCommand noType(t.project.get(), true, 1, UT_String("X"), AS_DopeSheetLevelType(6), false,
                                 AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), 0, t.scene->GetDopeSheetId(), true);
    EXPECT_EQ(noType.Execute(), nullptr);
    EXPECT_TRUE(t.scene->GetLevelList().empty());
}

// --- arrangement ---

TEST(SwitchLevelTest, MovingDownPlacesAfterTheTargetAndUndoGivesTheOrderBack)
{
    struct Case
    {
        int levels;
        int from;
        int to;
        std::vector<int> order; // positions in the original order
    };
    Case const cases[] = {
        {1, 2, 5, {0, 1, 3, 4, 5, 2, 6}},
        {2, 2, 5, {0, 1, 4, 5, 3, 2, 6}},
        {1, 5, 1, {0, 5, 1, 2, 3, 4, 6}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.levels << " from " << c.from << " to " << c.to);
        TestProject t;
        for (char const* name : {"L0", "L1", "L2", "L3", "L4", "L5", "L6"})
            t.AddVector(name);
        std::vector<int> const original = OrderIds(*t.scene);
        std::vector<DopeSheetLevelId> moved(static_cast<std::size_t>(c.levels));
        DC_SwitchLevelCommand command(t.project.get(), true, t.Cell(), moved, c.from, c.to, nullptr,
                                      t.scene->GetDopeSheetId());
        ASSERT_TRUE(t.Undo().ExecuteCommand(&command, UT_String("Reorder Element")));
        std::vector<int> expected;
        for (int position : c.order)
            expected.push_back(original[static_cast<std::size_t>(position)]);
        EXPECT_EQ(OrderIds(*t.scene), expected);
        EXPECT_EQ(Count(t, AS_DopeSheetUpdateData::eCompositionOrder), 1);
        ASSERT_TRUE(t.Undo().Undo());
        EXPECT_EQ(OrderIds(*t.scene), original);
        ASSERT_TRUE(t.Undo().Redo());
        EXPECT_EQ(OrderIds(*t.scene), expected);
    }
}

TEST(ShowLevelTest, HidingAllButOneMakesItCurrentAndAlwaysNotifies)
{
    TestProject t;
    AS_VectorGraphicLevelObj* a = t.AddVector("A");
    AS_VectorGraphicLevelObj* b = t.AddVector("B");
    t.Select(*a, 3);
    DC_ShowLevelCommand hide(t.project.get(), false, {a->GetLevelId()}, false, t.Cell(),
                             t.scene->GetDopeSheetId());
    ASSERT_TRUE(t.Undo().ExecuteCommand(&hide, UT_String("Hide")));
    AS_SPCompositionOrder& order = *t.scene->GetSPCompositionOrder();
    EXPECT_FALSE(order.IsLevelVisible(order.GetIdxFromLevelId(a->GetLevelId())));
    EXPECT_EQ(Count(t, AS_DopeSheetUpdateData::eCompositionOrder), 1) << "whatever the notify flag";
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), b);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentFrame(), 0);
    ASSERT_TRUE(t.Undo().Undo());
    EXPECT_TRUE(order.IsLevelVisible(order.GetIdxFromLevelId(a->GetLevelId())));
}

TEST(RenameLevelTest, UndoGivesBackTheNameOfTheMomentAndBadNamesAreRefused)
{
    TestProject t;
    AS_VectorGraphicLevelObj* a = t.AddVector("A");
    a->SetLevelName(UT_String("Before"));
    DC_RenameLevelCommand rename(t.project.get(), true, a->GetLevelId(), UT_String("After"),
                                 t.scene->GetDopeSheetId());
    ASSERT_TRUE(t.Undo().ExecuteCommand(&rename, UT_String("Rename")));
    EXPECT_EQ(a->GetLevelName(), UT_String("After"));
    EXPECT_EQ(Count(t, AS_DopeSheetUpdateData::eLevelName), 1);
    ASSERT_TRUE(t.Undo().Undo());
    EXPECT_EQ(a->GetLevelName(), UT_String("Before"));

    DC_RenameLevelCommand bad(t.project.get(), true, a->GetLevelId(), UT_String("../x"),
                              t.scene->GetDopeSheetId());
    EXPECT_EQ(bad.Execute(), nullptr);
    EXPECT_EQ(a->GetLevelName(), UT_String("Before"));
}

TEST(LayerMarksTest, EachLevelGetsBackItsOwnStateAndOneNoticeNamesTheFirst)
{
    for (bool lock : {true, false})
    {
        SCOPED_TRACE(lock ? "lock" : "note");
        TestProject t;
        t.AddVector("A");
        t.AddVector("B");
        t.AddVector("C");
        AS_SPCompositionOrder& order = *t.scene->GetSPCompositionOrder();
        auto state = [&](int node)
        {
            return lock ? order.GetLevelPtr(static_cast<unsigned int>(node))->IsScenePlanningLocked()
                        : order.IsNoteLevel(node);
        };
        auto set = [&](int node, bool value)
        {
            if (lock)
                order.GetLevelPtr(static_cast<unsigned int>(node))->SetScenePlanningLock(value);
            else
                order.SetNoteLevel(node, value);
        };
        set(0, true);
        DC_LevelStateMap const map{{0, true}, {2, true}, {9, true}};
        std::unique_ptr<UT_Command> command;
        if (lock)
            command = std::make_unique<DC_LockLayerCommand>(
                t.project.get(), true, &AS_GlobalCellIteratorObservable, map, t.scene->GetDopeSheetId());
        else
            command = std::make_unique<DC_SetLayerAsNoteCommand>(
                t.project.get(), true, &AS_GlobalCellIteratorObservable, map, t.scene->GetDopeSheetId());
        ASSERT_TRUE(t.Undo().ExecuteCommand(command.get(), UT_String("Lock")));
        EXPECT_TRUE(state(0));
        EXPECT_FALSE(state(1));
        EXPECT_TRUE(state(2));
        int const kind =
            lock ? AS_DopeSheetUpdateData::eLevelLock : AS_DopeSheetUpdateData::eLevelNoteOrVisibility;
        ASSERT_EQ(Count(t, kind), 1);
        EXPECT_EQ(Find(t, kind)->level, order.GetLevelPtr(0));
        ASSERT_TRUE(t.Undo().Undo());
        EXPECT_TRUE(state(0)) << "it was so before";
        EXPECT_FALSE(state(2));
    }
}

} // namespace level_commands_test
