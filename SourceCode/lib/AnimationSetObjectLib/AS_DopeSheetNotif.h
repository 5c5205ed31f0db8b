#pragma once
// Scene notifications: what changed (a category and a kind) and where, handed by the project's proxy to every
// registered observer except the one that caused the change.

#include "AS_CellIterator.h"
#include "AS_DrawingKey.h"
#include "AS_LevelIds.h"
#include "OB_Observable.h"

#include <vector>

class AS_DopeSheetDrawingObj;
class AS_DopeSheetLevelObj;
class CAnimationSetObj;
class CDopeSheetObj;

class AS_DopeSheetUpdateData
{
public:
    // Kinds 3 and 35 are not sent by the scene model; they stay free for the views.
    enum enNotifKind : int
    {
        eSceneAdded = 0,
        eSceneAboutToBeDeleted = 1,
        eSceneDeleted = 2,
        eScenesReordered = 4,
        eCurrentSceneChanged = 5,
        eCurrentSceneAboutToChange = 6,
        eSceneVisibility = 7,
        eSceneProperties = 8,
        eLevelRemoved = 9,
        eLevelNoteOrVisibility = 10,
        eLevelName = 11,
        eElementNote = 12,
        eSoundLevelChanged = 13,
        eLevelLock = 14,
        eLevelsAdded = 15,
        eLevelsCreated = 16,
        eLevelsRemoved = 17,
        eDrawingName = 18,
        eDrawingCleared = 19,
        eDrawingClearedDone = 20,
        eDrawingDuplicated = 21,
        eDrawingRestored = 22,
        eDrawingLock = 23,
        eDrawingRemoved = 24,
        eTiming = 25,
        eCellsRemoved = 26,
        eCellNote = 27,
        eCompositionOrder = 28,
        eElementPosition = 29,
        ePegChanged = 30,
        eFunctionKeys = 31,
        eCameraChanged = 32,
        eCameraFieldOfView = 33,
        eSplinePoint = 34,
        eSplinePointDeleted = 36,
        eCurrentCamera = 37,
        eColorTransform = 38,
        eColorTransformPoint = 39,
        eEffect = 40,
        eNone = 41
    };

    enum Category : int
    {
        eScene = 0,
        eLevel = 1,
        eDrawing = 2,
        eTimingCategory = 3,
        eCompositionOrderCategory = 4,
        eScenePlanning = 5,
        eAnimationSettings = 6,
        ePreferences = 7,
        eEffects = 8,
        eNoCategory = 9
    };

    CDopeSheetObj* m_scene = nullptr;
    AS_DopeSheetLevelObj* m_level = nullptr;
    AS_DopeSheetDrawingObj* m_drawing = nullptr;
    AS_DrawingKey m_drawingKey;
    std::vector<DopeSheetLevelId> m_levelIds;
    std::vector<AS_CommonLevelId> m_commonLevelIds;
    // A copy of the iterator whose cells changed.
    AS_CellIterator m_cellIterator;
    int m_kind = eNone;
    int m_category = eNoCategory;
};

class AS_DopeSheetObserverInterface
{
public:
    virtual ~AS_DopeSheetObserverInterface() = default;
    virtual void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) = 0;
};

class AS_DopeSheetObservable
    : public OB_Observable<AS_DopeSheetObserverInterface, AS_DopeSheetUpdateData const,
                           &AS_DopeSheetObserverInterface::OnUpdateDopeSheetObj>
{
public:
    // Kind 5 is preceded by the same record with kind 6.
    void NotifyDopeSheet(AS_DopeSheetObserverInterface* sender, int kind, CDopeSheetObj& scene);
    void NotifyLevel(AS_DopeSheetObserverInterface* sender, int kind, CDopeSheetObj& scene,
                     AS_DopeSheetLevelObj* level);
    void NotifyLevelList(AS_DopeSheetObserverInterface* sender, int kind, CDopeSheetObj& scene,
                         std::vector<DopeSheetLevelId> const& levels,
                         std::vector<AS_CommonLevelId> const& commons);
    void NotifyDrawingLevel(AS_DopeSheetObserverInterface* sender, int kind, AS_DrawingKey const& key,
                            CDopeSheetObj& scene, AS_DopeSheetLevelObj* level,
                            AS_DopeSheetDrawingObj* drawing);
    void NotifyTiming(AS_DopeSheetObserverInterface* sender, int kind, AS_CellIterator const& iterator);
    void NotifyCompositionOrder(AS_DopeSheetObserverInterface* sender, int kind, CDopeSheetObj& scene);
    void NotifyAnimSettings(AS_DopeSheetObserverInterface* sender);
    void NotifyPreferences(AS_DopeSheetObserverInterface* sender);
};

// The project's subject: before delivering a change that can move the scene's frame range, it marks the range
// stale.
class AS_DopeSheetNotifProxy : public AS_DopeSheetObservable
{
public:
    explicit AS_DopeSheetNotifProxy(CAnimationSetObj* project);
    ~AS_DopeSheetNotifProxy() override;

    void UpdateAllObserver(AS_DopeSheetObserverInterface* sender,
                           AS_DopeSheetUpdateData const& data) override;
    // The current project's proxy; null without a project.
    static AS_DopeSheetNotifProxy* GetInstance();

private:
    CAnimationSetObj* m_project;
};
