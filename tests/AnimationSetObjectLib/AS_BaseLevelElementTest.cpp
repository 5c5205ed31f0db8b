// Element levels: their own peg data, the two pivots of their matrix, the property block with its legacy
// placement items, and what clones and duplicates take with them. The vector level is the element here.

#include "AS_BaseLevelElement.h"

#include "AS_VectorGraphicLevelObj.h"
#include "ByteTestSupport.h"
#include "CPersistentStore.h"
#include "CSpline.h"
#include "DB_MemFile.h"
#include "ElementPegData.h"
#include "VS_Matrix.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace as_base_level_element_test
{

namespace
{
std::unique_ptr<AS_VectorGraphicLevelObj> NewElement(int id = 2001)
{
    return std::unique_ptr<AS_VectorGraphicLevelObj>(static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), DopeSheetLevelId(id))));
}

VS_Vector Apply(VS_Matrix const& m, double x, double y)
{
    return m.TransformVector(VS_Vector(x, y, 0.0));
}

std::vector<unsigned char> StoreWithoutCommon(AS_BaseLevelElement const& level, int version)
{
    DB_MemFile memory;
    CPersistentStore store(&memory, true);
    store.SetFileVersion(version);
    level.StoreWithoutCommon(store);
    return test_support::Bytes(memory);
}

void LoadWithoutCommon(AS_BaseLevelElement& level, std::vector<unsigned char> const& bytes, int version)
{
    DB_MemFile memory;
    test_support::Fill(memory, bytes);
    CPersistentStore store(&memory, true);
    store.SetFileVersion(version);
    level.LoadWithoutCommon(store);
}
} // namespace

TEST(AS_BaseLevelElementTest, NewElementHasItsOwnEmptyPegData)
{
    auto level = NewElement();
    EXPECT_TRUE(level->IsDeformable());
    EXPECT_EQ(level->GetElementType(), AS_BaseLevelElement::eDefaultElement);
    EXPECT_EQ(level->GetRotationPivot(), C3DPoint());
    EXPECT_EQ(level->GetScalingPivot(), C3DPoint());
    EXPECT_EQ(level->GetPegGhost(), C3DPoint());
    ASSERT_NE(level->GetPegData(), nullptr);
    EXPECT_EQ(level->GetPegData()->GetLevelName(), UT_String("Animated Element Peg"));
    EXPECT_EQ(level->GetPegData()->GetId(), DopeSheetLevelId(2001));
    EXPECT_EQ(level->GetCommonPegLevel()->GetPegDuration(), 0);
    // The element's peg data is not the level's bank.
    EXPECT_NE(static_cast<AS_CommonLevel*>(level->GetPegData()), level->AS_ClonableLevel::GetCommon());
}

TEST(AS_BaseLevelElementTest, ScalingAndRotationPivotsAreIndependent)
{
    auto level = NewElement();
    level->SetScalingPivot(C3DPoint(10.0f, 0.0f, 0.0f));
    level->SetElementScaleEW(2.0);
    level->SetElementScaleNS(2.0);
    VS_Matrix m;
    level->GetMatrix(m, 0.0);
    VS_Vector const pivot = Apply(m, 10.0, 0.0);
    VS_Vector const origin = Apply(m, 0.0, 0.0);
    EXPECT_NEAR(pivot.x, 10.0, 1e-4);
    EXPECT_NEAR(pivot.y, 0.0, 1e-4);
    EXPECT_NEAR(origin.x, -10.0, 1e-4);
    EXPECT_NEAR(origin.y, 0.0, 1e-4);

    // Rotation turns about the rotation pivot only, and the translation-rotation matrix leaves scale out.
    level->SetRotationPivot(C3DPoint(0.0f, 5.0f, 0.0f));
    level->SetElementRotationAngle(90.0);
    VS_Matrix turn;
    level->GetTranslationRotationMatrix(turn, 0.0);
    VS_Vector const q = Apply(turn, 0.0, 5.0);
    EXPECT_NEAR(q.x, 0.0, 1e-4);
    EXPECT_NEAR(q.y, 5.0, 1e-4);
    VS_Matrix inverse;
    level->GetInvTranslationRotationMatrix(inverse, 0.0);
    VS_Vector const back = inverse.TransformVector(Apply(turn, 3.0, -7.0));
    EXPECT_NEAR(back.x, 3.0, 1e-4);
    EXPECT_NEAR(back.y, -7.0, 1e-4);
}

TEST(AS_BaseLevelElementTest, CurrentStreamRestoresPlacementAndPegDataByteForByte)
{
    auto level = NewElement();
    level->SetRotationPivot(C3DPoint(1.0f, 2.0f, 0.0f));
    level->SetScalingPivot(C3DPoint(3.0f, 4.0f, 0.0f));
    level->SetPegGhost(C3DPoint(5.0f, 6.0f, 7.0f));
    level->SetElementType(static_cast<AS_BaseLevelElement::enElementType_t>(3));
    level->SetElementOffsetEW(12.5);
    level->SetFirstkeyframe(4);
    level->SetElementRotationAngle(30.0);
    level->SetElementProportionalScaling(true);
    level->SetDeformable(false);

    std::vector<unsigned char> const bytes = StoreWithoutCommon(*level, CPersistentStore::kCurrentVersion);
    auto read = NewElement();
    LoadWithoutCommon(*read, bytes, CPersistentStore::kCurrentVersion);
    EXPECT_EQ(read->GetRotationPivot(), C3DPoint(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(read->GetScalingPivot(), C3DPoint(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(read->GetPegGhost(), C3DPoint(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(static_cast<int>(read->GetElementType()), 3);
    EXPECT_DOUBLE_EQ(read->GetOffsetEW(), 12.5);
    EXPECT_EQ(read->GetFirstKeyframe(), 4);
    EXPECT_DOUBLE_EQ(read->GetPegStaticRotation(), 30.0);
    EXPECT_FALSE(read->IsDeformable());
    // The proportional-scaling flag lives in the peg data; the fixed item of the property block written
    // after it does not clear it again.
    EXPECT_TRUE(read->GetProportionalScaling());
    EXPECT_EQ(test_support::ToHex(StoreWithoutCommon(*read, CPersistentStore::kCurrentVersion)),
              test_support::ToHex(bytes));
}

// A test-only writer of the version-53 element block, in which the placement lived in the legacy items.
TEST(AS_BaseLevelElementTest, OldFilesFoldTheirPlacementIntoTheTransform)
{
    auto source = NewElement();
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        store.SetFileVersion(53);
        source->AS_ClonableLevel::StoreWithoutCommon(store);
        C3DPoint(5.0f, 0.0f, 0.0f).Store(store); // legacy offset
        C3DPoint(1.0f, 1.0f, 0.0f).Store(store); // rotation pivot
        C3DPoint().Store(store);                 // scaling pivot
        C3DPoint().Store(store);                 // peg ghost
        store << 0 << 10.0 << 2.0 << 2.0;        // legacy value, rotation, scale NS, scale EW
        store << 0 << true;                      // element type, legacy proportional scaling
        store << 0u;                             // no cells
    }
    auto read = NewElement();
    read->SetElementOffsetEW(1.0);
    LoadWithoutCommon(*read, test_support::Bytes(memory), 53);
    EXPECT_DOUBLE_EQ(read->GetOffsetEW(), 6.0);
    EXPECT_DOUBLE_EQ(read->GetPegStaticScaleEW(), 2.0);
    EXPECT_DOUBLE_EQ(read->GetPegStaticScaleNS(), 2.0);
    EXPECT_DOUBLE_EQ(read->GetPegStaticRotation(), 10.0);
    EXPECT_TRUE(read->GetProportionalScaling());
    EXPECT_EQ(read->GetRotationPivot(), C3DPoint(1.0f, 1.0f, 0.0f));
    // Written back at 53 the placement stays in the transform: the legacy items are neutral.
    EXPECT_TRUE(read->IsDeformable());
}

TEST(AS_BaseLevelElementTest, LegacyScaleThatIsNoNumberIsRefused)
{
    auto source = NewElement();
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        store.SetFileVersion(53);
        source->AS_ClonableLevel::StoreWithoutCommon(store);
        for (int i = 0; i < 4; ++i)
            C3DPoint().Store(store);
        store << 0 << 0.0 << std::numeric_limits<double>::quiet_NaN() << 1.0 << 0 << false << 0u;
    }
    auto read = NewElement();
    EXPECT_NE(test_support::FailureOf([&] { LoadWithoutCommon(*read, test_support::Bytes(memory), 53); })
                  .find("[E1026]"),
              std::string::npos);
}

TEST(AS_BaseLevelElementTest, ClonesCopyPegDataAndPlacementButNotTheGhost)
{
    auto level = NewElement();
    level->SetRotationPivot(C3DPoint(1.0f, 0.0f, 0.0f));
    level->SetPegGhost(C3DPoint(9.0f, 9.0f, 0.0f));
    level->SetElementScaleEW(3.0);
    level->SetPegRotationAngle(new CSpline(0.0f, 0, 0.0, 9, 90.0, false));
    level->SetOffsetNS(4.0);

    std::unique_ptr<AS_DopeSheetLevelObj> made(level->Clone(DopeSheetLevelId(2002), true));
    auto* clone = dynamic_cast<AS_VectorGraphicLevelObj*>(made.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetRotationPivot(), C3DPoint(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(clone->GetPegGhost(), C3DPoint());
    EXPECT_DOUBLE_EQ(clone->GetOffsetNS(), 4.0);
    EXPECT_DOUBLE_EQ(clone->GetPegStaticScaleEW(), 3.0);
    ASSERT_NE(clone->GetPegRotationAngle(), nullptr);
    EXPECT_NE(clone->GetPegRotationAngle(), level->GetPegRotationAngle());
    EXPECT_NEAR(clone->GetPegRotationAngle()->ValueAt(9.0), 90.0, 1e-6);
    EXPECT_EQ(clone->GetPegData()->GetLevelName(), UT_String("Animated Element Peg"));
    EXPECT_EQ(clone->GetPegData()->GetId(), DopeSheetLevelId(2002));
    // Each element owns its peg data: changing the clone's leaves the source's.
    clone->SetElementScaleEW(5.0);
    EXPECT_DOUBLE_EQ(level->GetPegStaticScaleEW(), 3.0);
}

TEST(AS_BaseLevelElementTest, ElementVisitorsSeeEveryElement)
{
    struct ElementVisitor : BaseVisitor, Visitor<AS_BaseLevelElement, void>
    {
        void Visit(AS_BaseLevelElement& element) override { seen = &element; }
        AS_BaseLevelElement* seen = nullptr;
    } visitor;
    auto level = NewElement();
    level->Accept(visitor);
    EXPECT_EQ(visitor.seen, level.get());
}

} // namespace as_base_level_element_test
