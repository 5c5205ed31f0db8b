#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DB_RegisterObjList.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DrawingLevelDrop.h"
#include "DD_DrawingUpdateInfo.h"
#include "DD_DropMode.h"
#include "DD_SharedCellsBank.h"
#include "GR_VectorDrawingObj.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace dd_template_update_test
{

namespace
{

DD_DrawingUpdateInfo Info(int common, int drawing, char const* drawingName, char const* displayName,
                          int templateId = 7, int templateDrawingId = 0)
{
    return DD_DrawingUpdateInfo(AS_CommonLevelId(common), DopeSheetDrawingId(drawing), UT_Id(templateId),
                                UT_Id(1), UT_String(drawingName), UT_String(displayName),
                                UT_Id(templateDrawingId), false, drawing == -1, false);
}

std::vector<UT_String> DisplayNames(DD_DrawingUpdateInfoCol const& infos)
{
    std::vector<UT_String> names;
    for (auto it = infos.Begin(); it != infos.End(); ++it)
        names.push_back(it->m_displayName);
    return names;
}

} // namespace

TEST(DD_DrawingUpdateInfoTest, RecordsAreOrderedByLevelDrawingThenDisplayNameAndEqualOnesReplace)
{
    DD_DrawingUpdateInfoCol infos;
    infos.AddInfo(Info(2, 1, "T-1", "Tpl-1"));
    infos.AddInfo(Info(1, -1, "T-?", "Tpl-b"));
    infos.AddInfo(Info(1, -1, "T-?", "Tpl-a"));
    infos.AddInfo(Info(1, 5, "T-5", "Tpl-5"));
    EXPECT_EQ(DisplayNames(infos), (std::vector<UT_String>{UT_String("Tpl-a"), UT_String("Tpl-b"),
                                                           UT_String("Tpl-5"), UT_String("Tpl-1")}));
    // A second record of a new drawing under the same display name replaces the first one's values.
    infos.AddInfo(Info(1, -1, "T-x", "Tpl-a"));
    ASSERT_EQ(infos.Size(), 4u);
    EXPECT_EQ(infos.Begin()->m_drawingName, UT_String("T-x"));
}

TEST(DD_DrawingUpdateInfoTest, AuthorisationFollowsTheMatchingOptions)
{
    DD_DrawingUpdateInfoCol infos;
    infos.AddInfo(Info(1, 3, "T-Three", "Tpl-3", 7, 30));
    infos.AddInfo(Info(1, 4, "T-4", "Tpl-4", 7, 40));
    ASSERT_TRUE(infos.SetAuthorised(Info(1, 4, "", ""), false));
    EXPECT_FALSE(infos.SetAuthorised(Info(9, 4, "", ""), false));
    struct Case
    {
        bool byName;
        bool byId;
        int drawing;
        char const* name;
        bool existing;
        bool added;
    };
    for (Case const c : {
             Case{false, true, 3, "whatever", true, true}, // by id: the name plays no part
             Case{true, false, 99, "t-three", true, true}, // by name, without regard to case
             Case{true, true, 3, "T-4", false, true},      // both must match
             Case{false, true, 4, "T-4", false, false},    // the user refused this one
             Case{false, false, 3, "T-Three", false, false},
         })
    {
        SCOPED_TRACE(testing::Message() << c.byName << c.byId << c.drawing << c.name);
        infos.SetMatching(c.byName, c.byId);
        EXPECT_EQ(
            infos.GetAuthorisation(AS_CommonLevelId(1), DopeSheetDrawingId(c.drawing), UT_String(c.name)),
            c.existing);
        EXPECT_EQ(infos.GetAuthorisation(AS_CommonLevelId(1), UT_Id(7), UT_Id(c.drawing * 10)), c.added);
    }
    infos.SetMatching(true, true);
    EXPECT_FALSE(infos.GetAuthorisation(AS_CommonLevelId(2), DopeSheetDrawingId(3), UT_String("T-Three")));
    EXPECT_FALSE(infos.GetAuthorisation(AS_CommonLevelId(1), UT_Id(8), UT_Id(30)));

    bool named = true;
    EXPECT_TRUE(infos.IsElementName(AS_CommonLevelId(1), UT_Id(7), named));
    EXPECT_FALSE(named);
    EXPECT_FALSE(infos.IsElementReference(AS_CommonLevelId(1), UT_Id(8)));
    infos.DeleteAllReference(AS_CommonLevelId(1), UT_Id(7));
    EXPECT_EQ(infos.Size(), 0u);
}

namespace
{

constexpr int kTemplate = 77;
constexpr int kOldVersion = 1;
constexpr int kNewVersion = 2;

// A drawing object told apart by its pivot's x.
GR_VectorDrawingObj* Marked(double mark)
{
    auto* object = new GR_VectorDrawingObj;
    object->SetPivot(GR_Point2d(mark, 0.0));
    return object;
}

double MarkOf(AS_DopeSheetDrawingObj* drawing)
{
    auto const* object =
        drawing ? dynamic_cast<GR_VectorDrawingObj const*>(drawing->GetDrawingObj()) : nullptr;
    return object ? object->GetPivot().x : -1.0;
}

// The template's newer version ("Tpl", drawings 1 to 4 marked 101 to 104) and a level dropped earlier from
// its first version: drawings 1, 3 and "two" (once 2) stem from it and are marked 1 to 3, and a drawing "4"
// was drawn by hand.
class DD_TemplateUpdateTest : public testing::Test
{
protected:
    DD_TemplateUpdateTest() : m_project(scene_test::NewProject())
    {
        CDopeSheetObj* source = scene_test::AddScene(*m_project, "Source");
        m_scene = scene_test::AddScene(*m_project, "Target");
        AS_DrawingLevelObj* tpl = scene_test::AddVectorLevel(*source, "Tpl");
        m_level = scene_test::AddVectorLevel(*m_scene, "T");
        for (int n = 1; n <= 4; ++n)
        {
            UT_String const name(QString::number(n));
            AS_DopeSheetDrawingObj* drawing = tpl->CreateDopeSheetDrawingObj(name);
            drawing->SetDrawingObj(Marked(100 + n));
            tpl->CreateCells(n - 1, false, 1);
            tpl->SetCellDrawingId(drawing->GetDrawingId(), n - 1);
            AS_DopeSheetDrawingObj* mine = m_level->CreateDopeSheetDrawingObj(name);
            mine->SetDrawingObj(Marked(n));
            if (n < 4)
                mine->SetTemplateId(drawing->GetTemplateDrawingId(), UT_Id(kTemplate), UT_Id(kOldVersion));
        }
        m_level->GetDrawing(UT_String("2"))->SetNameSuffix(UT_String("two"));
        DB_RegisterObjList registers;
        m_sequence.reset(DD_DrawingLevelDrop(*tpl).CreateSequence(0, 4, registers, DD_DragMode(),
                                                                  source->GetDopeSheetId(), nullptr));
        m_mode.m_templateId = UT_Id(kTemplate);
        m_mode.m_templateVersionId = UT_Id(kNewVersion);
        m_infos.SetTemplateLevelName(UT_String("Tpl"));
    }

    std::vector<UT_String> Proposed() const
    {
        std::vector<UT_String> names;
        for (auto it = m_infos.Begin(); it != m_infos.End(); ++it)
            names.push_back(it->m_drawingName);
        return names;
    }

    AS_DopeSheetDrawingObj* Drawing(char const* name) const { return m_level->GetDrawing(UT_String(name)); }

    scene_test::SceneFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project;
    CDopeSheetObj* m_scene = nullptr;
    AS_DrawingLevelObj* m_level = nullptr;
    std::unique_ptr<DD_DragSequence> m_sequence;
    DD_DropMode m_mode{DD_DropMode::eOverwrite};
    DD_DrawingUpdateInfoCol m_infos;
};

std::vector<UT_String> Names(std::initializer_list<char const*> names)
{
    std::vector<UT_String> out(names.begin(), names.end());
    return out;
}

} // namespace

TEST_F(DD_TemplateUpdateTest, QueryListsTheDrawingsFromTheTemplateAndTheOnesToAdd)
{
    struct Case
    {
        bool byName;
        bool byId;
        int templateId;
        std::vector<UT_String> proposed;
    };
    for (Case const& c : {
             // A renamed drawing still matches by id; frame 4's label is taken by a drawing of the level's
             // own.
             Case{false, true, kTemplate, Names({"T-?", "T-1", "T-two", "T-3"})},
             // By name too, "two" no longer matches: its frame would be added as a new drawing.
             Case{true, true, kTemplate, Names({"T-2", "T-?", "T-1", "T-3"})},
             // Nothing stems from another template: not even new drawings are proposed.
             Case{false, true, kTemplate + 1, Names({})},
             Case{false, false, kTemplate, Names({})},
         })
    {
        SCOPED_TRACE(testing::Message() << c.byName << c.byId << c.templateId);
        DD_DrawingUpdateInfoCol infos;
        infos.SetTemplateLevelName(UT_String("Tpl"));
        infos.SetMatching(c.byName, c.byId);
        DD_DropMode mode = m_mode;
        mode.m_templateId = UT_Id(c.templateId);
        DD_DrawingLevelDrop(*m_level).QueryUpdateDrawings(*m_sequence, mode, infos);
        m_infos = std::move(infos);
        EXPECT_EQ(Proposed(), c.proposed);
    }
}

TEST_F(DD_TemplateUpdateTest, ApplyingReplacesAuthorisedDrawingsAddsNewOnesAndKeepsThePreviousContent)
{
    m_infos.SetMatching(false, true);
    DD_DrawingLevelDrop drop(*m_level);
    drop.QueryUpdateDrawings(*m_sequence, m_mode, m_infos);
    ASSERT_EQ(m_infos.Size(), 4u);
    for (auto it = m_infos.Begin(); it != m_infos.End(); ++it)
    {
        EXPECT_EQ(it->m_displayName.substr(0, 4), UT_String("Tpl-"));
        EXPECT_FALSE(it->m_levelNamed);
    }
    ASSERT_TRUE(m_infos.SetAuthorised(
        DD_DrawingUpdateInfo(m_level->GetCommonLevelId(), Drawing("3")->GetDrawingId(), UT_Id(), UT_Id(),
                             UT_String(), UT_String(), UT_Id(), false, false, false),
        false));
    DB_RegisterObjList keep;
    std::unique_ptr<DD_DragDataStore> const before(DD_StoreDrawingToDataStore(
        keep, Drawing("1")->GetDrawingObj(), m_level->GetPalettes(), m_scene->GetDopeSheetId(), nullptr));

    DD_SharedCellsBankList banks;
    DB_RegisterObjList registers;
    std::set<GR_DrawingObj*> loaded;
    std::set<GR_DrawingObj*> used;
    EXPECT_TRUE(drop.UpdateDrawings(*m_sequence, banks, registers, m_mode, m_infos, loaded, used,
                                    m_scene->GetDopeSheetId()));
    for (GR_DrawingObj* object : loaded)
        if (!used.contains(object))
            delete object;

    EXPECT_EQ(MarkOf(Drawing("1")), 101.0);
    EXPECT_EQ(MarkOf(Drawing("two")), 102.0);
    EXPECT_EQ(MarkOf(Drawing("3")), 3.0);   // refused
    EXPECT_EQ(MarkOf(Drawing("4")), 4.0);   // the hand-made drawing stays
    EXPECT_EQ(MarkOf(Drawing("5")), 104.0); // frame 4 arrives under the next free name
    EXPECT_EQ(Drawing("1")->GetTemplateVersionId(), UT_Id(kNewVersion));
    EXPECT_EQ(Drawing("3")->GetTemplateVersionId(), UT_Id(kOldVersion));
    EXPECT_EQ(Drawing("5")->GetTemplateId(), UT_Id(kTemplate));
    EXPECT_EQ(used.size(), 3u);

    // The level's bank keeps what each replaced drawing held, for undo.
    DD_SharedCellsBank const* bank = banks.FindBank(UT_String("T"));
    ASSERT_TRUE(bank);
    DD_DragDataStore const* previous = bank->FindCellStore(UT_String("1"));
    ASSERT_TRUE(previous);
    EXPECT_EQ(
        std::vector<unsigned char>(previous->GetBuffer(), previous->GetBuffer() + previous->GetStoreSize()),
        std::vector<unsigned char>(before->GetBuffer(), before->GetBuffer() + before->GetStoreSize()));
    EXPECT_EQ(bank->FindCell(UT_String("4")), UT_String("5"));
    EXPECT_EQ(bank->FindCellStore(UT_String("3")), nullptr);
}

TEST_F(DD_TemplateUpdateTest, WithoutAMatchingOptionNothingIsApplied)
{
    m_infos.SetMatching(false, false);
    DD_SharedCellsBankList banks;
    DB_RegisterObjList registers;
    std::set<GR_DrawingObj*> loaded;
    std::set<GR_DrawingObj*> used;
    EXPECT_FALSE(DD_DrawingLevelDrop(*m_level).UpdateDrawings(*m_sequence, banks, registers, m_mode, m_infos,
                                                              loaded, used, m_scene->GetDopeSheetId()));
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(MarkOf(Drawing("1")), 1.0);
}

} // namespace dd_template_update_test
