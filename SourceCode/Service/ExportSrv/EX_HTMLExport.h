#pragma once
// The small HTML page written beside an exported SWF or QuickTime movie that embeds the movie in a browser.
// It shows the movie at the movie's own size (640 x 480 when none is given) and its names come from the movie
// file; they are escaped for the page and what the declared character set (ISO-8859-1) cannot hold goes as
// numeric character references.

#include "AS_SceneExportIterator.h"
#include "PL_FileSpec.h"

#include <string>
#include <vector>

class EX_HTMLExport
{
public:
    EX_HTMLExport() = default;

    void SetExportFormat(unsigned long format) { m_format = format; }
    void SetSceneIterator(AS_SceneExportIterator& iterator) { m_iterator = iterator; }
    // The size of the movie the page shows; sizes below 1 leave the page's default.
    void SetMovieSize(int width, int height)
    {
        if (width > 0 && height > 0)
        {
            m_width = width;
            m_height = height;
        }
    }

    // Writes "<name>.html" beside the movie for the extensions "swf" and "mov" (case matters); false for
    // any other movie. A page that cannot be written is skipped (the answer is still true).
    bool DoExport(PL_FileSpec& movie);
    bool GenerateHTMLForSWF(PL_FileSpec& movie, PL_FileSpec& page);
    bool GenerateHTMLForMOV(PL_FileSpec& movie, PL_FileSpec& page);
    // Replaces the page with the lines; false when it cannot be opened.
    bool WriteHTMLFile(PL_FileSpec& page, std::vector<char*> lines);

    // Text for an attribute value or an element: & < > " ' as entities, characters beyond ISO-8859-1 as
    // numeric references, the rest in ISO-8859-1.
    static std::string EscapeForPage(UT_String const& text);

private:
    AS_SceneExportIterator m_iterator;
    unsigned long m_format = 0;
    int m_width = 640;
    int m_height = 480;
};
