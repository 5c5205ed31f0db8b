#pragma once
// The exposure-sheet window over a real project for the tests of its operations and commands: drawing levels
// from the sheet fixture, sound levels holding real WAV tones, the messages shown, and the undo list.

#include "SceneTestSupport.h"
#include "SheetFixture.h"
#include "SoundEditorFixture.h"

#include <QString>

#include <functional>

#include <memory>
#include <string>
#include <vector>

class AS_SoundLevel;
class CDopeSheetView;
class DS_DopeSheetViewImpl;
class UT_UndoRedoManager;

namespace operations_test
{

class SheetWindow
{
public:
    // Drawing levels "L0", "L1", ... shown in a window with its controller.
    explicit SheetWindow(int levels);
    ~SheetWindow();

    DS_DopeSheetViewImpl& Controller() const;
    UT_UndoRedoManager& Undo() const;
    // The label of the newest undo entry.
    std::string TopLabel() const;
    // A sound level holding a tone of the given length from frame 0.
    AS_SoundLevel* AddSound(char const* name, double seconds);
    // The messages shown since the last call.
    std::vector<std::string> TakeMessages();

    scene_test::SceneFixture fixture;
    sheet_test::Sheet sheet;
    sound_editor_test::SoundFolder sounds;
    std::unique_ptr<CDopeSheetView> view;
};

// Runs the action on the next turn of the event loop, for answering a modal dialog that is about to open.
void WhenModal(std::function<void(QWidget* dialog)> action);

} // namespace operations_test
