// The project's own sound file manager: its sounds saved with the project into the "Sound" folder.

#include "AS_SoundFileManager.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "MemorySoundStore.h"
#include "SceneTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace as_project_sound_test
{

using namespace scene_test;

namespace
{
// Makes the project the open one while it lives.
struct OpenProject
{
    explicit OpenProject(CAnimationSetObj* project) : previous(CAnimationSetObj::s_pAS)
    {
        CAnimationSetObj::s_pAS = project;
    }
    ~OpenProject() { CAnimationSetObj::s_pAS = previous; }
    CAnimationSetObj* previous;
};

QByteArray Bytes(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

unsigned char const* Raw(char const* text)
{
    return reinterpret_cast<unsigned char const*>(text);
}
} // namespace

TEST(AS_ProjectSound, TheOpenProjectSavesItsSoundsAndForgetsUnusedOnesOnlyAfterTheSave)
{
    SceneFixture fixture;
    MemorySoundStoreFactory stores;
    UT_String const folder = fixture.Folder("Project");
    QString const sounds = folder.ToQString() + "/Sound/";
    auto project = NewProject();
    OpenProject open(project.get());
    project->SetRootDirectory(PL_FileSpec(folder));

    AS_SoundFileManager& manager = AS_SoundFileManager::GetInstance();
    ASSERT_EQ(&manager, project->GetSoundFileManager());
    EXPECT_EQ(manager.GetRootDirectory().GetFilePath(), folder);
    UT_SharedPtr<SE_SoundData> used(manager.CreateWithPtr(UT_String("voice.wav"), Raw("voice bytes"), 11));
    manager.CreateWithPtr(UT_String("old.wav"), Raw("old bytes"), 9); // held by the manager alone

    ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(PL_FileSpec(folder), project.get()));
    EXPECT_EQ(Bytes(sounds + "voice.wav"), QByteArray("voice bytes"));
    EXPECT_FALSE(QFile::exists(sounds + "old.wav"));
    EXPECT_EQ(manager.GetSounds().size(), 2u) << "listed until the document reports the save done";
    project->SaveWasSuccessfull();
    ASSERT_EQ(manager.GetSounds().size(), 1u);
    EXPECT_EQ(manager.GetSounds()[0].get(), used.get());

    // A project that is not the open one keeps its own sounds apart.
    auto other = NewProject();
    EXPECT_NE(other->GetSoundFileManager(), &manager);
    EXPECT_TRUE(other->GetSoundFileManager()->GetSounds().empty());
}

TEST(AS_ProjectSound, ASoundThatCannotBeWrittenFailsTheSave)
{
    SceneFixture fixture;
    MemorySoundStoreFactory stores;
    UT_String const folder = fixture.Folder("Project");
    auto project = NewProject();
    OpenProject open(project.get());
    project->SetRootDirectory(PL_FileSpec(folder));
    UT_SharedPtr<SE_SoundData> used(
        AS_SoundFileManager::GetInstance().CreateWithPtr(UT_String("voice.wav"), Raw("voice"), 5));
    // A file where the sound folder belongs: nothing can be written into it.
    QFile blocker(folder.ToQString() + "/Sound");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_FALSE(CDatabaseManager::StoreAnimationSet(PL_FileSpec(folder), project.get()));
    EXPECT_FALSE(fixture.m_recorder.m_messages.empty());
    EXPECT_EQ(AS_SoundFileManager::GetInstance().GetSounds().size(), 1u);
}

} // namespace as_project_sound_test
