#include "MMX_SoundBuffer.h"
#include "SoundFixtures.h"

#include "CDatabaseManager.h"
#include "DB_SaveLog.h"
#include "SmPtr.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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

} // namespace
