#pragma once
// What the project document needs of the application that holds it: the calls back after a new project is
// set up and before a project is closed, whether a template-library frame exists (its libraries are then
// saved with the project), the main window title and widget, and the recent-file list. The application
// object implements it; the document finds it as its parent or is handed one.

class PL_FileSpec;
class QWidget;
class ZVS_RecentFileList;

class ZVS_DocumentHost
{
public:
    virtual ~ZVS_DocumentHost();

    // After a new empty project was built.
    virtual void OnNewDocument() = 0;
    // Before the project model is deleted: every view and panel lets go of it.
    virtual void OnCloseDocument() = 0;
    virtual bool HasTemplateBrowser() const = 0;
    virtual void SetupMainWindowTitle() = 0;
    // Null when there is none.
    virtual ZVS_RecentFileList* GetRecentFileList() const = 0;
    // Disabled while a file dialog of the document is open; may be null.
    virtual QWidget* GetMainWindowWidget() const = 0;
    // After the project was saved into its folder: what the views keep of the project (the light table's
    // drawings) goes beside it. Nothing by default.
    virtual void SaveProjectViewState(PL_FileSpec const& projectFolder);
};
