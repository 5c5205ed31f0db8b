// Templates dropped into scenes, and the media object a template serves as.

#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObjFactory.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BM_System.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "DB_RegisterObjList.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DrawingLevelDrop.h"
#include "DD_DropMode.h"
#include "DD_DropTemplateNodeUtil.h"
#include "DD_LevelDrop.h"
#include "DD_SharedCellsBank.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_VectorDrawingObj.h"
#include "SceneTestSupport.h"
#include "TB_CatalogRootNode.h"
#include "TB_TemplateMgr.h"
#include "TB_TestSupport.h"
#include "TB_ZorvaneTemplate.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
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

// The shipped templates of several elements, read from their files, drop each element as a level of its own
// with a drawing a frame, all from the same frame, so that the parts move together.
TEST_F(TemplateDropTest, TheShippedTemplatesOfSeveralElementsDropEveryElementWithItsFrames)
{
    struct Case
    {
        char const* file;
        std::vector<std::pair<char const*, int>> elements;
    };
    Case const cases[] = {{"Ball and Shadow.zvt", {{"Shadow", 12}, {"Ball", 12}}},
                          {"Waving Figure.zvt", {{"Body", 8}, {"Head", 8}, {"Arm", 8}}}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.file);
        PL_FileSpec const file(
            UT_String(QStringLiteral(ZVS_SOURCE_DIR "/Resources/Templates/") + QString::fromLatin1(c.file)));
        ASSERT_TRUE(file.IsFile());
        TB_ZorvaneTemplate shipped(nullptr, UT_String(c.file), file);
        ASSERT_TRUE(shipped.HasContents());
        CDopeSheetObj* const scene = scene_test::AddScene(*m_project, c.file);
        int const before = scene->GetNumberOfLevel();
        ASSERT_TRUE(DD_DropTemplateNodeUtil::DropTemplateToDopeSheet(
            shipped, *scene, *scene->GetSPCompositionOrder(), m_project.get(),
            DD_DragTemplateFileDescriptor(), DD_DropMode(DD_DropMode::eInsert),
            AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), 0, false));
        EXPECT_EQ(scene->GetNumberOfLevel(), before + static_cast<int>(c.elements.size()));
        for (auto const& [name, frames] : c.elements)
        {
            SCOPED_TRACE(name);
            AS_DrawingLevelObj* const level = LevelNamed(*scene, name);
            ASSERT_TRUE(level);
            std::vector<UT_String> drawings;
            for (int n = 1; n <= frames; ++n)
                drawings.emplace_back(QString::number(n));
            EXPECT_EQ(CellNames(*level), drawings);
            for (int frame = 0; frame < frames; ++frame)
                ASSERT_TRUE(level->GetDrawing(frame) && level->GetDrawing(frame)->GetDrawingObj()) << frame;
        }
    }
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

namespace
{

// The bytes of a small PNG picture of the given width, as an image file of the library holds them.
TB_TemplateNode::Bytes PngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return TB_TemplateNode::Bytes(encoded.begin(), encoded.end());
}

// The ids of the scene's order, top to bottom, with the depth of each.
std::vector<std::pair<int, int>> OrderOf(AS_CompositionOrder const& order)
{
    std::vector<std::pair<int, int>> nodes;
    for (int i = 0; i < order.GetSize(); ++i)
        nodes.emplace_back(order.GetLevelId(i).GetId(), order.GetLevelDepth(i));
    return nodes;
}

class FileDropTest : public TemplateDropTest
{
protected:
    void SetUp() override
    {
        TemplateDropTest::SetUp();
        BM_System::InstallDefault();
        // Added bottom first: the order reads A, B, C.
        for (char const* name : {"C", "B", "A"})
            m_ids.push_back(scene_test::AddVectorLevel(*m_target, name)->GetLevelId().GetId());
        std::reverse(m_ids.begin(), m_ids.end());
    }

    AS_DrawingLevelObj* AddBitmapLevel(char const* name)
    {
        AS_DopeSheetLevelObj* level = AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
            AS_DopeSheetLevelType(AS_DopeSheetLevelType::eBitmapDrawing), UT_String(name),
            m_target->GetNextLevelId());
        EXPECT_TRUE(m_target->AddLevel(level, false));
        return dynamic_cast<AS_DrawingLevelObj*>(level);
    }

    bool DropFile(TB_Node& node, DD_DragFileDescriptor const& descriptor, DD_DropMode const& mode,
                  AS_COVisIdx const& position, int frame, bool asChild)
    {
        return DD_DropTemplateNodeUtil::DropTemplateToDopeSheet(
            node, *m_target, *m_target->GetSPCompositionOrder(), m_project.get(), descriptor, mode, position,
            frame, asChild);
    }

    std::vector<int> m_ids; // A, B, C
};

} // namespace

TEST_F(FileDropTest, AnImageFileArrivesAsABitmapLevelShowingItAtTheFrame)
{
    TB_ImageFileNode picture(nullptr, UT_String("Dot.png"), PngBytes(3, 2), false);
    TB_ImageFileNode text(nullptr, UT_String("Notes.png"), TB_TemplateNode::Bytes{'n', 'o', 't', 'e'}, false);
    TB_ImageFileNode empty(nullptr, UT_String("Empty.png"), TB_TemplateNode::Bytes{}, false);
    int const before = m_target->GetNumberOfLevel();
    // Bytes that are no image, or none, leave the scene without a new level.
    EXPECT_FALSE(DropFile(text, DD_DragImageFileDescriptor(), DD_DropMode(DD_DropMode::eOverwrite),
                          AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), 3, false));
    EXPECT_FALSE(DropFile(empty, DD_DragImageFileDescriptor(), DD_DropMode(DD_DropMode::eOverwrite),
                          AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), 3, false));
    EXPECT_EQ(m_target->GetNumberOfLevel(), before);
    EXPECT_EQ(OrderOf(*m_target->GetSPCompositionOrder()),
              (std::vector<std::pair<int, int>>{{m_ids[0], 1}, {m_ids[1], 1}, {m_ids[2], 1}}));

    ASSERT_TRUE(DropFile(picture, DD_DragImageFileDescriptor(), DD_DropMode(DD_DropMode::eOverwrite),
                         AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), 3, false));
    EXPECT_EQ(m_target->GetNumberOfLevel(), before + 1);
    AS_DrawingLevelObj* dot = LevelNamed(*m_target, "Dot.png");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->GetLevelType().GetType(), AS_DopeSheetLevelType::eBitmapDrawing);
    EXPECT_EQ(CellNames(*dot),
              (std::vector<UT_String>{UT_String(), UT_String(), UT_String(), UT_String("1")}));
    auto const* object = dynamic_cast<GR_BitmapDrawingObj*>(dot->GetDrawing(3)->GetDrawingObj());
    ASSERT_TRUE(object && object->GetBitmap());
    EXPECT_EQ(object->GetBitmap()->GetWidth(), 3u);
    EXPECT_EQ(object->GetBitmap()->GetHeight(), 2u);
}

TEST_F(FileDropTest, ABitmapLevelTakesAnImageOnlyWhereItShowsNoDrawing)
{
    TB_ImageFileNode picture(nullptr, UT_String("Dot.png"), PngBytes(4, 4), false);
    UT_String const none;
    struct Case
    {
        char const* what;
        DD_DropMode::WriteMode mode;
        int drawnAt; // a drawing of the level's own is shown there (-1: none)
        bool answer;
        unsigned int count;
        std::vector<UT_String> cells;
        char const* made; // the new drawing's name
    } const cases[] = {
        {"overwrite onto a drawing",
         DD_DropMode::eOverwrite,
         2,
         false,
         7,
         {none, none, UT_String("1")},
         nullptr},
        {"overwrite onto an empty frame",
         DD_DropMode::eOverwrite,
         -1,
         true,
         1,
         {none, none, UT_String("1")},
         "1"},
        {"drawings only", DD_DropMode::eDrawingsOnly, -1, true, 0, {}, "1"},
        {"insert before a drawing",
         DD_DropMode::eInsert,
         3,
         true,
         1,
         {none, none, UT_String("2"), none, UT_String("1")},
         "2"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        AS_DrawingLevelObj* level = AddBitmapLevel(c.what);
        ASSERT_TRUE(level);
        if (c.drawnAt >= 0)
        {
            AS_DopeSheetDrawingObj* drawing = level->CreateDopeSheetDrawingObj(UT_String("1"));
            drawing->SetDrawingObj(new GR_BitmapDrawingObj);
            level->CreateCells(c.drawnAt, false, 1);
            level->SetCellDrawingId(drawing->GetDrawingId(), c.drawnAt);
        }
        unsigned int count = 7;
        DD_SharedCellsBankList banks;
        EXPECT_EQ(DD_DropTemplateNodeUtil::DropTemplateToLevel(picture, DD_DragImageFileDescriptor(), level,
                                                               2, DD_DropMode(c.mode), count, banks),
                  c.answer);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(CellNames(*level), c.cells);
        EXPECT_EQ(level->GetCommon()->GetDrawingCount(), (c.drawnAt >= 0 ? 1u : 0u) + (c.made ? 1u : 0u));
        // Every new drawing is recorded in the level's bank under its own name.
        DD_SharedCellsBank const* bank = banks.FindBank(level->GetLevelName());
        EXPECT_EQ(bank != nullptr, c.made != nullptr);
        if (bank && c.made)
        {
            EXPECT_EQ(bank->FindCellDrawingId(UT_String(c.made)),
                      level->GetDrawing(UT_String(c.made))->GetDrawingId());
        }
    }
    // A level of another kind takes no file.
    unsigned int count = 7;
    DD_SharedCellsBankList banks;
    EXPECT_FALSE(DD_DropTemplateNodeUtil::DropTemplateToLevel(
        picture, DD_DragImageFileDescriptor(), m_target->GetLevelPtr(DopeSheetLevelId(m_ids[0])), 0,
        DD_DropMode(), count, banks));
    EXPECT_EQ(count, 0u);
}

TEST_F(FileDropTest, ADroppedFileTakesItsPlaceBesideOrBelowTheLevelAtThePosition)
{
    struct Case
    {
        char const* what;
        int index;
        bool asChild;
        // Where the new level stands in the order, and its depth.
        std::size_t at;
        int depth;
    } const cases[] = {
        {"at the top", -1, false, 0, 1},
        {"beside B", 1, false, 1, 1},
        {"below B", 1, true, 2, 2},
        {"below nothing: at the end", -1, true, 3, 1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        TB_ImageFileNode picture(nullptr, UT_String("Dot.png"), PngBytes(2, 2), false);
        AS_SPCompositionOrder& order = *m_target->GetSPCompositionOrder();
        ASSERT_TRUE(DropFile(picture, DD_DragImageFileDescriptor(), DD_DropMode(DD_DropMode::eOverwrite),
                             AS_COVisIdx(AS_COVisIdx::eAllGroup, c.index), 0, c.asChild));
        std::vector<std::pair<int, int>> expected{{m_ids[0], 1}, {m_ids[1], 1}, {m_ids[2], 1}};
        int const added = order.GetLevelId(static_cast<int>(c.at)).GetId();
        expected.insert(expected.begin() + static_cast<long>(c.at), {added, c.depth});
        EXPECT_EQ(OrderOf(order), expected);
        EXPECT_TRUE(m_target->GetLevelPtr(DopeSheetLevelId(added))->GetLevelName().utf8().starts_with("Dot"));
        // The next case starts from A, B, C again.
        m_target->DeleteLevel(DopeSheetLevelId(added), false);
    }
}

TEST_F(FileDropTest, ATemplateDroppedAsALinkShowsItsMediaFromTheFrame)
{
    DD_DropMode mode(DD_DropMode::eOverwrite);
    mode.m_link = true;
    ASSERT_TRUE(DropFile(*m_template, DD_DragTemplateFileDescriptor(), mode,
                         AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), 0, false));
    // A template descriptor drops the template's levels even with the link flag; a link level comes from a
    // drop onto one.
    AS_DopeSheetLevelObj* link = AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
        AS_DopeSheetLevelType(AS_DopeSheetLevelType::eMedia), UT_String("Clip"), m_target->GetNextLevelId());
    ASSERT_TRUE(m_target->AddLevel(link, false));
    unsigned int count = 0;
    DD_SharedCellsBankList banks;
    ASSERT_TRUE(DD_DropTemplateNodeUtil::DropTemplateToLevel(*m_template, DD_DragTemplateFileDescriptor(),
                                                             link, 2, mode, count, banks));
    EXPECT_EQ(count, 3u);
    auto const* media = dynamic_cast<AS_MediaLinkLevelObj*>(link);
    ASSERT_EQ(media->GetSequences().size(), 1u);
    EXPECT_EQ(media->GetSequences().front().GetStartFrame(), 2u);
    EXPECT_EQ(media->GetSequences().front().GetStopFrame(), 5u);
    // An image file is no media.
    TB_ImageFileNode picture(nullptr, UT_String("Dot.png"), PngBytes(2, 2), false);
    EXPECT_FALSE(DD_DropTemplateNodeUtil::DropTemplateToLevel(picture, DD_DragImageFileDescriptor(), link, 10,
                                                              mode, count, banks));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(media->GetSequences().size(), 1u);
}

// Media sequences travel as a data store of the media and the shown frames; a payload that cannot be read
// whole leaves the receiving level as it was.
TEST_F(FileDropTest, MediaSequencesTravelBetweenLinkLevelsAndDamagedOnesChangeNothing)
{
    auto makeLink = [this](char const* name)
    {
        auto* link = dynamic_cast<AS_MediaLinkLevelObj*>(AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
            AS_DopeSheetLevelType(AS_DopeSheetLevelType::eMedia), UT_String(name),
            m_target->GetNextLevelId()));
        EXPECT_TRUE(m_target->AddLevel(link, false));
        link->SetMediaManager(m_project->GetMediaManager());
        return link;
    };
    auto sequences = [](AS_MediaLinkLevelObj const& level)
    {
        std::vector<std::pair<unsigned int, unsigned int>> spans;
        for (AS_MediaSequence const& sequence : level.GetSequences())
            spans.emplace_back(sequence.GetStartFrame(), sequence.GetStopFrame());
        return spans;
    };
    AS_MediaLinkLevelObj* source = makeLink("Clip");
    unsigned int length = 0;
    ASSERT_TRUE(source->DropMedia(*m_template, 2, 1, length));
    AS_MediaLinkLevelObj* target = makeLink("Copy");
    ASSERT_TRUE(target->DropMedia(*m_template, 0, 1, length));

    auto drag = DD_GetLevelDrop(source);
    ASSERT_TRUE(drag);
    DB_RegisterObjList registers;
    std::unique_ptr<CPersistentObjBase> const payload(
        drag->CreateSequence(3, 2, registers, DD_DragMode(), m_target->GetDopeSheetId(), nullptr));
    auto const* store = dynamic_cast<DD_DragDataStore const*>(payload.get());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->HasOffset());
    EXPECT_EQ(dynamic_cast<DD_DragOffset const*>(store->GetOffset())->GetStartOffset(),
              source->GetFirstKeyframe() - 3);

    auto drop = DD_GetLevelDrop(target);
    DD_DropContext context;
    DD_SharedCellsBankList banks;
    // Every shortened payload is refused whole.
    for (unsigned int size = 1; size < store->GetStoreSize(); ++size)
    {
        SCOPED_TRACE(size);
        auto* bytes = new unsigned char[size];
        std::copy(store->GetBuffer(), store->GetBuffer() + size, bytes);
        DD_DragDataStore damaged(bytes, size);
        EXPECT_THROW(drop->DropSequence(10, 2, damaged, DD_DropMode(DD_DropMode::eOverwrite), banks, context,
                                        false, m_target->GetDopeSheetId(), nullptr, m_project.get(), nullptr),
                     DB_Exception);
        EXPECT_EQ(sequences(*target), (std::vector<std::pair<unsigned int, unsigned int>>{{0, 3}}));
    }
    // Frames 3 and 4 of the clip (media frames 2 and 3) arrive at frame 10.
    EXPECT_TRUE(drop->DropSequence(10, 2, *payload, DD_DropMode(DD_DropMode::eOverwrite), banks, context,
                                   false, m_target->GetDopeSheetId(), nullptr, m_project.get(), nullptr));
    EXPECT_EQ(sequences(*target), (std::vector<std::pair<unsigned int, unsigned int>>{{0, 3}, {10, 12}}));
    int mediaFrame = 0;
    ASSERT_TRUE(target->GetCellFrameSequence(10, mediaFrame));
    EXPECT_EQ(mediaFrame, 2);
}

// A template not saved yet has no file to read its bytes from again: reading them keeps them.
TEST_F(TemplateDropTest, ATemplateNotSavedYetDropsAgainAfterItsBytesWereRead)
{
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(m_template->CloneFileBuffer());
        EXPECT_TRUE(DD_DropTemplateNodeUtil::DropTemplateToDopeSheet(
            *m_template, *m_target, *m_target->GetSPCompositionOrder(), m_project.get(),
            DD_DragTemplateFileDescriptor(), DD_DropMode(DD_DropMode::eOverwrite),
            AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), 0, false));
        EXPECT_TRUE(m_template->HasContents());
    }
    EXPECT_EQ(m_target->GetNumberOfLevel(), 2);
}

// A template whose media was edited is written anew from what the media shows, and drops that since.
TEST_F(TemplateDropTest, ATemplateIsWrittenAnewFromItsLoadedMedia)
{
    std::unique_ptr<TB_ZorvaneTemplate> const plain = MakeTemplate(*LevelNamed(*m_source, "Walk"));
    TB_TemplateNode::Bytes const before = *plain->GetContents();
    EXPECT_FALSE(plain->RecreateTemplateStore());
    EXPECT_EQ(*plain->GetContents(), before);

    AS_MediaObj* media = m_template->GetMediaObj(true, true);
    ASSERT_TRUE(media && media->IsLoaded());
    AS_DrawingLevelObj* walk = LevelNamed(*media->GetDopeSheet(), "Walk");
    ASSERT_TRUE(walk);
    // The media's last frame shows drawing 1 now, and one more frame follows.
    walk->SetCellDrawingId(walk->GetDrawing(UT_String("1"))->GetDrawingId(), 2, 2);
    UT_Id const version = m_template->GetVersionId();
    ASSERT_TRUE(m_template->RecreateTemplateStore());
    EXPECT_EQ(m_template->GetVersionNumber(), 68);
    EXPECT_EQ(m_template->GetVersion(), std::string("v6.0"));
    EXPECT_EQ(m_template->GetVersionId(), version);

    ASSERT_TRUE(DD_DropTemplateNodeUtil::DropTemplateToDopeSheet(
        *m_template, *m_target, *m_target->GetSPCompositionOrder(), m_project.get(),
        DD_DragTemplateFileDescriptor(), DD_DropMode(DD_DropMode::eOverwrite),
        AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), 0, false));
    AS_DrawingLevelObj* dropped = LevelNamed(*m_target, "Walk");
    ASSERT_TRUE(dropped);
    EXPECT_EQ(CellNames(*dropped),
              (std::vector<UT_String>{UT_String("1"), UT_String("1"), UT_String("1"), UT_String("1")}));
}

// A library save writes an old template anew in the current format when its levels load, without adding its
// media to the open project; one whose levels do not load is saved byte for byte as it was.
TEST_F(TemplateDropTest, ALibrarySaveWritesOldTemplatesInTheCurrentFormat)
{
    // The walk template under the version string of an older program; its body reads the same there.
    QByteArray oldBytes;
    {
        TB_TemplateNode::Bytes const current = *m_template->GetContents();
        DB_MemFile input;
        input.Write(current.data(), static_cast<unsigned long>(current.size()));
        input.Reset();
        CPersistentStore in(&input, false);
        TB_ZorvaneTemplateReader reader(in, TB_ZorvaneTemplateReader::eHeaderAndBody);
        ASSERT_TRUE(reader.IsValid());
        DB_MemFile output;
        CPersistentStore out(&output, false);
        out.SetFileVersion(64);
        TB_ZorvaneTemplateWriter const writer(out, TB_Version::kSignature(), UT_String("(c) Old"),
                                              UT_String("Old Artist"), TB_Version::kVersion5_0(),
                                              reader.GetLevelDescriptorList(false),
                                              reader.GetLevelList(false), nullptr);
        oldBytes = QByteArray(reinterpret_cast<char const*>(output.GetBuffer()),
                              static_cast<qsizetype>(output.GetLength()));
    }
    // The same header with a body cut short: its levels never load.
    QByteArray const damaged = oldBytes.left(oldBytes.size() - 6);
    auto const bytesOf = [](QByteArray const& bytes)
    { return TB_TemplateNode::Bytes(bytes.begin(), bytes.end()); };

    TB_TemplateMgr* manager = TB_TemplateMgr::GetInstance();
    TB_TemplateMgr::SetRootNode(UT_String("Global"), false);
    ASSERT_EQ(manager->GetRootNodes().size(), 1u);
    TB_CatalogRootNode* root = manager->GetRootNodes().front();
    ASSERT_TRUE(root->Lock(false));
    auto* walk = new TB_ZorvaneTemplate(root, UT_String("Walk.zvt"), UT_String("Old Artist"),
                                        UT_String("(c) Old"), TB_Version::kVersion5_0(), bytesOf(oldBytes));
    auto* broken = new TB_ZorvaneTemplate(root, UT_String("Broken.zvt"), UT_String("Old Artist"),
                                          UT_String("(c) Old"), TB_Version::kVersion5_0(), bytesOf(damaged));
    root->AddChild(walk);
    root->AddChild(broken);
    std::size_t const media = m_project->GetMediaManager()->Size();

    ASSERT_TRUE(Save());
    PL_FileSpec folder;
    ASSERT_TRUE(root->GetTemplateFolder(folder));
    PL_FileSpec walkFile = folder;
    walkFile.Add(UT_String("Walk.zvt"));
    PL_FileSpec brokenFile = folder;
    brokenFile.Add(UT_String("Broken.zvt"));
    // Saved as it was, followed by its (empty) list of appended bitmaps.
    QByteArray const brokenWritten = ReadFile(brokenFile);
    EXPECT_EQ(brokenWritten.size(), damaged.size() + 4);
    EXPECT_EQ(brokenWritten.left(damaged.size()), damaged);
    QByteArray const written = ReadFile(walkFile);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_NE(written, oldBytes);

    // Nothing of the open project changed: its media list is as it was and the node keeps no media.
    EXPECT_EQ(m_project->GetMediaManager()->Size(), media);
    EXPECT_EQ(walk->GetMediaObj(false, false), nullptr);
    EXPECT_EQ(walk->GetVersionNumber(), 68);

    // The file reads as a current template with the old texts, and drops the same cells.
    TB_ZorvaneTemplate reread(nullptr, UT_String("Walk.zvt"), walkFile);
    EXPECT_EQ(reread.GetVersion(), std::string("v6.0"));
    EXPECT_EQ(reread.GetArtistName(), UT_String("Old Artist"));
    EXPECT_EQ(reread.GetCopyright(), UT_String("(c) Old"));
    ASSERT_TRUE(DD_DropTemplateNodeUtil::DropTemplateToDopeSheet(
        reread, *m_target, *m_target->GetSPCompositionOrder(), m_project.get(),
        DD_DragTemplateFileDescriptor(), DD_DropMode(DD_DropMode::eOverwrite),
        AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), 0, false));
    AS_DrawingLevelObj* dropped = LevelNamed(*m_target, "Walk");
    ASSERT_TRUE(dropped);
    EXPECT_EQ(CellNames(*dropped), (std::vector<UT_String>{UT_String("1"), UT_String("1"), UT_String("2")}));
    EXPECT_EQ(m_project->GetMediaManager()->Size(), media);

    // A second save has nothing more to change.
    walk->SetModif(true);
    ASSERT_TRUE(Save());
    EXPECT_EQ(ReadFile(walkFile), written);
}
} // namespace tb_template_drop_test
