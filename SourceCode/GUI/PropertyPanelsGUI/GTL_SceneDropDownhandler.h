#pragma once
// The scene button's drop-down menu: the project's scenes in project order with the current one checked,
// then the new-scene action. Choosing a scene makes it current and tells the scene observers; the
// timeline's layers follow a moment later.
#include "GUT_DropDownButtonHandler.h"

#include <QObject>
#include <functional>
#include <map>

class CAnimationSetObj;
class CDopeSheetObj;

class GTL_SceneDropDownhandler : public QObject, public GUT_DropDownButtonHandler
{
    Q_OBJECT
public:
    GTL_SceneDropDownhandler(QObject* parent, CAnimationSetObj* project);

    void PopulateDropDownMenu(eDropDownType kind, QMenu* menu) override;
    void OnDropDownMenuActivated(eDropDownType kind, int id) override;

    // What refreshes the timeline's layers after a scene is chosen; none until there is a timeline.
    void SetLayerRefresh(std::function<void()> refresh) { m_layerRefresh = std::move(refresh); }

    // The delay before the timeline's layers follow a newly chosen scene, so that the views redrawn by the
    // scene notification go first.
    static constexpr int kLayerRefreshDelayMs = 55;

private:
    CAnimationSetObj* m_project;
    std::map<int, CDopeSheetObj*> m_scenes;
    std::function<void()> m_layerRefresh;
};
