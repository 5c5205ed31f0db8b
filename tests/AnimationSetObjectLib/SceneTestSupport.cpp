#include "SceneTestSupport.h"

#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BM_SystemQt.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "GuiTestApplication.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

#include <QDir>

namespace scene_test
{
int MessageRecorder::HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                                   UT_String const&, UT_String const&)
{
    m_messages.push_back(text);
    return 1;
}

SceneFixture::SceneFixture() : m_handler(&m_recorder)
{
    test_support::GuiTestApplication();
    // Bitmap files are read and written through the program's image codecs.
    BM_System::InstallDefault();
    // The product's configuration (default levels, camera level of new scenes), keeping the private folder.
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
    test_support::ScopedTempRoot::SetTempFolder(m_temp.Root());
    AS_DopeSheetDrawingObj::RearmMissingFileMessage();
}

SceneFixture::~SceneFixture() = default;

UT_String SceneFixture::Folder(char const* name) const
{
    QString const path = m_temp.Outside() + QString("/") + QString(name);
    QDir().mkpath(path);
    return UT_String(path);
}

std::unique_ptr<CAnimationSetObj> NewProject()
{
    auto project = std::make_unique<CAnimationSetObj>();
    AddScene(*project, "Scene");
    project->SetCurrentDopeSheet(project->GetDopeSheetOrder().front(), CAnimationSetObj::eScene);
    return project;
}

CDopeSheetObj* AddScene(CAnimationSetObj& project, char const* name)
{
    auto* scene = new CDopeSheetObj();
    AS_DopeSheetId const id = project.GetNextDopeSheetId();
    scene->Initialize(id, UT_String(name), project.GetMainPaletteList());
    project.AddDopeSheet(scene, -1);
    project.GetMainPaletteList()->AddNewScene(id);
    return scene;
}

AS_VectorGraphicLevelObj* AddVectorLevel(CDopeSheetObj& scene, char const* name)
{
    auto* level = static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), scene.GetNextLevelId()));
    scene.AddLevel(level, false);
    return level;
}

std::vector<unsigned char> StoreProject(CAnimationSetObj const& project, bool selfContained, int version)
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, selfContained);
        store.SetFileVersion(version);
        project.Store(store);
    }
    return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
}

std::unique_ptr<CAnimationSetObj> LoadProject(std::vector<unsigned char> const& bytes, bool selfContained,
                                              int version)
{
    DB_MemFile memory;
    if (!bytes.empty())
        memory.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
    memory.Reset();
    CPersistentStore store(&memory, selfContained);
    store.SetFileVersion(version);
    auto project = std::make_unique<CAnimationSetObj>();
    project->Load(store);
    return project;
}
} // namespace scene_test
