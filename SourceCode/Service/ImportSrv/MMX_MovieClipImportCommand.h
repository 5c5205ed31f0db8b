#pragma once
// Importing a movie file into a scene: one bitmap drawing per distinct movie image, exposed on the cells of a
// new bitmap level, or inserted into the current bitmap level at the current frame, at the project's frame
// rate (an image that lasts several frames is held, not repeated), and the movie's sound in a sound level of
// the same name.

#include "AS_CellIterator.h"
#include "AS_LevelIds.h"
#include "PL_FileSpec.h"
#include "UT_Command.h"
#include "UT_String.h"

#include <vector>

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
    // Without a project: the import is made, and leaves no inverse.
    MMX_MovieClipImportCommand(PL_FileSpec const& file, UT_String const& levelName, int frameRate,
                               double opacity, CDopeSheetObj& scene, UT_Progress* progress);
    // The full form: without newLevel the images are inserted into the position's current bitmap level at
    // its current frame (the later cells move down), and the position's selection becomes the cells that
    // received them.
    MMX_MovieClipImportCommand(PL_FileSpec const& file, UT_String const& levelName, int frameRate,
                               double opacity, CDopeSheetObj& scene, CAnimationSetObj* project,
                               UT_Progress* progress, AS_CellIterator const& position, bool newLevel,
                               bool importSound);

    // The inverse (which takes the levels made out of the scene and keeps them, or removes the inserted cells
    // and their drawings; its own inverse puts them back), or null when nothing was imported, the import was
    // cancelled (the scene is then as it was) or there is no project.
    UT_Command* Execute() override;
    int GetSize() override { return 0; }

    // Empty, or the note that the movie's sound could not be imported (the images were).
    UT_String const& GetMessage() const { return m_message; }
    AS_CellIterator const& GetPosition() const { return m_position; }

    // A movie clip is at most this many frames long; a longer movie is cut there.
    static constexpr int kMaxFrames = 1 << 18;

private:
    // The cells first…last inserted into the position's level, of which those before `done` received
    // drawings: taken out again with those drawings, the later cells moving back up. Nothing of it is kept
    // for undo.
    void TakeBackInsertedCells(int first, int done, int last);
    // Tells the scene's observers, selects the cells that received images and builds the inverse.
    UT_Command* Result(std::vector<DopeSheetLevelId> const& created,
                       std::vector<AS_CommonLevelId> const& shared, bool imagesPlaced, int first, int last);

    PL_FileSpec m_file;
    UT_String m_levelName;
    int m_frameRate;
    double m_opacity;
    CDopeSheetObj& m_scene;
    CAnimationSetObj* m_project;
    UT_Progress* m_progress;
    bool m_importSound;
    bool m_newLevel = true;
    AS_CellIterator m_position;
    // The level that received the images.
    DopeSheetLevelId m_imagesLevel;
    UT_String m_message;
};
