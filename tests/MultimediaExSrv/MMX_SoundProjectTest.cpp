#include "MMX_SoundBuffer.h"
#include "SoundFixtures.h"

#include "AS_SoundFileManager.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "GuiTestApplication.h"
#include "ScopedTempRoot.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

#include "CDatabaseManager.h"
#include "DB_SaveLog.h"
#include "SmPtr.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace mmx_sound_project_test
{

using namespace sound_test;

namespace
{

QByteArray Bytes(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Imported real sounds saved into a project's sound folder, then opened again from there.
TEST(MMX_SoundProject, ImportedSoundsLandByteIdenticalAndReopenWithTheirCachedSummary)
{
    SoundFolder folder;
    ASSERT_TRUE(folder.IsValid());
    QString const soundFolder = folder.Path("Project/Sound");
    ASSERT_TRUE(QDir().mkpath(soundFolder));
    PL_FileSpec const sounds{UT_String(soundFolder)};
    struct Case
    {
        char const* name;
        QString path;
    } const cases[] = {
        {"voice.wav", folder.Tone("voice.wav", 1.0, 22050, 16, 1)},
        {"drum.aiff", folder.Tone("drum.aiff", 0.5, 44100, 16, 2)},
        {"song.mp3", folder.Encoded("song.mp3", 1.0, 44100, "libmp3lame")},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto data = Imported(c.path, c.name);
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(MMX_SoundBuffer(data).ComputeWaveForm(nullptr));
        {
            SmPtr<DB_SaveLog> log = CDatabaseManager::GetSaveLog();
            ASSERT_TRUE(data->DoSave(sounds));
        }
        QString const saved = soundFolder + "/" + c.name;
        EXPECT_EQ(Bytes(saved), Bytes(c.path));
        QString const cache = soundFolder + "/" + QString(c.name).section('.', 0, 0) + ".wff";
        EXPECT_TRUE(Bytes(cache).startsWith("BINW"));
        EXPECT_EQ(Bytes(cache).size(), 4 + 2 * static_cast<qsizetype>(data->GetWFFData()->size()));

        // A cache of known content shows where the reopened summary comes from.
        QFile marked(cache);
        ASSERT_TRUE(marked.open(QIODevice::WriteOnly));
        marked.write("BINW\x11\x22\x33\x44", 8);
        marked.close();
        UT_SharedPtr<SE_SoundData> reopened(new SE_SoundData);
        reopened->OpenFile_priv(UT_String(c.name), sounds);
        MMX_SoundBuffer buffer(reopened);
        ASSERT_TRUE(buffer.ComputeWaveForm(nullptr));
        EXPECT_EQ(*reopened->GetWFFData(), (SE_WaveForm{{0x11, 0x22}, {0x33, 0x44}}));
        EXPECT_TRUE(buffer.IsDisplayable());
    }
}

// Makes the project the open one while it lives, as the document does.
struct OpenProject
{
    explicit OpenProject(CAnimationSetObj* project) { CAnimationSetObj::s_pAS = project; }
    ~OpenProject() { CAnimationSetObj::s_pAS = nullptr; }
};

AS_SoundLevel* FirstSoundLevel(CAnimationSetObj const& project)
{
    for (auto const& element : project.GetDopeSheetOrder().front()->GetLevelList())
        if (auto* level = dynamic_cast<AS_SoundLevel*>(element.GetLevel()))
            return level;
    return nullptr;
}

// A sound imported into a sound level of a project, saved with the project and found again on opening it.
TEST(MMX_SoundProject, AProjectSavesTheSoundOfItsLevelsAndFindsItWhenOpened)
{
    SoundFolder sounds;
    ASSERT_TRUE(sounds.IsValid());
    test_support::GuiTestApplication();
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
    test_support::ScopedTempRoot temp;
    QString const folder = temp.Outside() + "/Project";
    ASSERT_TRUE(QDir().mkpath(folder));
    QString const voice = sounds.Tone("voice.wav", 1.0, 22050, 16, 1);
    int length = 0;
    {
        CAnimationSetObj project;
        OpenProject open(&project);
        project.SetRootDirectory(PL_FileSpec(UT_String(folder)));
        auto* scene = new CDopeSheetObj();
        scene->Initialize(project.GetNextDopeSheetId(), UT_String("Scene"), project.GetMainPaletteList());
        project.AddDopeSheet(scene, -1);
        project.GetMainPaletteList()->AddNewScene(scene->GetDopeSheetId());
        project.SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId());
        scene->AddLevel(level, false);
        length = level->Import(PL_FileSpec(UT_String(voice)), 3);
        ASSERT_GE(length, project.GetFrameRate()); // one second at the project's rate
        ASSERT_EQ(project.GetSoundFileManager()->GetSounds().size(), 1u);
        ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(PL_FileSpec(UT_String(folder)), &project));
        project.SaveWasSuccessfull();
    }
    EXPECT_EQ(Bytes(folder + "/Sound/voice.wav"), Bytes(voice));

    CAnimationSetObj reopened;
    OpenProject open(&reopened);
    reopened.SetRootDirectory(PL_FileSpec(UT_String(folder)));
    PL_FileSpec const file = CDatabaseManager::GetProjectFilePath(PL_FileSpec(UT_String(folder)), &reopened);
    ASSERT_TRUE(CDatabaseManager::LoadAnimationSet(file, &reopened));
    AS_SoundLevel* level = FirstSoundLevel(reopened);
    ASSERT_NE(level, nullptr);
    UT_SharedPtr<SE_SoundData> data = level->GetSoundData(3);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetName(), UT_String("voice.wav"));
    EXPECT_EQ(reopened.GetSoundFileManager()->GetSounds().size(), 1u);
    EXPECT_EQ(level->GetSoundCells()[0].GetStopFrame(), 3u + static_cast<unsigned>(length));
}

} // namespace

} // namespace mmx_sound_project_test
