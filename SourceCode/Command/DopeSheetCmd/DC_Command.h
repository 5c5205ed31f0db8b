#pragma once
// What every exposure-sheet command shares: the project it changes, the scene it works on (kept in a command
// context, so that undo and redo first bring that scene back in front of the user) and whether it tells the
// scene observers what it changed. Commands find their levels again at each run, through their cell
// iterators, which RestoreContext re-binds to the live scene and composition order.
//
// The contract every command of this library keeps: Execute applies the change and returns a new inverse
// command (the caller owns it), built with the same project, notify flag and scene; null only where the
// command cannot do anything, which empties the undo history when run through the undo manager. With the
// notify flag clear the model changes silently and so does the inverse.

#include "AS_CellIterator.h"
#include "AS_DopeSheetId.h"
#include "AS_DopeSheetNotif.h"
#include "GUT_CommandContext.h"
#include "UT_Command.h"
#include "UT_String.h"

class AS_DopeSheetNotifProxy;
class AS_SPCompositionOrder;
class CAnimationSetObj;
class CDopeSheetObj;

class DC_Command : public UT_Command
{
public:
    DC_Command(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& sceneId);
    ~DC_Command() override;

    // Makes the command's scene the project's current scene when it is not (observers get kind 6, then
    // kind 5); nothing when it already is or when the scene is gone. Subclasses that keep cell iterators call
    // this first, then InitCellIterator on each of them.
    void RestoreContext() override;

    // Re-binds the iterator to the command's scene and its composition order, keeping its position and
    // selection; an iterator whose scene is gone is bound to nothing.
    void InitCellIterator(AS_CellIterator& iterator) const;
    // The composition order of the command's scene; null when the scene is gone.
    AS_SPCompositionOrder* GetCompOrder() const;

    CAnimationSetObj* GetProject() const { return m_project; }
    bool IsNotify() const { return m_notify; }
    AS_DopeSheetId const& GetSceneId() const { return m_context.GetSceneId(); }
    GUT_CommandContext const& GetContext() const { return m_context; }

protected:
    DC_Command(DC_Command const&) = default;
    DC_Command& operator=(DC_Command const&) = default;

    // The command's scene in the project; null when the project has no such scene (any more).
    CDopeSheetObj* GetDopeSheet() const;
    // The project's notification proxy; null without a project.
    AS_DopeSheetNotifProxy* GetProxy() const;
    // A timing record (category 3) of the kind for the iterator's scene and selection, sent only when the
    // notify flag is set.
    void NotifyTiming(AS_CellIterator const& iterator, int kind = AS_DopeSheetUpdateData::eTiming) const;

private:
    CAnimationSetObj* m_project; // not owned
    bool m_notify;
    GUT_CommandContext m_context;
};

// The translated undo label of the exposure-sheet commands.
UT_String DC_Label(char const* text);

// A command that only notifies the scene observers; the project and the observer that must not hear it.
class DC_DopeSheetObserversUpdate : public UT_Command
{
public:
    DC_DopeSheetObserversUpdate(CAnimationSetObj* project, AS_DopeSheetObserverInterface* originator);
    ~DC_DopeSheetObserversUpdate() override;

    CAnimationSetObj* GetProject() const { return m_project; }
    AS_DopeSheetObserverInterface* GetOriginator() const { return m_originator; }

private:
    CAnimationSetObj* m_project;                 // not owned
    AS_DopeSheetObserverInterface* m_originator; // not owned; null: every observer hears it
};

// One timing notification (kind 25) for an iterator's scene and selection, sent again on every undo and redo.
// It follows a group of silent steps as the update command of their UT_ComplexCommand.
class DC_DopeSheetNotifyTiming : public DC_DopeSheetObserversUpdate
{
public:
    DC_DopeSheetNotifyTiming(CAnimationSetObj* project, AS_DopeSheetObserverInterface* originator,
                             AS_CellIterator const& iterator);
    ~DC_DopeSheetNotifyTiming() override;

    UT_Command* Execute() override;

    AS_DopeSheetUpdateData::enNotifKind GetKind() const { return m_kind; }
    AS_CellIterator const& GetCellIterator() const { return m_iterator; }

private:
    AS_DopeSheetUpdateData::enNotifKind m_kind;
    AS_CellIterator m_iterator;
};
