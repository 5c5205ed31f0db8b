#pragma once
// Cursors by kind. Tools, views and panels name a cursor kind; the manager maps
// it to a system cursor shape or to an image of "cursors/macos/" with its hot
// spot, building image cursors on first use.
#include "RM_CursorManagerInterface.h"

#include <QCursor>
#include <map>
#include <memory>

class RM_CursorManager : public RM_CursorManagerInterface
{
public:
    struct CursorDef
    {
        char const* file = nullptr; // null for a system cursor
        int hotX = -1;
        int hotY = -1;
        QCursor* cursor = nullptr;
    };

    // One image-cursor row of the table.
    struct ImageCursor
    {
        Cursor kind;
        char const* file;
        int hotX;
        int hotY;
    };
    static ImageCursor const* ImageCursors(int& count);

    // Becomes the interface's instance while it lives.
    RM_CursorManager();
    ~RM_CursorManager() override;
    // Makes the one manager of the run, on the first call, and makes it the interface's instance; the
    // program's set-up calls it at start-up.
    static void Install();
    RM_CursorManager(RM_CursorManager const&) = delete;
    RM_CursorManager& operator=(RM_CursorManager const&) = delete;

    void ChangeCursor(Cursor kind, PL_Window const& window) override;
    void ChangeCursor(Cursor kind, QWidget* widget) override;
    std::unique_ptr<GUT_WaitCursorInterface> SetWaitCursor() override;

    void BuildCursorMap();
    void BuildCursorFromDef(CursorDef& def);
    // The entry of a kind, or null; for tests and the cursor previews.
    CursorDef const* Find(Cursor kind) const;

private:
    void Clear();

    bool m_built = false;
    std::map<Cursor, CursorDef> m_cursors;
};
