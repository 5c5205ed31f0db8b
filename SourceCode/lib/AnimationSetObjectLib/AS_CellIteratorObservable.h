#pragma once
// The program's one current cell: an iterator that repairs its selection when levels of its scene go, with
// the list of observers told of its changes by whoever moves it.

#include "AS_CellIterator.h"
#include "AS_DopeSheetNotif.h"
#include "OB_Observable.h"

class AS_CellIteratorObserverData
{
public:
    enum State : int
    {
        ePositionMoved = 0,
        ePageElementsChanged = 1,
        eSelectionChanged = 2,
        eSceneChanged = 3,
        ePlaybackFrame = 4,
        ePlaybackJump = 5,
        ePlaybackStopped = 6
    };

    explicit AS_CellIteratorObserverData(State state = eSelectionChanged) : m_state(state) {}

    State m_state;
    int m_value = -1;
};

class AS_CellIteratorObserverInterface
{
public:
    virtual ~AS_CellIteratorObserverInterface() = default;
    virtual void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) = 0;
};

class AS_CommonCellIteratorOb : public AS_CellIterator, public AS_DopeSheetObserverInterface
{
public:
    AS_CommonCellIteratorOb() = default;
    // Levels removed may leave the selection or the current cell past the last level.
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    void UpdateSel();
};

class AS_CellIteratorObservable
    : public AS_CommonCellIteratorOb,
      public OB_Observable<AS_CellIteratorObserverInterface, AS_CellIteratorObserverData const,
                           &AS_CellIteratorObserverInterface::OnUpdateCellIterator>
{
public:
    AS_CellIteratorObservable() = default;
    AS_CellIteratorObservable& operator=(AS_CellIterator const& iterator)
    {
        AS_CellIterator::operator=(iterator);
        return *this;
    }
};

// The current cell.
extern AS_CellIteratorObservable AS_GlobalCellIteratorObservable;
