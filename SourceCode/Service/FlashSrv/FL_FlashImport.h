#pragma once
// The Flash import: one SWF movie, read from a file or from memory, becomes new content of one scene, and a
// text tells the user what the movie held that could not be imported.

#include "AS_DopeSheetId.h"
#include "CM_ColorId.h"
#include "FL_FlashImportCharacter.h"
#include "SP_CameraFrame.h"
#include "UT_String.h"

#include <vector>

class CDopeSheetObj;
class PL_FileSpec;
class UT_Progress;
class flaMovie;
class flaUnsupported;

class FL_FlashImport
{
public:
    // The name names the new levels; a trailing ".swf" in any letter case is dropped ("Intro.SWF" gives
    // "Intro"; ".swf" and "Intro.swf.bak" stay as they are).
    FL_FlashImport(UT_String const& name, CDopeSheetObj& scene, UT_Progress* progress);
    ~FL_FlashImport();

    // From the buffer when one is given, otherwise from the file; null when the movie cannot be read. The
    // caller owns the movie.
    flaMovie* ReadMovie(PL_FileSpec const& file, char const* buffer, unsigned int length);
    bool IsProtected(flaMovie& movie) const;
    // Walks the whole movie into the scene; true once walked.
    bool BuildLevels(flaMovie& movie, std::vector<DopeSheetLevelId>& levels,
                     std::vector<CM_ColorId_t>& palettes, std::vector<CM_ColorId_t>& colours,
                     UT_String& message);
    // A movie in memory into the scene, without undo and without messages: false when it cannot be read or
    // is protected.
    bool ImportFromBuffer(char const* data, unsigned int length);

    UT_String const& GetName() const { return m_name; }
    // The scale of the import matrix for a movie of that aspect: the movie's stage is fitted into the camera
    // frame, across its width when the movie is wider than the frame, else from its top to its bottom. For
    // the frame of a new camera of 640 by 480: 5000 across a movie wider than 4:3, 3750 from top to bottom of
    // a narrower one.
    static float ImportScale(double aspect, SP_CameraFrame const& frame);
    static float ImportScale(double aspect) { return ImportScale(aspect, SP_CameraFrame()); }
    // The text of the features the movie held that the import cannot carry, in the order first met.
    static UT_String UnsupportedMessage(flaUnsupported const& unsupported, bool pegsFailed);
    // Only the lines of that text, one per feature that has one: what a movie held that was left out.
    static UT_String UnsupportedLines(flaUnsupported const& unsupported);

private:
    UT_String m_name;
    CDopeSheetObj& m_scene;
    UT_Progress* m_progress;
    // The drawing each shape or text character became, for the whole import.
    FL_GeometryToDrawing m_drawings;
};
