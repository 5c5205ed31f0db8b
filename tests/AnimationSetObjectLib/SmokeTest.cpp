#include "CAnimationSetObj.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

TEST(Smoke, ProjectRoundTrip)
{
    scene_test::SceneFixture fixture;
    auto project = scene_test::NewProject();
    auto const bytes = scene_test::StoreProject(*project);
    auto loaded = scene_test::LoadProject(bytes);
    EXPECT_EQ(scene_test::StoreProject(*loaded), bytes);
}
