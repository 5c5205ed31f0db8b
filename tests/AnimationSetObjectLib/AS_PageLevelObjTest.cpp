// Page levels: pages saved as files of their own in the scene's "Page" folder and read back on first use;
// clones share the pages, duplicates copy them, and neither takes the animated transform.

#include "AS_PageLevelObj.h"

#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "CSpline.h"
#include "GR_PageObj.h"
#include "SceneTestSupport.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace as_page_level_obj_test
{

using namespace scene_test;

namespace
{
std::unique_ptr<AS_PageLevelObj> NewBook()
{
    return std::unique_ptr<AS_PageLevelObj>(static_cast<AS_PageLevelObj*>(
        AS_PageLevelObj::BuildLevel(UT_String("Book"), DopeSheetLevelId(2001))));
}
} // namespace

TEST(AS_PageLevelObjTest, PagesAreFilesInThePageFolderReadOnFirstUse)
{
    SceneFixture fixture;
    UT_String const folder = fixture.Folder("Project");
    {
        auto project = NewProject();
        CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
        auto* book = static_cast<AS_PageLevelObj*>(
            AS_PageLevelObj::BuildLevel(UT_String("Book"), scene.GetNextLevelId()));
        scene.AddLevel(book, false);
        EXPECT_EQ(book->GetLevelType().GetType(), AS_DopeSheetLevelType::ePage);
        AS_DopeSheetDrawingObj* page = book->GetDrawing(book->CreateDrawing());
        page->SetDrawingObj(new GR_PageObj());
        // Edited, as a page a user laid out.
        page->GetDrawingObj()->UpdateModificationFlags();
        book->SetCellDrawingId(page->GetDrawingId(), 0, 3);
        ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(PL_FileSpec(folder), project.get()));
        project->SaveWasSuccessfull();
    }
    // The page extension is the core configuration's.
    UT_String const extension = AS_CommonPageLevel().GetExtension();
    EXPECT_EQ(extension, UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::PageExtension));
    EXPECT_TRUE(QFileInfo::exists(folder.ToQString() + "/Scene-001/Page/Book-1." + extension.ToQString()))
        << QDir(folder.ToQString() + "/Scene-001/Page").entryList(QDir::Files).join(",").toStdString();

    auto opened = std::make_unique<CAnimationSetObj>();
    PL_FileSpec const path = CDatabaseManager::GetProjectFilePath(PL_FileSpec(folder), opened.get());
    ASSERT_TRUE(CDatabaseManager::LoadAnimationSet(path, opened.get()));
    opened->SetRootDirectory(PL_FileSpec(folder));
    AS_PageLevelObj* book = nullptr;
    for (auto const& element : opened->GetDopeSheetOrder().front()->GetLevelList())
        book = book ? book : dynamic_cast<AS_PageLevelObj*>(element.GetLevel());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->Range(), 3);
    EXPECT_NE(dynamic_cast<GR_PageObj*>(book->GetDrawing(2)->GetDrawingObj()), nullptr);
    EXPECT_TRUE(fixture.m_recorder.m_messages.empty());
}

TEST(AS_PageLevelObjTest, ClonesSharePagesDuplicatesCopyThemNeitherTakesAnimation)
{
    auto book = NewBook();
    DopeSheetDrawingId const id = book->CreateDrawing();
    book->GetDrawing(id)->SetDrawingObj(new GR_PageObj());
    book->SetCellDrawingId(id, 0);
    book->SetPegRotationAngle(new CSpline(0.0f, 0, 0.0, 9, 90.0, false));
    book->SetElementScaleEW(2.0);
    book->SetOffsetEW(7.0);

    std::unique_ptr<AS_DopeSheetLevelObj> clone(book->Clone(DopeSheetLevelId(2002), true));
    std::unique_ptr<AS_DopeSheetLevelObj> duplicate(
        book->Duplicate(UT_String("Copy"), DopeSheetLevelId(2003), true));
    auto* cloned = dynamic_cast<AS_PageLevelObj*>(clone.get());
    auto* copied = dynamic_cast<AS_PageLevelObj*>(duplicate.get());
    ASSERT_NE(cloned, nullptr);
    ASSERT_NE(copied, nullptr);

    EXPECT_EQ(cloned->GetCommon(), book->GetCommon());
    EXPECT_EQ(cloned->GetDrawing(0), book->GetDrawing(0));
    EXPECT_NE(copied->GetCommon(), book->GetCommon());
    ASSERT_NE(copied->GetDrawing(0), nullptr);
    EXPECT_NE(copied->GetDrawing(0)->GetDrawingObj(), book->GetDrawing(0)->GetDrawingObj());
    EXPECT_NE(dynamic_cast<GR_PageObj*>(copied->GetDrawing(0)->GetDrawingObj()), nullptr);

    for (AS_PageLevelObj* level : {cloned, copied})
    {
        // The placement record travels; the animated functions and static values of the peg data do not.
        EXPECT_DOUBLE_EQ(level->GetOffsetEW(), 7.0);
        EXPECT_EQ(level->GetPegRotationAngle(), nullptr);
        EXPECT_DOUBLE_EQ(level->GetPegStaticScaleEW(), 1.0);
        EXPECT_EQ(level->GetCommonPegLevel()->GetPegDuration(), 0);
    }
}

} // namespace as_page_level_obj_test
