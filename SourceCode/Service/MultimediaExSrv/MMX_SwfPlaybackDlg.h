#pragma once
// The quick preview of an exported SWF movie: a fixed preview place for the movie in the system's temporary
// folder, the player page copied from the resources beside it, and the page trusted by the Flash Player. The
// shell opens the page it answers in the browser. It shows no dialog.

#include "PL_FileSpec.h"
#include "UT_String.h"

class MMX_SwfPlaybackDlg
{
public:
    // The quick-playback folder, "<temporary folder>/<product and version>-<user id>/QuickPlayback", created
    // (both folders only this user may enter); empty when it cannot be had.
    static UT_String GetPlaybackFolder();
    // "movie.swf" in the quick-playback folder; the first call deletes an old one.
    static PL_FileSpec& GetPreviewFileSpec();
    // A fresh player folder with the movie beside it: the page's path, or empty when the player resource is
    // missing (then nothing is trusted).
    static UT_String DoPlayback(PL_FileSpec const& movie, UT_String const* sizeReport);
    // Adds the path (and its form with "+" read as blank) to the Flash Player's trust file of this program,
    // "~/.macromedia/Flash_Player/#Security/FlashPlayerTrust/<product and version without dots>.cfg".
    static void AddPathToTrustedFlash(UT_String const& path);
    static UT_String GetTrustFilePath();

    // For tests: the preview place is asked anew.
    static void ResetForTesting();

private:
    static PL_FileSpec s_previewFileSpec;
};
