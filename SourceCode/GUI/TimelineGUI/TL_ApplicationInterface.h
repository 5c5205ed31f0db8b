#pragma once
// What the timeline asks of the application shell, which lies above it: the shell installs its
// implementation at start-up; without one the commands that need it do nothing.

#include "PL_FileSpec.h"
#include "UT_String.h"

class TL_ApplicationInterface
{
public:
    virtual ~TL_ApplicationInterface();

    // The animation exported as a movie of that four-character type into a new temporary file, which the
    // caller removes; an invalid file when none was made.
    virtual PL_FileSpec ExportTemporaryMovie(unsigned fileType, UT_String const& extension) = 0;

    // Not owned; null uninstalls.
    static void Install(TL_ApplicationInterface* application) { s_application = application; }
    static TL_ApplicationInterface* Get() { return s_application; }

private:
    static TL_ApplicationInterface* s_application;
};
