#pragma once
// The sound side of the multimedia layer: the check made before sound import, the tables of supported sound
// and movie formats with the file-dialog filters built from them, and the report of a sound or movie file
// that cannot be read.

#include "UT_String.h"

#include <map>
#include <set>
#include <string>

class MMX_Util
{
public:
    // Description -> lower-case extensions, both ordered byte-wise.
    using FormatMap = std::map<std::string, std::set<std::string>>;

    // True when the decoding libraries are there and recent enough; otherwise a warning and false.
    static bool Initialize();
    // Sound formats, and every movie format (the sound of a movie can be read); any letter case.
    static bool IsFormatSupported(UT_String const& extension);
    static bool IsMovieFormatSupported(UT_String const& extension);
    static bool MFCObtainDefaultExtensionAndFilterForImport(UT_String& defaultExtension, UT_String& filter);
    static bool MFCObtainDefaultExtensionAndFilterForImport(FormatMap& formats);
    static bool GetMovieDefaultExtensionAndFilterForImport(UT_String& defaultExtension, UT_String& filter,
                                                           bool withFlash);
    static bool GetMovieDefaultExtensionAndFilterForImport(FormatMap& formats);
    // -43 (file not found): "[E1211]" once per run; any other code "[E1212]" each time.
    static void InvalidFormatError(UT_String const& fileName, int errorCode);
    // The MIME type the decoding libraries declare for the name's extension.
    static bool GetMimeTypeFromName(UT_String const& fileName, UT_String& mimeType);

    static FormatMap const& GetSupportedFormat();
    static FormatMap const& GetSupportedMovieFormat();

    // For tests: shows the file-not-found message again.
    static void ResetMessagesForTesting();
};

// Starting the decoding libraries.
// "QT" and the QuickTime calls name what it first started; here it checks the FFmpeg libraries.
class QT_Init
{
public:
    // 0 when the decoding libraries are usable; otherwise a non-zero error code.
    static int InitQTML();
    // The decoding libraries' version as major << 16 | minor << 8 | micro; 0 when they are missing.
    static unsigned long GetQuickTimeVersion();
    // True when an image encoder is there for compressing movie frames.
    static bool CheckForImageCompresionMgr();
    // True when Flash movies can be opened for their tracks.
    static bool FlashTracksEnabled();
    // The warning shown when the libraries are missing, with detail in its text.
    static void QuickTimeMissingMessage(UT_String const& detail);
};
