#include "AS_SoundFileManager.h"
#include "AS_SoundLevel.h"
#include "CDatabaseManager.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DB_SaveLog.h"
#include "MemorySoundStore.h"
#include "SE_SoundBufferIntrf.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace as_sound_file_manager_test
{

namespace
{
class AS_SoundFileManagerTest : public ::testing::Test
{
protected:
    AS_SoundFileManagerTest()
    {
        m_manager.SetRootDirectory(PL_FileSpec(UT_String(m_project.toUtf8().constData())));
        QDir().mkpath(m_project + "/Sound");
        QDir().mkpath(m_project + "/Elsewhere");
    }
    // A file of the given content; returns its path.
    QString Write(QString const& path, QByteArray const& bytes) const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    PL_FileSpec Spec(QString const& path) const { return PL_FileSpec(UT_String(path.toUtf8().constData())); }
    QStringList SoundFiles() const { return QDir(m_project + "/Sound").entryList(QDir::Files, QDir::Name); }

    scene_test::SceneFixture m_scene;
    MemorySoundStoreFactory m_store;
    QString m_project = QString::fromStdString(m_scene.Folder("Project").utf8());
    AS_SoundFileManager m_manager;
};
} // namespace

TEST_F(AS_SoundFileManagerTest, ImportsAreKeptOnceUnderUniqueNames)
{
    QString const voice = Write(m_project + "/Elsewhere/voice.wav", "first");
    SE_SoundData* first = m_manager.CreateImportedFile(Spec(voice));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), UT_String("voice.wav"));
    EXPECT_EQ(m_manager.CreateImportedFile(Spec(voice)), first) << "same bytes: the same sound";

    QDir().mkpath(m_project + "/B");
    QDir().mkpath(m_project + "/C");
    SE_SoundData* second = m_manager.CreateImportedFile(Spec(Write(m_project + "/B/voice.wav", "second")));
    SE_SoundData* third = m_manager.CreateImportedFile(Spec(Write(m_project + "/C/voice.wav", "third")));
    ASSERT_TRUE(second && third);
    EXPECT_EQ(second->GetName(), UT_String("voice-1.wav"));
    EXPECT_EQ(third->GetName(), UT_String("voice-2.wav"));
    EXPECT_EQ(m_manager.GetSounds().size(), 3u);
    EXPECT_EQ(m_manager.CreateImportedFile(Spec(m_project + "/none.wav")), nullptr);
}

TEST_F(AS_SoundFileManagerTest, UniqueNames)
{
    m_manager.CreateWithPtr(UT_String("readme"), reinterpret_cast<unsigned char const*>("a"), 1);
    m_manager.CreateWithPtr(UT_String(".hidden"), reinterpret_cast<unsigned char const*>("b"), 1);
    m_manager.CreateWithPtr(UT_String("a.b.wav"), reinterpret_cast<unsigned char const*>("c"), 1);
    Write(m_project + "/Sound/ondisk.wav", "another project's take");
    struct Case
    {
        char const* name;
        char const* unique;
    } const cases[] = {
        {"readme", "readme-1"},
        {".hidden", ".hidden-1"},
        {"a.b.wav", "a.b-1.wav"},
        {"free.wav", "free.wav"},
        {"ondisk.wav", "ondisk-1.wav"}, // a file already in the folder is never overwritten
        {"../../escape.wav", "escape.wav"},
        {"sub/readme", "readme-1"},
        {"..", "Sound"},
        {"", "Sound"},
    };
    for (Case const& c : cases)
    {
        UT_String name(c.name);
        m_manager.FindUniqueName(name);
        EXPECT_EQ(name, UT_String(c.unique)) << c.name;
    }
}

TEST_F(AS_SoundFileManagerTest, FindingByNameAndContent)
{
    auto const* bytes = reinterpret_cast<unsigned char const*>("drum bytes");
    SE_SoundData* drum = m_manager.CreateWithPtr(UT_String("drum.wav"), bytes, 10);
    ASSERT_NE(drum, nullptr);
    EXPECT_EQ(m_manager.CreateWithPtr(UT_String("other.wav"), bytes, 10), drum);
    EXPECT_EQ(m_manager.Find(UT_String("drum.wav")), drum);
    EXPECT_EQ(m_manager.Find(UT_String("x"), bytes, 10), drum);
    SE_SoundData* changed =
        m_manager.CreateWithPtr(UT_String("drum.wav"), reinterpret_cast<unsigned char const*>("new"), 3);
    ASSERT_NE(changed, drum);
    EXPECT_EQ(changed->GetName(), UT_String("drum-1.wav"));

    // Opening from the folder: only a plain name of an existing file.
    Write(m_project + "/Sound/take.wav", "take");
    Write(m_project + "/secret.wav", "secret");
    EXPECT_NE(m_manager.CreateOpenFile(UT_String("take.wav")), nullptr);
    EXPECT_EQ(m_manager.CreateOpenFile(UT_String("../secret.wav")), nullptr);
    EXPECT_EQ(m_manager.CreateOpenFile(UT_String("missing.wav")), nullptr);
}

TEST_F(AS_SoundFileManagerTest, UnusedSoundsAreRemovedAtSaveAndForgottenAfterIt)
{
    UT_SharedPtr<SE_SoundData> used(
        m_manager.CreateWithPtr(UT_String("used.wav"), reinterpret_cast<unsigned char const*>("used"), 4));
    Write(m_project + "/Sound/old.wav", "old");
    Write(m_project + "/Sound/old.wff", "BINW");
    ASSERT_NE(m_manager.CreateOpenFile(UT_String("old.wav")), nullptr);
    {
        SmPtr<DB_SaveLog> log = CDatabaseManager::GetSaveLog();
        EXPECT_TRUE(m_manager.SaveAllSoundFiles(true));
        EXPECT_EQ(m_manager.GetSounds().size(), 2u) << "listed until the save succeeded";
    }
    m_manager.AfterStoreCompleted();
    EXPECT_EQ(m_manager.GetSounds().size(), 1u);
    EXPECT_EQ(m_manager.Find(UT_String("old.wav")), nullptr);
    EXPECT_TRUE(SoundFiles().contains("used.wav"));
    EXPECT_FALSE(SoundFiles().contains("old.wav"));
    EXPECT_FALSE(SoundFiles().contains("old.wff"));
}

namespace
{
// A buffer factory that decodes nothing, as for a damaged sound file.
class RefusingBufferFactory : public SE_SoundBufferFactoryAbstract
{
public:
    RefusingBufferFactory() : m_previous(m_impl) { m_impl = this; }
    ~RefusingBufferFactory() override { m_impl = m_previous; }
    SE_SoundBufferIntrf* Create(UT_SharedPtr<SE_SoundData>, SE_SoundBufferDesc const&) override
    {
        return nullptr;
    }
    SE_SoundBufferIntrf* Create(UT_SharedPtr<SE_SoundData>, int) override { return nullptr; }
    SE_SoundBufferIntrf* Clone(SE_SoundBufferIntrf*) override { return nullptr; }
    SE_SoundDataIteratorInterface* GetIterator(SE_SoundBufferIntrf*) override { return nullptr; }

private:
    SE_SoundBufferFactoryAbstract* m_previous;
};
} // namespace

TEST_F(AS_SoundFileManagerTest, AnUndecodableSoundALevelNamesKeepsItsFile)
{
    // A stored cell naming "broken.wav": name, description, no embedded bytes, flags, no lip-sync.
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, false);
        store << UT_String("broken.wav") << SE_SoundBufferDesc() << std::int32_t(2) << false << false
              << std::uint32_t(0) << std::uint32_t(0);
    }
    Write(m_project + "/Sound/broken.wav", "not a sound");
    AS_SoundFileManager& manager = AS_SoundFileManager::GetInstance();
    manager.SetRootDirectory(m_manager.GetRootDirectory());
    {
        RefusingBufferFactory refusing;
        AS_DopeSheetSoundCell cell;
        memory.Reset();
        CPersistentStore store(&memory, false);
        AS_SoundLevel::ReadCell(store, cell);
        EXPECT_TRUE(cell.IsPlaceholder());
        EXPECT_EQ(m_scene.m_recorder.m_messages.size(), 1u);
        {
            SmPtr<DB_SaveLog> log = CDatabaseManager::GetSaveLog();
            EXPECT_TRUE(manager.SaveAllSoundFiles(true));
        }
        manager.AfterStoreCompleted();
        EXPECT_TRUE(SoundFiles().contains("broken.wav"));
    }
    manager.AfterStoreCompleted();
    manager.SetRootDirectory(PL_FileSpec());
    EXPECT_TRUE(manager.GetSounds().empty());
}

} // namespace as_sound_file_manager_test
