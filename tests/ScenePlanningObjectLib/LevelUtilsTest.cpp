// The placements over the composition order: decomposing a matrix, the accumulated matrix of a level's
// ancestors (pegs, skeletons, bones), offsets and searches by kind.

#include "SP_LevelUtils.h"

#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "GR_VectorDrawingObj.h"
#include "LevelTestSupport.h"
#include "VS_Matrix.h"
#include "VS_Vector.h"

#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>

namespace level_utils_test
{

namespace
{

void ExpectNear(VS_Matrix const& a, VS_Matrix const& b)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], 1e-3) << i;
}

class SceneMatrices : public ::testing::Test
{
protected:
    SceneMatrices() : project(level_test::NewProject()), scene(project->GetCurrentDopeSheet()) {}

    AS_PegLevelObj* AddPeg(AS_DopeSheetLevelObj* parent, double ew, double rotation)
    {
        auto* peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), scene->GetNextLevelId(), 10);
        peg->SetOffsetEW(ew);
        peg->GetCommonPegLevel()->SetPegStaticRotation(rotation);
        level_test::AddLevel(*scene, peg, parent);
        return peg;
    }

    AS_DopeSheetLevelObj* VectorLevel(char const* name)
    {
        return AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), scene->GetNextLevelId());
    }

    AS_SPCompositionOrder* Order() { return scene->GetSPCompositionOrder(); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene;
};

} // namespace

TEST(LevelUtils, ExtractComponentsGivesBackWhatTheMatrixWasMadeOf)
{
    VS_Matrix m;
    SP_Utils::ComposeStandardMatrix(m, C3DPoint(5, 6, 0), 30, 0, C3DPoint(2, 3, 1), C3DPoint(), C3DPoint());
    double rotation = 0, skew = 0;
    VS_Vector scale;
    SP_Utils::ExtractComponents(m, false, false, rotation, skew, scale);
    EXPECT_NEAR(rotation, 30, 1e-4);
    EXPECT_NEAR(skew, 0, 1e-4);
    EXPECT_NEAR(scale.x, 2, 1e-5);
    EXPECT_NEAR(scale.y, 3, 1e-5);

    VS_Matrix flat;
    flat.IdentityMatrix();
    flat.m[0] = flat.m[1] = 0;
    rotation = skew = 7;
    SP_Utils::ExtractComponents(flat, false, false, rotation, skew, scale);
    EXPECT_EQ(rotation, 0);
    EXPECT_EQ(skew, 0);
    EXPECT_EQ(scale.x, 0);
    EXPECT_EQ(scale.y, 0);
}

TEST(LevelUtils, InverseCompositionUndoesTheStandardMatrix)
{
    C3DPoint const t(10, -4, 3), s(2, 0, 1), p(1, 2, 0), q(-3, 5, 0);
    VS_Matrix forward, inverse;
    SP_Utils::ComposeStandardMatrix(forward, t, 40, 15, s, p, q);
    SP_Utils::ComposeStandardMatrixInverse(inverse, t, 40, 15, s, p, q);
    VS_Vector const point(7, 9, 0);
    VS_Vector const back = inverse.TransformVector(forward.TransformVector(point));
    EXPECT_NEAR(back.x, point.x, 1e-2);
    EXPECT_NEAR(back.y, point.y, 1e-2);
    EXPECT_NEAR(back.z, point.z, 1e-4);
}

TEST_F(SceneMatrices, ParentMatrixAccumulatesTheAncestorsByKind)
{
    AS_PegLevelObj* outer = AddPeg(nullptr, 100, 90);
    AS_PegLevelObj* inner = AddPeg(outer, 10, 0);
    auto* drawing = VectorLevel("Drawing");
    level_test::AddLevel(*scene, drawing, inner);

    VS_Matrix m;
    SP_Utils::GetParentMatrix(Order(), 0, outer->GetLevelId(), SP_Utils::eFullMatrix, m);
    ExpectNear(m, VS_Matrix::CreateIdentity());

    // The inner peg's matrix first, then the outer's.
    VS_Matrix a, b;
    inner->GetMatrix(a, 0);
    outer->GetMatrix(b, 0);
    SP_Utils::GetParentMatrix(Order(), 0, drawing->GetLevelId(), SP_Utils::eFullMatrix, m);
    ExpectNear(m, a * b);
    VS_Vector const origin = m.TransformVector(VS_Vector(0, 0, 0));
    // (10, 0) turned a quarter turn clockwise, then moved by 100.
    EXPECT_NEAR(origin.x, 100, 1e-3);
    EXPECT_NEAR(origin.y, -10, 1e-3);

    // Translations only.
    SP_Utils::GetParentMatrix(Order(), 0, drawing->GetLevelId(), SP_Utils::eTranslationOnly, m);
    VS_Vector const moved = m.TransformVector(VS_Vector(1, 0, 0));
    EXPECT_NEAR(moved.x, 111, 1e-3);
    EXPECT_NEAR(moved.y, 0, 1e-3);

    // Stopping at the inner peg.
    SP_Utils::GetParentMatrix(Order(), 0, drawing->GetLevelId(), SP_Utils::eFullMatrix, m,
                              inner->GetLevelId());
    ExpectNear(m, a);

    // The inverse walk undoes the translation-rotation walk.
    VS_Matrix forward, inverse;
    SP_Utils::GetParentMatrix(Order(), 0, drawing->GetLevelId(), SP_Utils::eTranslationRotation, forward);
    SP_Utils::GetParentMatrix(Order(), 0, drawing->GetLevelId(), SP_Utils::eInverseTranslationRotation,
                              inverse);
    ExpectNear(forward * inverse, VS_Matrix::CreateIdentity());

    // Unknown levels are at the origin.
    SP_Utils::GetParentMatrix(Order(), 0, DopeSheetLevelId(99), SP_Utils::eFullMatrix, m);
    ExpectNear(m, VS_Matrix::CreateIdentity());
}

TEST_F(SceneMatrices, ParentMatrixMatchesTheSameStepsInQTransform)
{
    AS_PegLevelObj* a = AddPeg(nullptr, 50, 30);
    a->GetCommonPegLevel()->SetPegStaticScaleEW(2);
    AS_PegLevelObj* b = AddPeg(a, -20, -45);
    b->SetOffsetNS(7);
    AS_PegLevelObj* c = AddPeg(b, 3, 10);
    VS_Matrix m;
    SP_Utils::GetParentMatrix(Order(), 0, c->GetLevelId(), SP_Utils::eFullMatrix, m);
    // Positive rotation turns clockwise: QTransform's rotate turns the other way in a y-up world.
    QTransform const stepB = QTransform().rotate(45) * QTransform::fromTranslate(-20, 7);
    QTransform const stepA =
        QTransform::fromScale(2, 1) * QTransform().rotate(-30) * QTransform::fromTranslate(50, 0);
    QPointF const expected = (stepB * stepA).map(QPointF(4, 5));
    VS_Vector const got = m.TransformVector(VS_Vector(4, 5, 0));
    EXPECT_NEAR(got.x, expected.x(), 1e-3);
    EXPECT_NEAR(got.y, expected.y(), 1e-3);
}

TEST_F(SceneMatrices, BonesBelowASkeletonPoseThroughTheirChain)
{
    auto* skeleton = AS_SkeletonLevelObj::BuildSkeleton(UT_String("S"), scene->GetNextLevelId(), 10);
    level_test::AddLevel(*scene, skeleton);
    auto* upper = AS_BoneLevelObj::BuildBone(UT_String("Upper"), scene->GetNextLevelId(), 10);
    level_test::AddLevel(*scene, upper, skeleton);
    auto* lower = AS_BoneLevelObj::BuildBone(UT_String("Lower"), scene->GetNextLevelId(), 10);
    level_test::AddLevel(*scene, lower, upper);
    upper->SetRestingLenght(100);
    lower->SetRestingLenght(50);

    GR_Deform::Bone rest, current;
    SP_Utils::getBonePosition(Order(), lower, rest, current, 0);
    EXPECT_NEAR(rest.m_origin.x, 100, 1e-9);
    EXPECT_NEAR(rest.m_vector.x, 50, 1e-9);

    // The upper bone rotated a quarter turn carries the lower one with it.
    upper->GetCommonBone()->GetRotationAngleBox()->Get()->AddPoint(true, false, 0, 90, false);
    SP_Utils::getBonePosition(Order(), lower, rest, current, 0);
    EXPECT_NEAR(current.m_origin.x, 0, 1e-6);
    EXPECT_NEAR(current.m_origin.y, -100, 1e-6);
    EXPECT_TRUE(SP_Utils::getParentBonePosition(Order(), lower, rest, current, 0));
    EXPECT_FALSE(SP_Utils::getParentBonePosition(Order(), upper, rest, current, 0));

    // A drawing under the lower bone follows the chain through the nearest bone's local matrix alone: the
    // bones above it are already in its placement.
    auto* drawing = VectorLevel("Arm");
    level_test::AddLevel(*scene, drawing, lower);
    VS_Matrix m, local;
    SP_Utils::GetParentMatrix(Order(), 0, drawing->GetLevelId(), SP_Utils::eFullMatrix, m);
    ASSERT_TRUE(SP_Utils::getBoneLocalMatrix(Order(), lower, local, 0));
    ExpectNear(m, local);

    EXPECT_EQ(SP_Utils::getFirstParentOfType(Order(), drawing, AS_DopeSheetLevelType::eSkeleton,
                                             AS_DopeSheetLevelType(-1), false),
              skeleton);
    // A bone stands between the drawing and the skeleton.
    EXPECT_EQ(SP_Utils::getFirstParentOfType(Order(), drawing, AS_DopeSheetLevelType::eSkeleton,
                                             AS_DopeSheetLevelType::eBone, false),
              nullptr);
    EXPECT_EQ(SP_Utils::getFirstParentOfType(Order(), lower, AS_DopeSheetLevelType::eBone,
                                             AS_DopeSheetLevelType(-1), true),
              lower);
}

TEST_F(SceneMatrices, OffsetsChildrenAndPivots)
{
    AS_PegLevelObj* peg = AddPeg(nullptr, 12, 0);
    peg->SetOffsetFB(-3);
    C3DPoint offset;
    ASSERT_TRUE(SP_Utils::GetObjectOffset(peg, offset));
    EXPECT_EQ(offset, C3DPoint(12, 0, -3));
    std::unique_ptr<AS_CameraLevelObj> camera(
        AS_CameraLevelObj::BuildCamera(UT_String("C"), DopeSheetLevelId(5000), 10, 0, 0));
    camera->SetPositionNS(8);
    ASSERT_TRUE(SP_Utils::GetObjectOffset(camera.get(), offset));
    EXPECT_EQ(offset.y, 8.0f);
    EXPECT_FALSE(SP_Utils::GetObjectOffset(nullptr, offset));

    // A peg without a vector drawing below has no drawing pivot.
    C3DPoint pivot;
    EXPECT_FALSE(SP_Utils::GetChildPivot(Order(), peg->GetLevelId(), 0, pivot));
    AS_PegLevelObj* child = AddPeg(peg, 0, 0);
    EXPECT_EQ(
        SP_Utils::GetFirstChildOfType(Order(), peg->GetLevelId(), AS_DopeSheetLevelType::eVectorDrawing),
        child);
    auto* drawing = VectorLevel("D");
    level_test::AddLevel(*scene, drawing, peg);
    EXPECT_EQ(
        SP_Utils::GetFirstChildOfType(Order(), peg->GetLevelId(), AS_DopeSheetLevelType::eVectorDrawing),
        drawing);
    EXPECT_EQ(SP_Utils::GetFirstVectorDrawingChild(Order(), peg->GetLevelId()), drawing);
    EXPECT_TRUE(SP_Utils::GetChildPivot(Order(), peg->GetLevelId(), 0, pivot));

    bool isPivotChild = true;
    EXPECT_FALSE(SP_Utils::HasPivotLinkedParent(Order(), drawing, isPivotChild));
    peg->SetUseDrawingPivot(true);
    EXPECT_TRUE(SP_Utils::HasPivotLinkedParent(Order(), drawing, isPivotChild));
    EXPECT_TRUE(isPivotChild);
}

TEST_F(SceneMatrices, APegPivotsOnTheDrawingBelowItWhenAsked)
{
    AS_PegLevelObj* peg = AddPeg(nullptr, 0, 90);
    peg->SetCompositionOrder(Order());
    auto* drawing = static_cast<AS_VectorGraphicLevelObj*>(VectorLevel("D"));
    level_test::AddLevel(*scene, drawing, peg);
    drawing->SetCellDrawingId(drawing->CreateDrawing(), 0, 5);
    auto* vector = new GR_VectorDrawingObj();
    vector->SetPivot(GR_Point2d(30, 40));
    drawing->GetDrawing(2)->SetDrawingObj(vector);

    C3DPoint pivot;
    ASSERT_TRUE(SP_Utils::GetChildPivot(Order(), peg->GetLevelId(), 2, pivot));
    EXPECT_EQ(pivot, C3DPoint(30, 40, 0));

    // Only a peg that uses the drawing's pivot turns about it.
    VS_Matrix m;
    peg->GetMatrix(m, 2);
    VS_Vector p = m.TransformVector(VS_Vector(30, 40, 0));
    EXPECT_GT(std::abs(p.x - 30) + std::abs(p.y - 40), 1.0f);
    peg->SetUseDrawingPivot(true);
    peg->GetMatrix(m, 2);
    p = m.TransformVector(VS_Vector(30, 40, 0));
    EXPECT_NEAR(p.x, 30, 1e-3);
    EXPECT_NEAR(p.y, 40, 1e-3);
}

} // namespace level_utils_test
