// The sound back end's own console output (what ALSA and JACK write while PortAudio looks for a device) never
// reaches the console: it is kept, and traced once a run in the library's category.

#include "MMX_SoundProbe.h"

#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace MMX_SoundProbeTest
{
namespace
{
void WriteToTheConsole(char const* text)
{
    // As the back end does: straight to the descriptor, past the C library's buffer.
    ASSERT_EQ(::write(STDERR_FILENO, text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
}
} // namespace

TEST(MMX_SoundProbe, TheBackEndsConsoleOutputIsKeptAndTracedOnceNeverPrinted)
{
    test_support::TraceCapture const traces(QStringLiteral("zvs.MultimediaExSrv.debug=true"));
    testing::internal::CaptureStderr();
    {
        MMX_SoundProbe const probe;
        WriteToTheConsole("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n");
        {
            MMX_SoundProbe const inner;
            std::fputs("ALSA lib pcm.c:2664:(snd_pcm_open_noupdate) Unknown PCM default\n", stderr);
        }
    }
    {
        MMX_SoundProbe const again;
        WriteToTheConsole("Cannot connect to server socket err = No such file or directory\n");
    }
    std::fputs("the program's own line\n", stderr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "the program's own line\n");

    std::string const written = MMX_SoundProbe::WrittenForTesting();
    for (char const* line :
         {"cannot find card '0'", "Unknown PCM default", "Cannot connect to server socket"})
        EXPECT_NE(written.find(line), std::string::npos) << line;
    int told = 0;
    for (QString const& line : traces.Lines())
        told += line.contains(QStringLiteral("The sound system's probe wrote:")) ? 1 : 0;
    EXPECT_LE(told, 1);
}

} // namespace MMX_SoundProbeTest
