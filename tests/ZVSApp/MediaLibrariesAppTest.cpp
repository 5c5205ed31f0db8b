// The sound, movie and scanner libraries (FFmpeg with the codecs' libraries it brings in, PortAudio,
// libsndfile, SANE) are not in the program's memory while a new document is open, and load when the sound
// and movie services are first asked for: a session that plays, imports and scans nothing keeps none of them.
#include "AppTestSupport.h"
#include "MMX_Util.h"

#include <QFile>
#include <gtest/gtest.h>

namespace media_libraries_test
{

using namespace app_test;

namespace
{
// The files of those libraries mapped into this process now.
QStringList MediaFilesMapped()
{
    QStringList files;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("/proc/self/maps unreadable")};
    for (QByteArray const& line : maps.readAll().split('\n'))
        for (char const* const library :
             {"/libavformat.so", "/libavcodec.so", "/libavutil.so", "/libswscale.so", "/libswresample.so",
              "/libportaudio.so", "/libsndfile.so", "/libsane.so"})
            if (line.contains(library))
                files << QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1));
    files.removeDuplicates();
    return files;
}
} // namespace

TEST(MediaLibraries, ANewDocumentMapsNoneAndTheSoundServicesLoadFFmpegWhenFirstAsked)
{
    if (!MediaFilesMapped().isEmpty())
        GTEST_SKIP() << "an earlier test of this process has used the sound and movie services";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    bool documentOpen = false;
    QStringList withDocument;
    bool initialized = false;
    QStringList afterServices;
    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       When([&application]
                            { return application.GetWorkingDoc() && application.GetEditors().size() == 4; },
                            [&]
                            {
                                documentOpen = true;
                                withDocument = MediaFilesMapped();
                                initialized = MMX_Util::Initialize();
                                afterServices = MediaFilesMapped();
                                PressQuit(application);
                            });
                   });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(documentOpen);
    EXPECT_TRUE(withDocument.isEmpty()) << withDocument.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(initialized) << "the sound services found FFmpeg too old or missing";
    EXPECT_TRUE(afterServices.filter(QStringLiteral("/libavformat.so")).size() == 1 &&
                afterServices.filter(QStringLiteral("/libavcodec.so")).size() == 1)
        << afterServices.join(QLatin1Char(' ')).toStdString();
}

} // namespace media_libraries_test
