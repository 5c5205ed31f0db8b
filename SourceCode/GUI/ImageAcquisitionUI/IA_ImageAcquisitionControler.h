#pragma once
// The capture window's only link to the open project: each accepted image becomes a drawing at the current
// cell (in a new bitmap level first when the window was opened to insert one), the light table's reference
// drawing comes from the chosen bitmap level, and the model's notifications become the window's signals.
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "IA_CaptureInterface.h"
#include "UT_String.h"

#include <vector>

class AS_DopeSheetNotifProxy;

class IA_ImageAcquisitionControler : public IA_CaptureInterface,
                                     public AS_CellIteratorObserverInterface,
                                     public AS_DopeSheetObserverInterface
{
    Q_OBJECT

public:
    // Observes the global current cell and the open project's scene notifications (when a project is open).
    IA_ImageAcquisitionControler();
    ~IA_ImageAcquisitionControler() override;

    void captured(QImage const& image) override;
    QImage getReferenceDrawing() override;
    void SetCurrentDecoratedLevelName(UT_String const& name) override { m_referenceLevelName = name; }
    void SetInsertLevel(bool insert) override { m_insertLevel = insert; }
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;

    bool insertLevel() const { return m_insertLevel; }
    UT_String const& referenceLevelName() const { return m_referenceLevelName; }
    // The decorated names of the current scene's bitmap levels, in scene order.
    std::vector<UT_String> bitmapLevelNames() const;

private:
    bool createLevel();
    void importInto(QImage const& image);

    UT_String m_referenceLevelName;
    UT_String m_currentLevelName;
    bool m_insertLevel = false;
    AS_DopeSheetNotifProxy* m_proxy = nullptr;
};
