#pragma once
// The one open project as the application sees it: building a new project or opening one, the save engine,
// the question before closing, and the save, undo and redo commands the chain of command sends to the active
// document. The base does nothing; the concrete document overrides every operation.

#include <QObject>

class CAnimationSetObj;
class GUT_CmdUI;
class PL_FileSpec;
class SPO_SettingsMgr;

class WUI_DocumentInterface : public QObject
{
    Q_OBJECT
public:
    explicit WUI_DocumentInterface(QObject* parent = nullptr);
    ~WUI_DocumentInterface() override;

    virtual void InitDocument() = 0;
    virtual void InitDocument(PL_FileSpec const& file) = 0;
    virtual CAnimationSetObj* GetAnimationSet() = 0;
    virtual CAnimationSetObj const* GetAnimationSet() const = 0;
    virtual SPO_SettingsMgr* GetSPOSettingMgr() = 0;
    // Saves the global library and/or the project; force writes even what is unmodified.
    virtual bool DoFileSave(bool saveGlobalLibrary, bool saveProject, bool force) = 0;
    // Asks and saves as the user decides; false when the document must stay open.
    virtual bool CanCloseDocument(bool quitting) = 0;
    virtual bool IsDocumentDirty() const = 0;

    // A project of a sibling product (a zip container): the extension, ignoring case, is one of "drv1",
    // "drv2", "drv3", "kxp", "kxa", "plp".
    static bool ItIsConsumerProductProjectFile(PL_FileSpec const& file);

public slots:
    virtual bool save();
    virtual void updateSave(GUT_CmdUI* cmdUI) const;
    virtual bool saveAs();
    virtual void undo();
    virtual void updateUndo(GUT_CmdUI* cmdUI) const;
    virtual void redo();
    virtual void updateRedo(GUT_CmdUI* cmdUI) const;
};
