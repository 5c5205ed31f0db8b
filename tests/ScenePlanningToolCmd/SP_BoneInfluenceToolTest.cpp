#include "SceneToolFixture.h"

#include "AS_BoneLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "SP_BoneInfluenceTool.h"
#include "SP_PickableLevelObj.h"
#include "UT_UndoRedoManager.h"

#include <cmath>

using scene_tool_fixture::SceneToolTest;

namespace sp_bone_influence_tool_test
{

class BoneInfluenceTest : public SceneToolTest
{
protected:
    void SetUp() override
    {
        SceneToolTest::SetUp();
        tools->OnBoneInfluenceTool();
        influence = dynamic_cast<SP_BoneInfluenceTool*>(tools->GetCurrentTool());
        ASSERT_NE(influence, nullptr);
        staging_test::SelectLevel(staging, staging.bone1, 10);
    }

    SP_BoneInfluenceTool* influence = nullptr;
};

TEST_F(BoneInfluenceTest, AnUnlimitedBoneShowsNoZoneAnEllipticalOneItsThreeHandles)
{
    EXPECT_TRUE(influence->GetDisableBoneTransforms());
    staging.bone1->SetRestingInfluenceType(GR_Deform::eInfinite);
    camera->tracing.Clear();
    influence->Draw(camera->GetGrOps());
    EXPECT_TRUE(camera->tracing.m_draws.empty());
    EXPECT_FALSE(influence->Prepare());
    staging.bone1->SetRestingInfluenceType(GR_Deform::eElliptical);
    staging.bone1->SetRestingInfluenceRadiusWidth(20);
    staging.bone1->SetRestingInfluenceRadiusHeight(30);
    ASSERT_TRUE(influence->Prepare());
    // The width handles pivot on the bone's ends, the height handle on its middle.
    VS_Vector const start = influence->Pivot(4);
    VS_Vector const end = influence->Pivot(3);
    VS_Vector const middle = influence->Pivot(5);
    EXPECT_NEAR(middle.x, (start.x + end.x) / 2, 1e-3);
    EXPECT_NEAR(middle.y, (start.y + end.y) / 2, 1e-3);
    camera->tracing.Clear();
    influence->Draw(camera->GetGrOps());
    EXPECT_FALSE(camera->tracing.m_draws.empty());
}

TEST_F(BoneInfluenceTest, AWidthDragIsOneStepOnTheRestingZone)
{
    staging.bone1->SetRestingInfluenceType(GR_Deform::eElliptical);
    staging.bone1->SetRestingInfluenceRadiusWidth(20);
    staging.bone1->SetRestingInfluenceRadiusHeight(30);
    ASSERT_TRUE(influence->Prepare());
    VS_Vector const end = influence->Pivot(3);
    VS_Vector const start = influence->Pivot(4);
    double const along = std::hypot(end.x - start.x, end.y - start.y);
    ASSERT_GT(along, 0.0);
    VS_Vector const u((end.x - start.x) / float(along), (end.y - start.y) / float(along), 0.0f);
    auto const pixel = [this](VS_Vector const& w)
    {
        VS_Vector d;
        camera->GetGrOps().WorldToDevice(w, d);
        return UT_Point(int(std::lround(d.x)), int(std::lround(d.y)));
    };
    camera->pick = [](UT_Point const&) -> SP_PickableObject* { return new SP_PickableHandle(3, 0.0); };
    SP_ToolContext& context = tools->GetToolContext();
    double const width = staging.bone1->GetRestingInfluenceRadiusWidth();
    int const steps = UndoSteps();
    influence->OnLButtonDown(context, PL_Keyboard::Flags(),
                             pixel(VS_Vector(end.x + u.x * 20, end.y + u.y * 20, 0)), 1.0f);
    UT_Point const to = pixel(VS_Vector(end.x + u.x * 60, end.y + u.y * 60, 0));
    float const pressure = 1.0f;
    influence->OnMouseMove(context, PL_Keyboard::Flags(), &to, &pressure, 1);
    influence->OnLButtonUp(context, PL_Keyboard::Flags(), to);
    EXPECT_NE(staging.bone1->GetRestingInfluenceRadiusWidth(), width);
    EXPECT_EQ(UndoSteps(), steps + 1);
}

} // namespace sp_bone_influence_tool_test
