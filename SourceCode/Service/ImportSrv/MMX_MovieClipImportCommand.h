#pragma once
// Importing a movie file into a scene: one bitmap drawing per distinct movie image, exposed on the cells of a
// new bitmap level at the project's frame rate (an image that lasts several frames is held, not repeated),
// and the movie's sound in a sound level of the same name.

#include "PL_FileSpec.h"
#include "UT_Command.h"
#include "UT_String.h"

class CAnimationSetObj;
class CDopeSheetObj;
class UT_Progress;

class MMX_MovieClipImportCommand : public UT_Command
{
public:
    // Without a project the import is made but leaves no inverse. opacity in percent: strictly between 0
    // and 100 it becomes the alpha of every image.
    MMX_MovieClipImportCommand(PL_FileSpec const& file, UT_String const& levelName, int frameRate,
                               double opacity, CDopeSheetObj& scene, CAnimationSetObj* project,
                               UT_Progress* progress, bool importSound = true);

    // The inverse (which takes the levels made out of the scene and keeps them; its own inverse puts the same
    // levels back), or null when nothing was imported, the import was cancelled (the scene is then as it was)
    // or there is no project.
    UT_Command* Execute() override;
    int GetSize() override { return 0; }

    // Empty, or the note that the movie's sound could not be imported (the images were).
    UT_String const& GetMessage() const { return m_message; }

    // A movie clip is at most this many frames long; a longer movie is cut there.
    static constexpr int kMaxFrames = 1 << 18;

private:
    PL_FileSpec m_file;
    UT_String m_levelName;
    int m_frameRate;
    double m_opacity;
    CDopeSheetObj& m_scene;
    CAnimationSetObj* m_project;
    UT_Progress* m_progress;
    bool m_importSound;
    UT_String m_message;
};
