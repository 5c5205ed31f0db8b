#pragma once
// Keeps the scene-planning selection (the current cell's level) consistent with the scene: a new current
// scene empties it, a removed selected level empties it, and a changed selected level is selected again so
// that every watcher of the selection refreshes.

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "OB_Observable.h"

class AS_CellIterator;
class AS_SPCompositionOrder;
class CAnimationSetObj;
class CDopeSheetObj;

class SP_SelectionManager : public AS_DopeSheetObserverInterface, public AS_CellIteratorObserverInterface
{
public:
    SP_SelectionManager() = default;
    ~SP_SelectionManager() override;

    void Initialize(CAnimationSetObj* project);
    void InitializeForDopesheet(CDopeSheetObj* scene);
    void Disconnect();

    void OnUpdateCellIterator(AS_CellIteratorObserverData const&) override {}
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;

    bool IsConnected() const { return m_cellIterator != nullptr; }
    CAnimationSetObj* GetProject() const { return m_project; }

private:
    CAnimationSetObj* m_project = nullptr;
    AS_SPCompositionOrder* m_compositionOrder = nullptr;
    AS_CellIteratorObservable* m_cellIterator = nullptr;
    // Scene notifications are ignored while it is below 1.
    int m_enableCount = 1;
};

class SP_SelectionMgrObserverData
{
};

class SP_SelectionMgrObserverInterface
{
public:
    virtual ~SP_SelectionMgrObserverInterface() = default;
    virtual void OnUpdateSPSelection(SP_SelectionMgrObserverData const& data) = 0;
};

class SP_SelectionMgrObservable
    : public SP_SelectionManager,
      public OB_Observable<SP_SelectionMgrObserverInterface, SP_SelectionMgrObserverData const,
                           &SP_SelectionMgrObserverInterface::OnUpdateSPSelection>
{
};

// The program's one selection manager.
extern SP_SelectionMgrObservable SP_GlobalSelectionMgrObservable;
