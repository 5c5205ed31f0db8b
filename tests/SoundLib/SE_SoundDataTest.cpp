#include "SE_SoundData.h"
#include "MemorySoundStore.h"
#include "SE_SoundDataIteratorInterface.h"

#include "ByteTestSupport.h"
#include "CDatabaseManager.h"
#include "DB_SaveLog.h"
#include "PL_FileChange.h"
#include "ScopedTempRoot.h"
#include "SmPtr.h"
#include "UT_SharedPtr.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace se_sound_data_test
{

using test_support::FileBytes;

namespace
{

std::vector<unsigned char> Chars(std::string const& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

void WriteBytes(QString const& path, std::string const& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

class SE_SoundDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.IsValid());
        m_sound = m_temp.Outside() + "/Project/Sound";
        ASSERT_TRUE(QDir().mkpath(m_sound));
        MemorySoundStore::sReads = 0;
    }

    PL_FileSpec Folder() const { return PL_FileSpec(UT_String(m_sound)); }
    QString In(char const* name) const { return m_sound + "/" + name; }

    // Saves through a project save's transaction, which renames the new files into place when it ends.
    bool Save(SE_SoundData& data)
    {
        SmPtr<DB_SaveLog> log = CDatabaseManager::GetSaveLog();
        return data.DoSave(Folder());
    }

    static UT_SharedPtr<SE_SoundData> Imported(std::string const& bytes, char const* name)
    {
        UT_SharedPtr<SE_SoundData> data(new SE_SoundData);
        data->ImportFile_priv(bytes.data(), bytes.size(), UT_String(name));
        return data;
    }

    test_support::ScopedTempRoot m_temp;
    MemorySoundStoreFactory m_factory;
    QString m_sound;
};

TEST(SE_SoundData, CacheNameAndExtensionComeFromTheLastDot)
{
    struct Case
    {
        char const* name;
        char const* wff;
        char const* extension;
    } const cases[] = {
        {"drum", "drum.wff", ""},
        {"a.b.wav", "a.b.wff", "wav"},
        {"voice.wav", "voice.wff", "wav"},
    };
    MemorySoundStoreFactory factory;
    for (Case const& c : cases)
    {
        SE_SoundData data;
        data.OpenFile_priv(UT_String(c.name), PL_FileSpec());
        EXPECT_EQ(data.GetWffFileName(), UT_String(c.wff)) << c.name;
        EXPECT_EQ(data.GetExtension(), UT_String(c.extension)) << c.name;
    }
}

TEST(SE_SoundData, OnlyOnePlainPathComponentIsASafeName)
{
    EXPECT_TRUE(SE_SoundData::IsSafeName(UT_String("voice.wav")));
    EXPECT_TRUE(SE_SoundData::IsSafeName(UT_String(".hidden")));
    UT_String withNul(UT_String("a"));
    withNul.push_back(0);
    withNul += UT_String("b");
    for (UT_String const& name : {UT_String(""), UT_String("."), UT_String(".."), UT_String("../x.wav"),
                                  UT_String("a/b.wav"), UT_String("/etc/passwd"), withNul})
        EXPECT_FALSE(SE_SoundData::IsSafeName(name));
}

TEST(SE_SoundData, CacheReaderTakesTextOrBinaryPairsAndRefusesAnythingElse)
{
    struct Case
    {
        char const* what;
        std::string bytes;
        bool null;
        SE_WaveForm pairs;
    } const cases[] = {
        {"text pairs keep the low bytes", "TXTW1 2\n-1 300\n", false, {{1, 2}, {-1, 44}}},
        {"text in hexadecimal and octal", "TXTW 0x10 010", false, {{16, 8}}},
        {"text stops at a pair that does not read", "TXTW1 2 3 x 4 5", false, {{1, 2}}},
        {"binary header alone", "BINW", false, {}},
        {"binary pairs, an odd last byte dropped", std::string("BINW\x01\xff\x7f", 7), false, {{1, -1}}},
        {"unknown header", "WAVE1234", true, {}},
        {"shorter than a header", "BIN", true, {}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<SE_WaveForm> read(SE_SoundData::ReadWaveForm(
            reinterpret_cast<unsigned char const*>(c.bytes.data()), c.bytes.size()));
        ASSERT_EQ(read == nullptr, c.null);
        if (read)
        {
            EXPECT_EQ(*read, c.pairs);
        }
    }
}

// A minimal iterator over a fixed length, recording where it was sent.
class CountingIterator : public SE_SoundDataIteratorInterface
{
public:
    explicit CountingIterator(unsigned long rate) { m_sampleRate = rate; }
    void Begin(unsigned long, int, int) override {}
    void Seek(unsigned long sample) override { sought = sample; }
    bool FillNextBuffer(void*, unsigned long& count) override
    {
        count = 0;
        return false;
    }
    unsigned long GetSampleCount() const override { return 33075; }
    using SE_SoundDataIteratorInterface::Seek;

    unsigned long sought = 12345;
};

TEST(SE_SoundDataIteratorInterface, SecondsBecomeFramesClampedToTheUnsignedRange)
{
    CountingIterator iterator(22050);
    EXPECT_FLOAT_EQ(iterator.GetPlayTime(), 1.5f);
    struct Case
    {
        float seconds;
        unsigned long frame;
    } const cases[] = {{-1.0f, 0}, {0.5f, 11025}, {1e9f, 4294967295UL}};
    for (Case const& c : cases)
    {
        iterator.Seek(c.seconds);
        EXPECT_EQ(iterator.sought, c.frame) << c.seconds;
    }
}

TEST_F(SE_SoundDataTest, ImportedSoundLandsByteIdenticalWithItsCacheAndReopensFromTheCache)
{
    std::string const bytes("RIFF\x10\0\0\0WAVEdata", 16);
    auto data = Imported(bytes, "voice.wav");
    data->SetWFFData(new SE_WaveForm{{1, 2}, {-3, 4}});
    EXPECT_FALSE(data->IsInFolder());
    ASSERT_TRUE(Save(*data));
    EXPECT_EQ(FileBytes(In("voice.wav")), Chars(bytes));
    EXPECT_EQ(FileBytes(In("voice.wff")), Chars(std::string("BINW\x01\x02\xfd\x04", 8)));
    EXPECT_FALSE(QFile::exists(In("voice.wav.new")));
    PL_FileSpec spec;
    ASSERT_TRUE(data->GetFileSpec(spec));
    EXPECT_EQ(spec.GetFilePath().ToQString(), In("voice.wav"));

    // Reopened: nothing is read until the bytes are asked for, and the summary comes from the cache.
    UT_SharedPtr<SE_SoundData> reopened(new SE_SoundData);
    reopened->OpenFile_priv(UT_String("voice.wav"), Folder());
    ASSERT_NE(reopened->LoadWFFData(), nullptr);
    EXPECT_EQ(*reopened->GetWFFData(), (SE_WaveForm{{1, 2}, {-3, 4}}));
    EXPECT_EQ(MemorySoundStore::sReads, 0);
    unsigned long size = 0;
    char const* held = reopened->GetSoundDataPtr(size);
    ASSERT_EQ(size, bytes.size());
    EXPECT_EQ(std::string(held, size), bytes);
    EXPECT_TRUE(reopened->IsSameSound(bytes.data(), bytes.size()));
    EXPECT_FALSE(reopened->IsSameSound(bytes.data(), bytes.size() - 1));
    reopened->GetSoundDataHandle(size);
    EXPECT_EQ(MemorySoundStore::sReads, 1);
}

TEST_F(SE_SoundDataTest, AnEmptySoundFileIsReadOnceAndStopsItsCacheFromLoading)
{
    WriteBytes(In("empty.wav"), "");
    WriteBytes(In("empty.wff"), "BINW\x01\x02");
    SE_SoundData data;
    data.OpenFile_priv(UT_String("empty.wav"), Folder());
    unsigned long size = 7;
    EXPECT_EQ(data.GetSoundDataHandle(size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(data.GetSoundDataHandle(size), nullptr);
    EXPECT_EQ(MemorySoundStore::sReads, 1);
    EXPECT_EQ(data.LoadWFFData(), nullptr);
}

TEST_F(SE_SoundDataTest, SoundFilesAreWrittenOnceAndNeverReplacedByOtherBytes)
{
    WriteBytes(In("take.wav"), "on disk");
    // Opened from the folder: an existing file stays as it is.
    SE_SoundData opened;
    opened.OpenFile_priv(UT_String("take.wav"), Folder());
    opened.AddData("x", 1); // no bytes held yet: nothing happens
    EXPECT_TRUE(Save(opened));
    EXPECT_EQ(FileBytes(In("take.wav")), Chars("on disk"));

    // Imported under a name another file already holds: the same bytes are fine, other bytes fail the save.
    EXPECT_TRUE(Save(*Imported("on disk", "take.wav")));
    EXPECT_FALSE(Save(*Imported("other sound", "take.wav")));
    EXPECT_EQ(FileBytes(In("take.wav")), Chars("on disk"));
}

// The disk refuses one call of the writing (the file's creation, its bytes, their flush): the save fails and
// leaves neither the file nor a part of it.
TEST_F(SE_SoundDataTest, ASoundOrCacheThatCannotBeWrittenFailsTheSave)
{
    struct Refuse
    {
        explicit Refuse(PL_FileCall refused)
        {
            PL_SetFileChangeWatcherForTesting([refused](unsigned long, PL_FileCall call)
                                              { return call == refused ? ENOSPC : 0; });
        }
        ~Refuse() { PL_SetFileChangeWatcherForTesting({}); }
    };
    for (PL_FileCall refused : {PL_FileCall::eCreate, PL_FileCall::eWrite, PL_FileCall::eSyncFile})
    {
        SCOPED_TRACE(PL_FileCallName(refused));
        QDir(m_sound).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_sound));
        {
            Refuse const refuse(refused);
            EXPECT_FALSE(Save(*Imported("bytes", "a.wav")));
        }
        EXPECT_FALSE(QFile::exists(In("a.wav")));

        // The sound is there already; only its cache is missing and cannot be written.
        WriteBytes(In("b.wav"), "bytes");
        auto data = Imported("bytes", "b.wav");
        data->SetWFFData(new SE_WaveForm{{0, 0}});
        {
            Refuse const refuse(refused);
            EXPECT_FALSE(Save(*data));
        }
        EXPECT_FALSE(QFile::exists(In("b.wff")));
        EXPECT_EQ(QDir(m_sound).entryList(QDir::Files | QDir::Hidden), QStringList{"b.wav"});
    }
}

TEST_F(SE_SoundDataTest, NamesLeadingOutOfTheSoundFolderAreNeverReadWrittenOrDeleted)
{
    WriteBytes(m_temp.Outside() + "/Project/secret.wav", "secret");
    for (char const* name : {"../secret.wav", "..", "sub/../../secret.wav"})
    {
        SCOPED_TRACE(name);
        SE_SoundData opened;
        opened.OpenFile_priv(UT_String(name), Folder());
        unsigned long size = 0;
        EXPECT_EQ(opened.GetSoundDataHandle(size), nullptr);
        EXPECT_FALSE(opened.RemoveFile(Folder()));
        PL_FileSpec spec;
        EXPECT_FALSE(opened.GetFileSpec(spec));
        EXPECT_FALSE(Save(*Imported("replacement", name)));
    }
    EXPECT_EQ(MemorySoundStore::sReads, 0);
    EXPECT_EQ(FileBytes(m_temp.Outside() + "/Project/secret.wav"), Chars("secret"));
    EXPECT_EQ(QDir(m_temp.Outside() + "/Project").entryList(QDir::Files), QStringList{"secret.wav"});
}

TEST_F(SE_SoundDataTest, RemovingDeletesTheSoundAndItsCacheWhenTheSaveEnds)
{
    WriteBytes(In("gone.wav"), "bytes");
    WriteBytes(In("gone.wff"), "BINW");
    WriteBytes(In("kept.wav"), "bytes");
    SE_SoundData gone;
    gone.OpenFile_priv(UT_String("gone.wav"), Folder());
    SE_SoundData kept;
    kept.OpenFile_priv(UT_String("kept.wav"), Folder());
    SE_SoundData missing;
    missing.OpenFile_priv(UT_String("missing.wav"), Folder());
    {
        SmPtr<DB_SaveLog> log = CDatabaseManager::GetSaveLog();
        EXPECT_TRUE(gone.RemoveFile(Folder()));
        EXPECT_FALSE(missing.RemoveFile(Folder()));
        EXPECT_TRUE(Imported("in memory", "x.wav")->RemoveFile(Folder()));
    }
    EXPECT_EQ(QDir(m_sound).entryList(QDir::Files), QStringList{"kept.wav"});
}

} // namespace

} // namespace se_sound_data_test
