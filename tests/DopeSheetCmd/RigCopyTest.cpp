// Rigs copied whole: a skeleton with its bone and skin groups, a parent peg holding a drawing and a
// skeleton, and a clipping effect with its mask, each taken from a scene as the timeline and the sheet drag
// and copy it, through the payload bytes and their strict reader or through a template file of the library,
// and dropped as new levels into another scene; the same rows must arrive in the same groups and order, with
// their keys, also after the project is stored and read again.
#include "AS_BoneLevelObj.h"
#include "AS_CommonBoneLevel.h"
#include "AS_CommonPegLevel.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "CSpline.h"
#include "CommandTestProject.h"
#include "DB_MemFile.h"
#include "DC_LevelCreationCommands.h"
#include "DD_CellItrDragAdapter.h"
#include "DD_DragObject.h"
#include "DD_DragUtilCmd.h"
#include "DD_DropMode.h"
#include "PL_FileSpec.h"
#include "SP_LevelUtils.h"
#include "TB_NodeRegistry.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_Command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace rig_copy_test
{
namespace
{
using command_test_project::TestProject;

double const kPi = 3.141592653589793;

AS_COVisIdx All(int index)
{
    return AS_COVisIdx(AS_COVisIdx::eAllGroup, index);
}

// Every row of the scene in composition order: its depth as indentation, name, level type, the group type
// of a parameter group and the parent's name; the values at frame 12 of the channels that bend the rig (a
// bone's and a peg's rotation) and the cells of the drawings.
std::vector<std::string> Rows(CDopeSheetObj& scene)
{
    std::vector<std::string> rows;
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    for (int i = 0; i < order.GetSize(); ++i)
    {
        AS_DopeSheetLevelObj* level = order.GetLevelPtr(static_cast<unsigned int>(i));
        if (!level)
            continue;
        std::ostringstream row;
        row << std::string(static_cast<std::size_t>(2 * (order.GetLevelDepth(i) - 1)), ' ')
            << level->GetLevelName().utf8() << " [" << level->GetLevelType().GetType() << "]";
        if (auto const* group = dynamic_cast<AS_ParamGroupLevel const*>(level))
            row << " group " << group->GetGroupType();
        int const parent = order.GetParentIdx(i);
        if (AS_DopeSheetLevelObj const* up =
                parent >= 0 ? order.GetLevelPtr(static_cast<unsigned>(parent)) : nullptr)
            row << " under " << up->GetLevelName().utf8();
        if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(level))
        {
            if (CFunctionBase* turn = bone->GetRotationAngle())
                row << " turns " << turn->ValueAt(12);
            // Where the bone points at frame 12 once its parent bones have turned it: a bone out of its
            // place under its parent points elsewhere, and so does the skin it bends.
            GR_Deform::Bone rest;
            GR_Deform::Bone posed;
            SP_Utils::getBonePosition(&order, bone, rest, posed, 12);
            row << " points " << std::lround(std::atan2(posed.m_vector.y, posed.m_vector.x) * 180.0 / kPi);
        }
        if (level->GetLevelType() == AS_DopeSheetLevelType::ePeg)
            if (auto* peg = dynamic_cast<AS_PegLevelObj*>(level))
                if (CFunctionBase* turn = peg->GetCommonPegLevel()->GetPegRotationAngle())
                    row << " turns " << turn->ValueAt(12);
        if (auto const* drawing = dynamic_cast<AS_DrawingLevelObj const*>(level))
            row << " cells " << drawing->GetCellCount();
        if (!order.IsSceneVisible(i))
            row << " hidden";
        rows.push_back(row.str());
    }
    return rows;
}

std::string Text(std::vector<std::string> const& rows)
{
    std::string text;
    for (std::string const& row : rows)
        text += row + "\n";
    return text;
}

// A rotation that bends by that many degrees at frame 12.
CSpline* Bend(double degrees)
{
    auto* turn = new CSpline();
    turn->AddPoint(true, false, 0, 0, false);
    turn->AddPoint(true, false, 12, degrees, false);
    turn->Resequence();
    return turn;
}

class RigCopyTest : public ::testing::Test
{
protected:
    void SetUp() override { m_source = m_t.scene; }

    AS_SPCompositionOrder& Order(CDopeSheetObj& scene) { return *scene.GetSPCompositionOrder(); }

    int Index(CDopeSheetObj& scene, AS_DopeSheetLevelObj const& level)
    {
        return Order(scene).GetIdxFromLevelId(level.GetLevelId());
    }

    void Nest(AS_DopeSheetLevelObj const& child, AS_DopeSheetLevelObj const& parent)
    {
        Order(*m_source).ChangeParent(Index(*m_source, child), Index(*m_source, parent));
    }

    // The first child of the level with that name.
    AS_DopeSheetLevelObj* Child(AS_DopeSheetLevelObj const& parent, char const* name)
    {
        AS_SPCompositionOrder& order = Order(*m_source);
        int const at = Index(*m_source, parent);
        for (int i = at + 1; i < order.GetSize() && order.GetLevelDepth(i) > order.GetLevelDepth(at); ++i)
            if (order.GetParentIdx(i) == at &&
                order.GetLevelPtr(static_cast<unsigned int>(i))->GetLevelName() == UT_String(name))
                return order.GetLevelPtr(static_cast<unsigned int>(i));
        return nullptr;
    }

    AS_DopeSheetLevelObj* Newest()
    {
        AS_DopeSheetLevelObj* newest = nullptr;
        for (CDopeSheetObj::LevelListElem const& elem : m_source->GetLevelList())
            if (elem.GetLevel() && !elem.IsDeleted() &&
                (!newest || elem.GetLevel()->GetLevelId().GetId() > newest->GetLevelId().GetId()))
                newest = elem.GetLevel();
        return newest;
    }

    // A skeleton made as the element command makes one, with two bones in its bone group (the second under
    // the first, bent at frame 12) and a drawing of 24 frames in its skin group.
    AS_DopeSheetLevelObj* AddSkeleton(char const* name, char const* skin)
    {
        DC_CreateSkeletonCommand command(m_t.project.get(), false, UT_String(name), 1, 10, All(-1), 24,
                                         m_source->GetDopeSheetId());
        std::unique_ptr<UT_Command> inverse(command.Execute());
        EXPECT_TRUE(inverse);
        AS_DopeSheetLevelObj* skeleton = nullptr;
        for (CDopeSheetObj::LevelListElem const& elem : m_source->GetLevelList())
            if (elem.GetLevel() && !elem.IsDeleted() &&
                elem.GetLevel()->GetLevelType() == AS_DopeSheetLevelType::eSkeleton &&
                (!skeleton || elem.GetLevel()->GetLevelId().GetId() > skeleton->GetLevelId().GetId()))
                skeleton = elem.GetLevel();
        if (!skeleton)
            return nullptr;
        AS_DopeSheetLevelObj* bones = Child(*skeleton, "Bone Group");
        AS_DopeSheetLevelObj* skins = Child(*skeleton, "Skin Group");
        EXPECT_TRUE(bones && skins);
        if (!bones || !skins)
            return nullptr;
        AS_BoneLevelObj* upper =
            AS_BoneLevelObj::BuildBone(UT_String("Upper"), m_source->GetNextLevelId(), 24);
        m_source->AddLevel(upper, false);
        Nest(*upper, *bones);
        AS_BoneLevelObj* lower =
            AS_BoneLevelObj::BuildBone(UT_String("Lower"), m_source->GetNextLevelId(), 24);
        m_source->AddLevel(lower, false);
        Nest(*lower, *upper);
        upper->SetRestingLenght(40);
        lower->SetRestingLenght(30);
        upper->GetCommonBone()->GetRotationAngleBox()->Replace(Bend(20));
        lower->GetCommonBone()->GetRotationAngleBox()->Replace(Bend(45));
        AS_VectorGraphicLevelObj* arm = m_t.AddVector(skin, m_source);
        m_t.Draw(*arm, 0, 24);
        Nest(*arm, *skins);
        return skeleton;
    }

    // Every row of the source scene over its frames, as the timeline drags a row with its children and the
    // library takes it: the payload bytes read back by the strict reader.
    std::unique_ptr<DD_DragObject> Drag()
    {
        AS_COVisIdxCol columns;
        for (int i = 0; i < Order(*m_source).GetSize(); ++i)
            columns.push_back(All(i));
        std::unique_ptr<DB_MemFile> bytes = DD_DragUtilCmd::StoreSelection(
            *m_source, Order(*m_source), columns, 0, 23, DD_DragMode(), DD_DropMode::GetClipBoardDefault());
        EXPECT_TRUE(bytes);
        if (!bytes)
            return nullptr;
        bytes->Reset();
        CPersistentStore store(bytes.get(), true);
        DD_DropMode mode;
        return DD_DragUtilCmd::GetDragObjectFromStore(store, mode, false);
    }

    // The sheet's copy of the selected cells of every row, read back the same way.
    std::unique_ptr<DD_DragObject> SheetCopy()
    {
        AS_CellIterator cells(m_source, &Order(*m_source));
        cells.SetSelection(0, All(0), 23, All(Order(*m_source).GetSize() - 1));
        cells.SetCurrentPos(0, All(0));
        std::unique_ptr<DB_MemFile> bytes =
            DD_DragUtilCmd::StoreSelection(cells, DD_DragMode(), DD_DropMode::GetClipBoardDefault());
        EXPECT_TRUE(bytes);
        if (!bytes)
            return nullptr;
        bytes->Reset();
        CPersistentStore store(bytes.get(), true);
        DD_DropMode mode;
        return DD_DragUtilCmd::GetDragObjectFromStore(store, mode, false);
    }

    // The drag made a template of the library, written to its file and read back as the library reads it,
    // then dragged out of the library.
    std::unique_ptr<DD_DragObject> ThroughTemplate()
    {
        std::unique_ptr<DD_DragObject> drag = Drag();
        if (!drag)
            return nullptr;
        PL_FileSpec const file(UT_String((m_t.Folder("Library").utf8() + "/Rig.zvt").c_str()));
        {
            TB_ZorvaneTemplate const made(nullptr, UT_String("Rig.zvt"), *drag);
            EXPECT_TRUE(const_cast<TB_ZorvaneTemplate&>(made).SaveTemplateToDisk(file));
        }
        m_template = std::make_unique<TB_ZorvaneTemplate>(nullptr, UT_String("Rig.zvt"), file);
        EXPECT_TRUE(TB_NodeRegistry::GetCurrent()->InsertTemplateNode(m_template.get()));
        return std::unique_ptr<DD_DragObject>(m_template->ConvertToDragObject());
    }

    void TearDown() override
    {
        if (m_template)
            TB_NodeRegistry::GetCurrent()->RemoveTemplateNode(m_template->GetId());
    }

    // The object dropped as new levels at the end of a new scene, as the timeline's and the sheet's drop
    // receivers drop it.
    CDopeSheetObj* DropIntoNewScene(DD_DragObject& object, char const* name)
    {
        CDopeSheetObj* target = scene_test::AddScene(*m_t.project, name);
        unsigned int columns = 0;
        unsigned int frames = 0;
        bool accepted = false;
        bool noCommand = true;
        DD_DropMode mode = DD_DropMode::GetClipBoardDefault();
        mode.SetAllFunctions(true);
        std::unique_ptr<UT_Command> command(DD_DragUtilCmd::DropObjectToDopeSheet(
            object, nullptr, nullptr, mode, m_t.project.get(), *target, Order(*target), All(-1), 0, true,
            false, false, true, columns, frames, accepted, noCommand));
        EXPECT_TRUE(accepted);
        EXPECT_TRUE(command);
        return target;
    }

    // The rows of the named scene after the project was stored and read again.
    std::vector<std::string> RowsAfterReopen(char const* name)
    {
        std::unique_ptr<CAnimationSetObj> reopened =
            scene_test::LoadProject(scene_test::StoreProject(*m_t.project, true), true);
        for (CDopeSheetObj* scene : reopened->GetDopeSheetOrder())
            if (scene->GetName() == UT_String(name))
                return Rows(*scene);
        ADD_FAILURE() << "no scene " << name;
        return {};
    }

    void ExpectEveryWayKeepsTheRows(std::vector<std::string> const& expected)
    {
        struct Way
        {
            char const* what;
            std::function<std::unique_ptr<DD_DragObject>()> take;
        };
        Way const ways[] = {
            {"timeline drag", [this] { return Drag(); }},
            {"sheet copy", [this] { return SheetCopy(); }},
            {"library template", [this] { return ThroughTemplate(); }},
        };
        int n = 0;
        for (Way const& way : ways)
        {
            SCOPED_TRACE(way.what);
            std::unique_ptr<DD_DragObject> object = way.take();
            ASSERT_TRUE(object);
            std::string const name = "Target " + std::to_string(++n);
            CDopeSheetObj* target = DropIntoNewScene(*object, name.c_str());
            EXPECT_EQ(Text(Rows(*target)), Text(expected));
            EXPECT_EQ(Text(RowsAfterReopen(name.c_str())), Text(expected));
        }
    }

    TestProject m_t;
    CDopeSheetObj* m_source = nullptr;
    std::unique_ptr<TB_ZorvaneTemplate> m_template;
};
} // namespace

TEST_F(RigCopyTest, ASkeletonKeepsItsGroupsAndItsBonesPlaces)
{
    ASSERT_TRUE(AddSkeleton("Skeleton", "Arm"));
    std::vector<std::string> const expected = {
        "Skeleton [10]",
        "  Bone Group [8] group 1 under Skeleton",
        "    Upper [11] under Bone Group turns 20 points -20",
        "      Lower [11] under Upper turns 45 points -65",
        "  Skin Group [8] group 0 under Skeleton",
        "    Arm [0] under Skin Group cells 24",
    };
    ASSERT_EQ(Text(Rows(*m_source)), Text(expected));
    ExpectEveryWayKeepsTheRows(expected);
}

TEST_F(RigCopyTest, AParentPegCarriesItsDrawingAndItsSkeletonWithItsKeys)
{
    AS_PegLevelObj* peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), m_source->GetNextLevelId(), 24);
    ASSERT_TRUE(m_source->AddLevel(peg, false));
    peg->GetCommonPegLevel()->GetPegRotationAngleBox()->Replace(Bend(90));
    AS_VectorGraphicLevelObj* body = m_t.AddVector("Body", m_source);
    m_t.Draw(*body, 0, 24);
    Nest(*body, *peg);
    AS_DopeSheetLevelObj* skeleton = AddSkeleton("Skeleton", "Arm");
    ASSERT_TRUE(skeleton);
    Nest(*skeleton, *peg);
    std::vector<std::string> const expected = {
        "Peg [3] turns 90 hidden",
        "  Body [0] under Peg cells 24",
        "  Skeleton [10] under Peg",
        "    Bone Group [8] group 1 under Skeleton",
        "      Upper [11] under Bone Group turns 20 points -20",
        "        Lower [11] under Upper turns 45 points -65",
        "    Skin Group [8] group 0 under Skeleton",
        "      Arm [0] under Skin Group cells 24",
    };
    Order(*m_source).SetSceneVisible(Index(*m_source, *peg), false);
    ASSERT_EQ(Text(Rows(*m_source)), Text(expected));
    ExpectEveryWayKeepsTheRows(expected);
}

TEST_F(RigCopyTest, AClippingEffectKeepsItsMaskAndTheArtworkUnderIt)
{
    DC_CreateEffectCommand command(m_t.project.get(), false, UT_String("Clip"), 1, 7, All(-1),
                                   m_source->GetDopeSheetId());
    std::unique_ptr<UT_Command> inverse(command.Execute());
    ASSERT_TRUE(inverse);
    AS_DopeSheetLevelObj* effect = Order(*m_source).GetLevelPtr(0);
    ASSERT_TRUE(effect && effect->GetLevelType() == AS_DopeSheetLevelType::eEffect);
    AS_DopeSheetLevelObj* mask = Child(*effect, "Mask");
    ASSERT_TRUE(mask);
    AS_VectorGraphicLevelObj* shape = m_t.AddVector("Shape", m_source);
    m_t.Draw(*shape, 0, 24);
    Nest(*shape, *mask);
    AS_VectorGraphicLevelObj* art = m_t.AddVector("Art", m_source);
    m_t.Draw(*art, 0, 24);
    Nest(*art, *effect);
    std::vector<std::string> const expected = {
        "Clip [7]",
        "  Mask [8] group 2 under Clip",
        "    Shape [0] under Mask cells 24",
        "  Art [0] under Clip cells 24",
    };
    ASSERT_EQ(Text(Rows(*m_source)), Text(expected));
    ExpectEveryWayKeepsTheRows(expected);
}

TEST_F(RigCopyTest, TwoSkeletonsOfOneNameDroppedTogetherStayTwoRigs)
{
    AS_DopeSheetLevelObj* first = AddSkeleton("Skeleton", "Arm");
    AS_DopeSheetLevelObj* second = AddSkeleton("Skeleton", "Leg");
    ASSERT_TRUE(first && second);
    // The second skeleton made under the same name, as a scene read from an older file may hold them.
    second->SetLevelName(UT_String("Skeleton"));
    ASSERT_EQ(second->GetLevelName(), UT_String("Skeleton"));
    // The second keeps a name of its own in the new scene; its groups keep theirs.
    auto const rig = [](std::string const& name, char const* skin)
    {
        return std::vector<std::string>{
            name + " [10]",
            "  Bone Group [8] group 1 under " + name,
            "    Upper [11] under Bone Group turns 20 points -20",
            "      Lower [11] under Upper turns 45 points -65",
            "  Skin Group [8] group 0 under " + name,
            std::string("    ") + skin + " [0] under Skin Group cells 24",
        };
    };
    // The newer skeleton was made above the older one.
    std::vector<std::string> source = rig("Skeleton", "Leg");
    std::vector<std::string> const older = rig("Skeleton", "Arm");
    source.insert(source.end(), older.begin(), older.end());
    ASSERT_EQ(Text(Rows(*m_source)), Text(source));
    std::vector<std::string> expected = rig("Skeleton", "Leg");
    std::vector<std::string> const other = rig("Skeleton 2", "Arm");
    expected.insert(expected.end(), other.begin(), other.end());
    std::unique_ptr<DD_DragObject> object = Drag();
    ASSERT_TRUE(object);
    CDopeSheetObj* target = DropIntoNewScene(*object, "Target");
    EXPECT_EQ(Text(Rows(*target)), Text(expected));
    // Each skeleton holds groups of its own.
    AS_SPCompositionOrder& order = Order(*target);
    std::vector<int> groups;
    for (int i = 0; i < order.GetSize(); ++i)
        if (dynamic_cast<AS_ParamGroupLevel*>(order.GetLevelPtr(static_cast<unsigned int>(i))))
            groups.push_back(i);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_NE(order.GetParentIdx(groups[0]), order.GetParentIdx(groups[2]));
    EXPECT_NE(order.GetLevelPtr(static_cast<unsigned int>(groups[0]))->GetCommonLevelId(),
              order.GetLevelPtr(static_cast<unsigned int>(groups[2]))->GetCommonLevelId());
}

} // namespace rig_copy_test
