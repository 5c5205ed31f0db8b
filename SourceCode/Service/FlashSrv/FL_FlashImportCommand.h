#pragma once
// The Flash import as an undoable command: one SWF file, or one SWF held in memory, into new levels of a
// scene. Every message raised while the levels are built is gathered into one warning; the inverse command
// removes what the import created.

#include "AS_DopeSheetId.h"
#include "CM_ColorId.h"
#include "GUT_CommandContext.h"
#include "PL_FileSpec.h"
#include "UT_Command.h"
#include "UT_MessageHandler.h"
#include "UT_String.h"

#include <vector>

class CAnimationSetObj;
class CDopeSheetObj;
class CM_PaletteList;
class UT_Progress;

// Collects the texts shown while it is the message handler, each once, and shows them as one warning when
// it goes. Questions are answered 0 without being shown.
class FLImport_MessageHandler : public UT_MessageHandler
{
public:
    FLImport_MessageHandler() = default;
    ~FLImport_MessageHandler() override;
    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text,
                      UT_String const& firstButton, UT_String const& secondButton,
                      UT_String const& thirdButton) override;
    bool GetMessages(UT_String& out) const;

private:
    std::vector<UT_String> m_texts;
};

// The inverse of an import (and of its own inverse): removes the levels it created.
class FL_UndoImport : public UT_Command
{
public:
    FL_UndoImport(UT_Command* inner, GUT_CommandContext const& context);
    FL_UndoImport(CAnimationSetObj* project, AS_DopeSheetId const& scene,
                  std::vector<DopeSheetLevelId> const& levels);
    // Also removes the palettes the import created and the colours it added to palettes that were there.
    FL_UndoImport(CAnimationSetObj* project, AS_DopeSheetId const& scene,
                  std::vector<DopeSheetLevelId> const& levels, CM_PaletteList& palettes,
                  std::vector<CM_ColorId_t> const& createdPalettes,
                  std::vector<CM_ColorId_t> const& addedColours);
    ~FL_UndoImport() override;
    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    UT_Command* m_inner;
    GUT_CommandContext m_context;
};

class FL_FlashImportCommand : public UT_Command
{
public:
    // A movie in memory; the buffer must outlive Execute. Errors are reported.
    FL_FlashImportCommand(char const* buffer, int length, UT_String const& name, CDopeSheetObj& scene,
                          CAnimationSetObj& project, UT_Progress& progress);
    FL_FlashImportCommand(PL_FileSpec const& file, UT_String const& name, CDopeSheetObj& scene,
                          CAnimationSetObj& project, UT_Progress& progress, bool reportErrors);
    ~FL_FlashImportCommand() override;

    // What Execute found: a movie imported, bytes that are no SWF movie, a protected movie, or a readable
    // movie that held nothing the import takes (video streams alone, say).
    enum class Outcome
    {
        eImported,
        eUnreadable,
        eProtected,
        eNothingToImport
    };

    // The inverse command (owned by the caller), or null when nothing was imported.
    UT_Command* Execute() override;
    int GetSize() override { return 0; }
    Outcome GetOutcome() const { return m_outcome; }
    // With eNothingToImport: one line per feature the movie held that the import leaves out (empty for a
    // movie that shows nothing at all).
    UT_String const& GetLeftOut() const { return m_leftOut; }
    // The user's text for a readable movie that brought nothing in, naming the file (its name and extension;
    // empty for a movie in memory) and what it held.
    static UT_String NothingToImportText(UT_String const& fileName, UT_String const& leftOut);

private:
    UT_String m_name;
    UT_Progress* m_importProgress;
    CAnimationSetObj* m_project;
    CDopeSheetObj* m_scene;
    PL_FileSpec m_file;
    char const* m_buffer = nullptr;
    int m_length = 0;
    bool m_reportErrors;
    Outcome m_outcome = Outcome::eUnreadable;
    UT_String m_leftOut;
};
