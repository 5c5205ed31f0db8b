#include "MMX_Util.h"
#include "QT_Exception.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

namespace mmx_util_test
{

namespace
{

TEST(MMX_Util, SoundFormatsIncludeMovieFormatsInAnyCase)
{
    struct Case
    {
        char const* extension;
        bool sound;
        bool movie;
    } const cases[] = {
        {"WAV", true, false},  {"wav", true, false},  {"Wave", true, false}, {"aifc", true, false},
        {"mov", true, true},   {"MOV", true, true},   {"m4v", true, true},   {"mp3", true, false},
        {"swf", false, false}, {"txt", false, false}, {"", false, false},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(MMX_Util::IsFormatSupported(UT_String(c.extension)), c.sound) << c.extension;
        EXPECT_EQ(MMX_Util::IsMovieFormatSupported(UT_String(c.extension)), c.movie) << c.extension;
    }
}

TEST(MMX_Util, FiltersListTheFormatsInMapOrder)
{
    UT_String extension("x");
    UT_String filter;
    ASSERT_TRUE(MMX_Util::MFCObtainDefaultExtensionAndFilterForImport(extension, filter));
    EXPECT_EQ(extension, UT_String("wav"));
    EXPECT_EQ(filter.utf8(),
              "Supported Sound Formats (*.aif *.aifc *.aiff *.mp3 *.au *.wav *.wave *.m4a);;AIFF "
              "(*.aif *.aifc *.aiff);;MP3 - mpeg1 layer3 (*.mp3);;SUN uLaw (*.au);;Wave (*.wav "
              "*.wave);;m4a (*.m4a);;All Files (*)");
    ASSERT_TRUE(MMX_Util::GetMovieDefaultExtensionAndFilterForImport(extension, filter, false));
    EXPECT_EQ(extension, UT_String());
    EXPECT_EQ(filter.utf8(),
              "Supported Movie Formats (*.avi *.mpg *.mp4 *.mkv *.moov *.mov *.webm *.m4v);;AVI "
              "(*.avi);;MPEG (*.mpg);;MPEG-4 (*.mp4);;Matroska (*.mkv);;QuickTime movie (*.moov "
              "*.mov);;WebM (*.webm);;iPod (*.m4v);;All Files (*)");
    ASSERT_TRUE(MMX_Util::GetMovieDefaultExtensionAndFilterForImport(extension, filter, true));
    EXPECT_EQ(
        filter.utf8(),
        "Supported Movie Formats (*.avi *.mpg *.mp4 *.mkv *.moov *.mov *.webm *.m4v *.swf);;AVI "
        "(*.avi);;MPEG "
        "(*.mpg);;MPEG-4 (*.mp4);;Matroska (*.mkv);;QuickTime movie (*.moov *.mov);;WebM (*.webm);;iPod "
        "(*.m4v);;Flash (*.swf);;All Files (*)");
    MMX_Util::FormatMap formats{{"stale", {"x"}}};
    ASSERT_TRUE(MMX_Util::MFCObtainDefaultExtensionAndFilterForImport(formats));
    EXPECT_EQ(formats, MMX_Util::GetSupportedFormat());
}

TEST(MMX_Util, AMissingFileIsReportedOnceWhileBadFormatsAreReportedEachTime)
{
    MMX_Util::ResetMessagesForTesting();
    sound_test::RecordingHandler handler;
    MMX_Util::InvalidFormatError(UT_String("a.wav"), -43);
    MMX_Util::InvalidFormatError(UT_String("b.wav"), -43);
    MMX_Util::InvalidFormatError(UT_String("c.mp3"), 0);
    MMX_Util::InvalidFormatError(UT_String("d.mp3"), -2048);
    ASSERT_EQ(handler.texts.size(), 3u);
    EXPECT_EQ(handler.texts[0],
              "The file \"a.wav\" cannot be found.\nThe file may have been moved, renamed or "
              "deleted.\nFurther error messages will be suppressed.\n[E1211]");
    EXPECT_EQ(handler.texts[1], "The format of (c.mp3) is invalid or unsupported.\n[E1212]");
    EXPECT_EQ(handler.texts[2], "The format of (d.mp3) is invalid or unsupported.\n[E1212]");
}

TEST(QT_Exception, TextNamesTheCode)
{
    struct Case
    {
        std::int32_t code;
        char const* text;
    } const cases[] = {
        {-12345, "unknown(-12345)"},       {QT_Exception::kNilPointer, "NULL pointer exception"},
        {-108, "Memory full error(-108)"}, {-43, "File not found error(-43)"},
        {-8961, "No codec error(-8961)"},  {0, "unknown(0)"},
    };
    for (Case const& c : cases)
        EXPECT_STREQ(QT_Exception(c.code).what(), c.text);
}

TEST(MMX_Util, TheDecodingLibrariesAreThereAndDeclareMimeTypes)
{
    sound_test::RecordingHandler handler;
    EXPECT_TRUE(MMX_Util::Initialize());
    EXPECT_TRUE(handler.texts.empty());
    EXPECT_EQ(QT_Init::InitQTML(), 0);
    UT_String mime;
    EXPECT_FALSE(MMX_Util::GetMimeTypeFromName(UT_String(".wav"), mime));
    EXPECT_FALSE(MMX_Util::GetMimeTypeFromName(UT_String("wav"), mime));
    EXPECT_TRUE(MMX_Util::GetMimeTypeFromName(UT_String("voice.MP3"), mime));
    EXPECT_EQ(mime.utf8().rfind("audio/", 0), 0u) << mime.utf8();
}

} // namespace

} // namespace mmx_util_test
