// Templates dropped into scenes, and the media object a template serves as.

#include "AS_DopeSheetDrawingObj.h"
#include "AS_MediaObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DB_RegisterObjList.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DrawingLevelDrop.h"
#include "DD_DropMode.h"
#include "DD_DropTemplateNodeUtil.h"
#include "DD_SharedCellsBank.h"
#include "GR_VectorDrawingObj.h"
#include "SceneTestSupport.h"
#include "TB_TestSupport.h"
#include "TB_ZorvaneTemplate.h"

#include <memory>
#include <vector>

namespace tb_template_drop_test
{

namespace
{

// The drawing names a level exposes, frame by frame.
std::vector<UT_String> CellNames(AS_DrawingLevelObj const& level)
{
    std::vector<UT_String> names;
    for (int frame = 0; frame < level.GetCellCount(); ++frame)
    {
        AS_DopeSheetDrawingObj const* drawing = level.GetDrawing(frame);
        names.push_back(drawing ? drawing->GetNameSuffix() : UT_String());
    }
    return names;
}

AS_DrawingLevelObj* LevelNamed(CDopeSheetObj& scene, char const* name)
{
    for (CDopeSheetObj::LevelListElem const& elem : scene.GetLevelList())
        if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(elem.GetLevel()); level && !elem.IsDeleted())
            if (level->GetLevelName() == UT_String(name))
                return level;
    return nullptr;
}

class TemplateDropTest : public tb_test::LibraryTest
{
protected:
    void SetUp() override
    {
        tb_test::LibraryTest::SetUp();
        m_scenes = std::make_unique<scene_test::SceneFixture>();
        m_project = scene_test::NewProject();
        m_previous = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = m_project.get();
        m_source = scene_test::AddScene(*m_project, "Source");
        m_target = scene_test::AddScene(*m_project, "Target");
        // "Walk": drawing 1 held two frames, then drawing 2.
        AS_VectorGraphicLevelObj* walk = scene_test::AddVectorLevel(*m_source, "Walk");
        for (int n : {1, 2})
            walk->CreateDopeSheetDrawingObj(UT_String(QString::number(n)))
                ->SetDrawingObj(new GR_VectorDrawingObj);
        walk->CreateCells(0, false, 3);
        walk->SetCellDrawingId(walk->GetDrawing(UT_String("1"))->GetDrawingId(), 0, 2);
        walk->SetCellDrawingId(walk->GetDrawing(UT_String("2"))->GetDrawingId(), 2);
        m_template = MakeTemplate(*walk);
    }

    void TearDown() override
    {
        m_template.reset();
        CAnimationSetObj::s_pAS = m_previous;
        m_project.reset();
        m_scenes.reset();
        tb_test::LibraryTest::TearDown();
    }

    // A template made from the level's cells, as the library makes one from dragged levels.
    std::unique_ptr<TB_ZorvaneTemplate> MakeTemplate(AS_DrawingLevelObj& level)
    {
        auto* descriptors = new DD_DragLevelDescriptorList;
        auto* levels = new DD_DragLevelList(UT_String("drag"), m_source->GetDopeSheetId());
        auto* descriptor = new DD_DragVectorLevelDescriptor(1, true, false);
        descriptor->AddSequence(0, level.GetCellCount());
        descriptors->AddObjectDescriptor(descriptor, true);
        DD_DrawingLevelDrop drop(level);
        DB_RegisterObjList registers;
        auto* dragged = new DD_DragLevel;
        dragged->SetProperties(drop.CreateLevelProperties(), true);
        dragged->AddSequence(0,
                             drop.CreateSequence(0, level.GetCellCount(), registers, DD_DragMode(),
                                                 m_source->GetDopeSheetId(), nullptr),
                             true);
        levels->AddLevel(dragged, true);
        DD_DragObject drag(levels, descriptors, nullptr);
        return std::make_unique<TB_ZorvaneTemplate>(nullptr, UT_String("Walk.zvt"), drag);
    }

    std::unique_ptr<scene_test::SceneFixture> m_scenes;
    std::unique_ptr<CAnimationSetObj> m_project;
    CAnimationSetObj* m_previous = nullptr;
    CDopeSheetObj* m_source = nullptr;
    CDopeSheetObj* m_target = nullptr;
    std::unique_ptr<TB_ZorvaneTemplate> m_template;
};

} // namespace

TEST_F(TemplateDropTest, ATemplateDropsItsLevelsOnlyThroughATemplateDescriptor)
{
    ASSERT_TRUE(m_template->HasContents());
    struct Case
    {
        char const* what;
        std::unique_ptr<DD_DragFileDescriptor> descriptor;
        bool dropped;
    };
    Case cases[] = {{"image file", std::make_unique<DD_DragImageFileDescriptor>(), false},
                    {"template", std::make_unique<DD_DragTemplateFileDescriptor>(), true}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        int const before = m_target->GetNumberOfLevel();
        EXPECT_EQ(DD_DropTemplateNodeUtil::DropTemplateToDopeSheet(
                      *m_template, *m_target, *m_target->GetSPCompositionOrder(), m_project.get(),
                      *c.descriptor, DD_DropMode(DD_DropMode::eInsert),
                      AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), 4, false),
                  c.dropped);
        EXPECT_EQ(m_target->GetNumberOfLevel(), before + (c.dropped ? 1 : 0));
    }
    AS_DrawingLevelObj* walk = LevelNamed(*m_target, "Walk");
    ASSERT_TRUE(walk);
    // Written from frame 4 on, overwriting, with one drawing per dragged drawing.
    EXPECT_EQ(CellNames(*walk), (std::vector<UT_String>{UT_String(), UT_String(), UT_String(), UT_String(),
                                                        UT_String("1"), UT_String("1"), UT_String("2")}));
    EXPECT_EQ(walk->GetCommon()->GetDrawingCount(), 2u);
    ASSERT_TRUE(walk->GetDrawing(4));
    EXPECT_NE(walk->GetDrawing(4)->GetDrawingObj(), nullptr);

    // Bytes that are no template drop nothing.
    TB_ZorvaneTemplate damaged(nullptr, UT_String("Bad.zvt"), UT_String(), UT_String(), std::string(),
                               TB_TemplateNode::Bytes{1, 2, 3});
    DD_SharedCellsBankList banks;
    int const before = m_target->GetNumberOfLevel();
    EXPECT_FALSE(DD_DropTemplateNodeUtil::DropTemplateSequence(
        damaged, *m_target, *m_target->GetSPCompositionOrder(), m_project.get(), true,
        AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), 0, false, banks, DD_DropMode()));
    EXPECT_EQ(m_target->GetNumberOfLevel(), before);
}

TEST_F(TemplateDropTest, ATemplatesMediaObjectLoadsItsLevelsIntoAPrivateScene)
{
    EXPECT_EQ(m_template->GetMediaObj(false, false), nullptr);
    AS_MediaObj* media = m_template->GetMediaObj(true, false);
    ASSERT_TRUE(media);
    EXPECT_FALSE(media->IsLoaded());
    EXPECT_EQ(media->GetTemplateNode(), m_template.get());
    EXPECT_EQ(m_project->GetMediaManager()->Find(m_template->GetId()), media);
    EXPECT_EQ(m_template->GetMediaObj(true, true), media);
    ASSERT_TRUE(media->IsLoaded());
    EXPECT_EQ(media->GetLength(), 3);
    CDopeSheetObj* content = media->GetDopeSheet();
    ASSERT_TRUE(content);
    AS_DrawingLevelObj* walk = LevelNamed(*content, "Walk");
    ASSERT_TRUE(walk);
    EXPECT_EQ(CellNames(*walk), (std::vector<UT_String>{UT_String("1"), UT_String("1"), UT_String("2")}));

    // The node going away leaves the media without a node to call.
    m_template.reset();
    EXPECT_EQ(media->GetTemplateNode(), nullptr);
}

// A seed for the template fuzz harness whose body carries drawings, so that its drop reads them: written only
// when ZVS_TEMPLATE_SEEDS names a folder.
TEST_F(TemplateDropTest, WritesAFuzzSeedWithDrawingsWhenAsked)
{
    QString const seeds = qEnvironmentVariable("ZVS_TEMPLATE_SEEDS");
    if (seeds.isEmpty())
        GTEST_SKIP();
    TB_TemplateNode::Bytes const* contents = m_template->GetContents();
    ASSERT_TRUE(contents);
    WriteFile(PL_FileSpec(UT_String(seeds + "/TemplateFile/corpus/v6-drawings")),
              QByteArray(reinterpret_cast<char const*>(contents->data()),
                         static_cast<qsizetype>(contents->size())));
}

} // namespace tb_template_drop_test
