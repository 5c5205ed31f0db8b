// The scene drop-down menu: scenes in project order with the current one checked, choosing one makes it
// current, notifies the scene observers and refreshes the timeline's layers 55 ms later.
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "GTL_SceneDropDownhandler.h"
#include "GUT_MenuItemId.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
class SceneKinds : public AS_DopeSheetObserverInterface
{
public:
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override { m_kinds.push_back(data.m_kind); }
    std::vector<int> m_kinds;
};

CDopeSheetObj* AddScene(CAnimationSetObj& project, char const* name)
{
    auto* scene = new CDopeSheetObj();
    AS_DopeSheetId const id = project.GetNextDopeSheetId();
    scene->Initialize(id, UT_String(name), project.GetMainPaletteList());
    project.AddDopeSheet(scene, -1);
    project.GetMainPaletteList()->AddNewScene(id);
    return scene;
}
} // namespace

TEST(SceneDropDown, ListsScenesInProjectOrderAndSwitches)
{
    CAnimationSetObj project;
    CDopeSheetObj* first = AddScene(project, "Opening");
    CDopeSheetObj* second = AddScene(project, "Chase");
    AddScene(project, "Ending");
    project.SetCurrentDopeSheet(first, CAnimationSetObj::eScene);

    GTL_SceneDropDownhandler handler(nullptr, &project);
    QMenu menu;
    handler.PopulateDropDownMenu(3, &menu);
    char const* const names[] = {"Opening", "Chase", "Ending"};
    for (int k = 0; k < 3; ++k)
    {
        QAction* item = GUT_FindMenuItem(&menu, k);
        ASSERT_NE(item, nullptr) << k;
        EXPECT_EQ(item->text(), QLatin1String(names[k]));
        EXPECT_EQ(item->isChecked(), k == 0) << k;
    }

    SceneKinds observer;
    project.GetDopeSheetNotifProxy()->AddObserver(&observer);
    int refreshes = 0;
    QElapsedTimer clock;
    qint64 refreshedAfter = -1;
    handler.SetLayerRefresh(
        [&]
        {
            ++refreshes;
            refreshedAfter = clock.elapsed();
        });
    clock.start();
    handler.OnDropDownMenuActivated(3, 1);
    EXPECT_EQ(project.GetCurrentDopeSheet(), second);
    EXPECT_EQ(observer.m_kinds, (std::vector<int>{AS_DopeSheetUpdateData::eCurrentSceneAboutToChange,
                                                  AS_DopeSheetUpdateData::eCurrentSceneChanged}));
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return refreshes == 1; }, 10000));
    EXPECT_GE(refreshedAfter, 50);

    // Ids outside the menu change nothing.
    handler.OnDropDownMenuActivated(3, 7);
    handler.OnDropDownMenuActivated(3, -1);
    EXPECT_EQ(project.GetCurrentDopeSheet(), second);
    handler.PopulateDropDownMenu(3, &menu);
    EXPECT_TRUE(GUT_FindMenuItem(&menu, 1)->isChecked());
    EXPECT_FALSE(GUT_FindMenuItem(&menu, 0)->isChecked());
    project.GetDopeSheetNotifProxy()->RemoveObserver(&observer);
}
