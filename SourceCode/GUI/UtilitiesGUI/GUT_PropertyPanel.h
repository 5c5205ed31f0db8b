#pragma once
// A side panel tied to the open project: it follows the current cell and selection and the scene
// notifications of the project, and brings itself up to date only while it is visible. A panel hidden while
// the model changed refreshes when it shows.
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "GUT_BasePanelDlg.h"

class WUI_DocumentInterface;
class QShowEvent;

class GUT_PropertyPanel : public GUT_BasePanelDlg,
                          public AS_CellIteratorObserverInterface,
                          public AS_DopeSheetObserverInterface
{
    Q_OBJECT
public:
    // Observes the global current cell from here on.
    GUT_PropertyPanel(QWidget* parent, char const* name);
    ~GUT_PropertyPanel() override;

    // Takes the document (null detaches): stops observing the previous project's scene notifications,
    // calls SetWorkingDoc and observes the new project's.
    void Initialize(WUI_DocumentInterface* doc);
    WUI_DocumentInterface* GetWorkingDoc() const { return m_doc; }

    virtual void SetWorkingDoc(WUI_DocumentInterface* doc) = 0;
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;

    // A selection-changed notification to itself.
    void UpdateForCurrentSelection();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Observe(WUI_DocumentInterface* doc, bool on);

    WUI_DocumentInterface* m_doc = nullptr;
};
