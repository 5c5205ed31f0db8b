// The command context: the scene a command was made in comes back before the command changes the model again.
#include "GUT_CommandContext.h"

#include <gtest/gtest.h>

namespace command_context_test
{

namespace
{
class Project : public GUT_SceneSwitcher
{
public:
    AS_DopeSheetId current{1};
    int switches = 0;
    AS_DopeSheetId GetCurrentSceneId() const override { return current; }
    void MakeSceneCurrent(AS_DopeSheetId const& scene) override
    {
        current = scene;
        ++switches;
    }
};
} // namespace

TEST(GUT_CommandContext, RestoresOnlyAnotherScene)
{
    Project project;
    GUT_CommandContext const here(AS_DopeSheetId(1));
    here.Restore(project);
    EXPECT_EQ(project.switches, 0);
    GUT_CommandContext const there(AS_DopeSheetId(4));
    there.Restore(project);
    EXPECT_EQ(project.switches, 1);
    EXPECT_EQ(project.current, AS_DopeSheetId(4));
    EXPECT_EQ(there.GetSceneId(), AS_DopeSheetId(4));
}

} // namespace command_context_test
