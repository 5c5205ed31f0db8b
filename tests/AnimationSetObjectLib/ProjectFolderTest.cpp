// Projects saved into a folder and opened again: drawing files beside the project file, read on first use.

#include "AS_BitmapLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BM_Bitmap.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_Texture.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_VectorDrawingObj.h"
#include "PL_FileSpec.h"
#include "SceneTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace project_folder_test
{

using namespace scene_test;

namespace
{
bool Exists(UT_String const& folder, char const* relative)
{
    return QFileInfo::exists(folder.ToQString() + QString("/") + QString(relative));
}

// Every file below a folder, relative to it.
QStringList Files(QString const& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

std::unique_ptr<CAnimationSetObj> Open(UT_String const& folder)
{
    auto project = std::make_unique<CAnimationSetObj>();
    PL_FileSpec const path = CDatabaseManager::GetProjectFilePath(PL_FileSpec(folder), project.get());
    EXPECT_TRUE(CDatabaseManager::LoadAnimationSet(path, project.get()));
    project->SetRootDirectory(PL_FileSpec(folder));
    return project;
}

AS_DrawingLevelObj* LevelNamed(CAnimationSetObj const& project, char const* name)
{
    for (auto const& element : project.GetDopeSheetOrder().front()->GetLevelList())
        if (element.GetLevel()->GetLevelName() == UT_String(name))
            return dynamic_cast<AS_DrawingLevelObj*>(element.GetLevel());
    return nullptr;
}
} // namespace

TEST(ProjectFolderTest, DrawingsAreFilesBesideTheProjectReadOnFirstUse)
{
    SceneFixture fixture;
    UT_String const folder = fixture.Folder("Project");
    {
        auto project = NewProject();
        CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
        AS_VectorGraphicLevelObj* walk = AddVectorLevel(scene, "Walk");
        AS_DopeSheetDrawingObj* one = walk->GetDrawing(walk->CreateDrawing());
        one->SetDrawingObj(new GR_VectorDrawingObj());
        walk->SetCellDrawingId(one->GetDrawingId(), 0, 2);
        // A drawing that never had content.
        walk->SetCellDrawingId(walk->CreateDrawing(), 2);

        auto* scan = static_cast<AS_BitmapLevelObj*>(
            AS_BitmapLevelObj::BuildLevel(UT_String("Scan"), scene.GetNextLevelId()));
        scene.AddLevel(scan, false);
        AS_DopeSheetDrawingObj* image = scan->GetDrawing(scan->CreateDrawing());
        image->SetDrawingObj(
            new GR_BitmapDrawingObj(new BM_ZVTBitmap(new BM_PixelMap<BM_PixelRgba32>(4, 3))));
        scan->SetCellDrawingId(image->GetDrawingId(), 0);

        ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(PL_FileSpec(folder), project.get()));
        project->SaveWasSuccessfull();
    }
    EXPECT_TRUE(Exists(folder, "Scene-001/Drawing/Walk-1.zvd"));
    EXPECT_TRUE(Exists(folder, "Scene-001/Bitmap/Scan-1.tga"));
    EXPECT_FALSE(Exists(folder, "Scene-001/Drawing/Walk-2.zvd"));

    auto opened = Open(folder);
    AS_DrawingLevelObj* walk = LevelNamed(*opened, "Walk");
    AS_DrawingLevelObj* scan = LevelNamed(*opened, "Scan");
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(scan, nullptr);
    // Nothing is read until asked for; the drawing that never had content names no file.
    for (AS_DrawingLevelObj* level : {walk, scan})
        for (auto it = level->GetCommon()->BeginDrawing(); it != level->GetCommon()->EndDrawing(); ++it)
        {
            EXPECT_EQ(it->second.HasFile(), &it->second != walk->GetDrawing(2));
            EXPECT_EQ(it->second.GetLoadedDrawingObj(), nullptr);
        }
    EXPECT_NE(dynamic_cast<GR_VectorDrawingObj*>(walk->GetDrawing(0)->GetDrawingObj()), nullptr);
    auto* bitmap = dynamic_cast<GR_BitmapDrawingObj*>(scan->GetDrawing(0)->GetDrawingObj());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetBitmap()->GetWidth(), 4u);

    // The drawing saved without content has no file and is simply empty: no missing file is reported,
    // neither by the save, which reads every drawing for the fonts of its texts, nor on first use.
    EXPECT_EQ(walk->GetDrawing(2)->GetDrawingObj(), nullptr);
    EXPECT_FALSE(walk->GetDrawing(2)->HasFile());
    EXPECT_TRUE(fixture.m_recorder.m_messages.empty());
}

TEST(ProjectFolderTest, ANewEmptyGraphicObjectIsWrittenAndReadBackWithoutAMissingFile)
{
    SceneFixture fixture;
    UT_String const folder = fixture.Folder("Project");
    {
        auto project = NewProject();
        CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
        AS_VectorGraphicLevelObj* walk = AddVectorLevel(scene, "Walk");
        // A cell made ready for drawing, as new cells and pages are, with nothing drawn yet.
        AS_DopeSheetDrawingObj* one = walk->GetDrawing(walk->CreateDrawing());
        ASSERT_NE(one->CreateDrawing(), nullptr);
        walk->SetCellDrawingId(one->GetDrawingId(), 0);
        ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(PL_FileSpec(folder), project.get()));
        project->SaveWasSuccessfull();
        EXPECT_TRUE(one->HasFile());
    }
    EXPECT_TRUE(Exists(folder, "Scene-001/Drawing/Walk-1.zvd"));
    auto opened = Open(folder);
    AS_DrawingLevelObj* walk = LevelNamed(*opened, "Walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_NE(dynamic_cast<GR_VectorDrawingObj*>(walk->GetDrawing(0)->GetDrawingObj()), nullptr);
    EXPECT_TRUE(fixture.m_recorder.m_messages.empty());
}

TEST(ProjectFolderTest, NamesFromFilesStayOneFileInTheirFolder)
{
    SceneFixture fixture;
    UT_String const folder = fixture.Folder("Project");
    auto project = NewProject();
    CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
    // Names such as these arrive from old files and payloads, bypassing the checks of renaming.
    for (char const* name : {"../../escape", "a:b", "..", "sub/dir"})
    {
        AS_VectorGraphicLevelObj* level = AddVectorLevel(scene, "tmp");
        level->GetCommon()->AS_CommonLevel::SetLevelName(UT_String(name));
        level->GetDrawing(level->CreateDrawing())->SetDrawingObj(new GR_VectorDrawingObj());
    }
    ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(PL_FileSpec(folder), project.get()));

    QString const outside = fixture.m_temp.Outside();
    QStringList const drawings = Files(folder.ToQString() + "/Scene-001/Drawing");
    EXPECT_EQ(drawings.size(), 4) << drawings.join(", ").toStdString();
    for (QString const& file : drawings)
        EXPECT_FALSE(file.contains('/')) << file.toStdString();
    // Nothing beside the project folder.
    EXPECT_EQ(Files(outside).filter(QRegularExpression("^Project/")).size(), Files(outside).size());

    // The display names are kept, and each drawing reads back from its own file.
    auto opened = Open(folder);
    for (char const* name : {"../../escape", "a:b", "..", "sub/dir"})
    {
        AS_DrawingLevelObj* level = LevelNamed(*opened, name);
        ASSERT_NE(level, nullptr) << name;
        EXPECT_NE(level->GetCommon()->BeginDrawing()->second.GetDrawingObj(), nullptr) << name;
    }
    EXPECT_TRUE(fixture.m_recorder.m_messages.empty());
}

TEST(ProjectFolderTest, ADrawingThatCannotBeWrittenFailsTheSaveAndKeepsTheOldProject)
{
    SceneFixture fixture;
    UT_String const folder = fixture.Folder("Project");
    auto project = NewProject();
    CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
    AS_VectorGraphicLevelObj* walk = AddVectorLevel(scene, "Walk");
    walk->GetDrawing(walk->CreateDrawing())->SetDrawingObj(new GR_VectorDrawingObj());
    ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(PL_FileSpec(folder), project.get()));
    PL_FileSpec const projectFile = CDatabaseManager::GetProjectFilePath(PL_FileSpec(folder), project.get());
    QFile file(projectFile.GetFilePath().ToQString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray const before = file.readAll();
    file.close();

    // A name longer than any file name: the drawing's file cannot be formed.
    AS_VectorGraphicLevelObj* longName = AddVectorLevel(scene, "tmp");
    longName->GetCommon()->AS_CommonLevel::SetLevelName(UT_String(std::string(300, 'x').c_str()));
    longName->GetDrawing(longName->CreateDrawing())->SetDrawingObj(new GR_VectorDrawingObj());
    EXPECT_FALSE(CDatabaseManager::StoreAnimationSet(PL_FileSpec(folder), project.get()));

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    ASSERT_FALSE(fixture.m_recorder.m_messages.empty());
    UT_String const& shown = fixture.m_recorder.m_messages.back();
    EXPECT_NE(shown.find(UT_String("[E1011]")), UT_String::npos);
    EXPECT_NE(shown.find(UT_String("xxxx-1")), UT_String::npos);
}

// A palette's texture is written beside the project in its textures folder and read from there when the
// project opens again, although the project's body is read through a stream that reads ahead of the file.
TEST(ProjectFolderTest, ATexturesImageComesBackWithTheProject)
{
    SceneFixture fixture;
    UT_String const folder = fixture.Folder("Project");
    CM_ColorId_t id;
    {
        auto project = NewProject();
        CM_PaletteList* const palettes = project->GetMainPaletteList();
        palettes->CreateDefaultPalette();
        CM_Palette* const palette = palettes->GetPalette(0u);
        auto* const pixels = new BM_PixelMap<BM_PixelRgba32>(4, 2);
        auto* const texture = new CM_Texture(palette->GetCurrentStyleId(), UT_String("Grass"), pixels, true);
        palette->AddColor(texture);
        id = texture->GetColorId();
        ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(PL_FileSpec(folder), project.get()));
    }
    EXPECT_EQ(QDir(folder.ToQString() + "/Textures").entryList(QDir::Files).size(), 1);

    auto opened = std::make_unique<CAnimationSetObj>();
    ASSERT_TRUE(CDatabaseManager::LoadAnimationSet(
        CDatabaseManager::GetProjectFilePath(PL_FileSpec(folder), opened.get()), opened.get()));
    CM_Palette* const palette = opened->GetMainPaletteList()->GetPalette(0u);
    ASSERT_NE(palette, nullptr);
    CM_Texture const* texture = nullptr;
    for (auto it = palette->Begin(); it != palette->End(); ++it)
        if (auto const* const candidate = dynamic_cast<CM_Texture const*>(it->get()))
            if (candidate->GetColorId() == id)
                texture = candidate;
    ASSERT_NE(texture, nullptr);
    BM_Bitmap const* const image = texture->GetBitmap(palette->GetCurrentStyleId());
    ASSERT_NE(image, nullptr) << "the texture came back without its image";
    EXPECT_EQ(image->GetWidth(), 4u);
    EXPECT_EQ(image->GetHeight(), 2u);
    EXPECT_TRUE(fixture.m_recorder.m_messages.empty());
}

} // namespace project_folder_test
