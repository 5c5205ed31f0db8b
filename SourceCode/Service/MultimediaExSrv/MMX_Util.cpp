#include "MMX_Util.h"

#include "MMX_FFmpegSoundDecoder.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "UT_Translate.h"

#include <QCoreApplication>

#include <atomic>

namespace
{

std::atomic<bool> sShowMessage{true};

// Lower-cases the ASCII capitals of the extension only.
std::string Lowered(UT_String const& extension)
{
    std::string text = extension.utf8();
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool InMap(MMX_Util::FormatMap const& formats, UT_String const& extension)
{
    std::string const wanted = Lowered(extension);
    for (auto const& [description, extensions] : formats)
        if (extensions.count(wanted))
            return true;
    return false;
}

std::string Patterns(std::set<std::string> const& extensions)
{
    std::string text;
    for (std::string const& extension : extensions)
        text += (text.empty() ? "*." : " *.") + extension;
    return text;
}

// "<label> (all patterns[extra]);;" then one group per description, then extraGroup and "All Files (*)".
UT_String Filter(MMX_Util::FormatMap const& formats, char const* label, char const* extra,
                 char const* extraGroup)
{
    std::string all;
    for (auto const& [description, extensions] : formats)
        all += (all.empty() ? "" : " ") + Patterns(extensions);
    QString filter =
        QCoreApplication::translate("QObject", label) + " (" + QString::fromStdString(all) + extra + ");;";
    for (auto const& [description, extensions] : formats)
        filter += QString::fromStdString(description + " (" + Patterns(extensions) + ");;");
    filter += QString::fromUtf8(extraGroup);
    filter += QCoreApplication::translate("QObject", "All Files") + " (*)";
    return UT_String(filter);
}

// The version of the decoding libraries below which sound import is refused.
constexpr unsigned long kMinimumVersion = 59UL << 16;

} // namespace

MMX_Util::FormatMap const& MMX_Util::GetSupportedFormat()
{
    static FormatMap const formats{
        {"AIFF", {"aif", "aifc", "aiff"}},
        {"MP3 - mpeg1 layer3", {"mp3"}},
        {"SUN uLaw", {"au"}},
        {"Wave", {"wav", "wave"}},
        {"m4a", {"m4a"}},
    };
    return formats;
}

MMX_Util::FormatMap const& MMX_Util::GetSupportedMovieFormat()
{
    // The movie reader is FFmpeg: the containers of today's cameras, phones and web sites read as well as
    // QuickTime's own.
    static FormatMap const formats{
        {"AVI", {"avi"}},  {"MPEG", {"mpg"}},   {"QuickTime movie", {"moov", "mov"}},
        {"iPod", {"m4v"}}, {"MPEG-4", {"mp4"}}, {"Matroska", {"mkv"}},
        {"WebM", {"webm"}}};
    return formats;
}

bool MMX_Util::Initialize()
{
    if (QT_Init::GetQuickTimeVersion() >= kMinimumVersion)
        return true;
    QT_Init::QuickTimeMissingMessage(UT_Translate("You will not be able to import sounds.\n[E1210]"));
    return false;
}

bool MMX_Util::IsFormatSupported(UT_String const& extension)
{
    return InMap(GetSupportedFormat(), extension) || IsMovieFormatSupported(extension);
}

bool MMX_Util::IsMovieFormatSupported(UT_String const& extension)
{
    return InMap(GetSupportedMovieFormat(), extension);
}

bool MMX_Util::MFCObtainDefaultExtensionAndFilterForImport(UT_String& defaultExtension, UT_String& filter)
{
    if (GetSupportedFormat().empty())
        return false;
    defaultExtension = UT_String("wav");
    filter = Filter(GetSupportedFormat(), "Supported Sound Formats", "", "");
    return true;
}

bool MMX_Util::MFCObtainDefaultExtensionAndFilterForImport(FormatMap& formats)
{
    formats = GetSupportedFormat();
    return true;
}

bool MMX_Util::GetMovieDefaultExtensionAndFilterForImport(UT_String& defaultExtension, UT_String& filter,
                                                          bool withFlash)
{
    if (GetSupportedMovieFormat().empty())
        return false;
    defaultExtension = UT_String();
    filter = Filter(GetSupportedMovieFormat(), "Supported Movie Formats", withFlash ? " *.swf" : "",
                    withFlash ? "Flash (*.swf);;" : "");
    return true;
}

bool MMX_Util::GetMovieDefaultExtensionAndFilterForImport(FormatMap& formats)
{
    formats = GetSupportedMovieFormat();
    return true;
}

void MMX_Util::InvalidFormatError(UT_String const& fileName, int errorCode)
{
    if (errorCode == -43)
    {
        if (sShowMessage.exchange(false))
            UT_ErrorMessage(UT_FormatMessage(
                UT_Translate(
                    "The file \"%S\" cannot be found.\nThe file may have been moved, renamed or deleted.\n"
                    "Further error messages will be suppressed.\n[E1211]"),
                fileName));
        return;
    }
    UT_ErrorMessage(
        UT_FormatMessage(UT_Translate("The format of (%S) is invalid or unsupported.\n[E1212]"), fileName));
}

bool MMX_Util::GetMimeTypeFromName(UT_String const& fileName, UT_String& mimeType)
{
    std::size_t const dot = fileName.rfind(u'.');
    if (dot == UT_String::npos || dot == 0)
        return false;
    std::string const type = MMX_FFmpegMimeType(Lowered(fileName.substr(dot + 1)));
    if (type.empty())
        return false;
    mimeType = UT_String(type.c_str());
    return true;
}

void MMX_Util::ResetMessagesForTesting()
{
    sShowMessage = true;
}

int QT_Init::InitQTML()
{
    return GetQuickTimeVersion() >= kMinimumVersion ? 0 : -1;
}

unsigned long QT_Init::GetQuickTimeVersion()
{
    return MMX_FFmpegVersion();
}

bool QT_Init::CheckForImageCompresionMgr()
{
    return MMX_FFmpegHasImageEncoder();
}

bool QT_Init::FlashTracksEnabled()
{
    return MMX_FFmpegHasFlashReader();
}

void QT_Init::QuickTimeMissingMessage(UT_String const& detail)
{
    UT_WarningMessage(UT_FormatMessage(
        UT_Translate(
            "Failed to initialize the sound and movie libraries.\n%S\nInstall FFmpeg's %s (version %s or "
            "later).\n[E1227]"),
        detail, MMX_FFmpegLibraryNames(), "libavformat 59"));
}
