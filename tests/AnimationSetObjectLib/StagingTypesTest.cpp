// The stored classes of element, page, media, effect and parameter group levels resolve by id in this
// statically linked binary, and each written by its own class reads back into the same bytes.

#include "AS_EffectLevel.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_PageLevelObj.h"
#include "ByteTestSupport.h"
#include "CPersistentStore.h"
#include "CTypeInfoRepository.h"
#include "DB_MemFile.h"
#include "DB_PersistentTypeTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace staging_types_test
{

namespace
{
std::vector<unsigned char> StoreTyped(CPersistentObjBase const& object)
{
    DB_MemFile memory;
    CPersistentStore store(&memory, true);
    store.StoreObject(&object);
    return test_support::Bytes(memory);
}
} // namespace

TEST(StagingTypesTest, IdsResolveAndRoundTripByteForByte)
{
    std::vector<std::unique_ptr<CPersistentObjBase>> objects;
    objects.emplace_back(AS_PageLevelObj::BuildLevel(UT_String("Book"), DopeSheetLevelId(2001)));
    objects.emplace_back(new AS_CommonPageLevel(UT_String("Book"), DopeSheetLevelId(2001)));
    objects.emplace_back(AS_MediaLinkLevelObj::BuildLevel(UT_String("Clips"), DopeSheetLevelId(2002)));
    objects.emplace_back(new AS_MediaObj());
    objects.emplace_back(AS_EffectLevel::BuildLevel(UT_String("Glow"), DopeSheetLevelId(2003),
                                                    FX_Factory::GetInstance().BuildEffect(6)));
    objects.emplace_back(new AS_CommonEffect(UT_String("Shadow"), DopeSheetLevelId(2004),
                                             FX_Factory::GetInstance().BuildEffect(8)));
    objects.emplace_back(AS_ParamGroupLevel::BuildLevel(UT_String("Mask"), DopeSheetLevelId(2005),
                                                        AS_ParamGroupLevel::eEffectParameter));
    objects.emplace_back(new AS_CommonParamGroupLevel(UT_String("Mask"), DopeSheetLevelId(2005)));
    objects.emplace_back(new FX_ColorTransform());
    objects.emplace_back(new FX_ClipEffect());
    objects.emplace_back(new FX_DropShadow());

    std::vector<unsigned short> const expected = {22, 23, 12, 17, 18, 19, 20, 21, 500, 501, 502};
    ASSERT_EQ(objects.size(), expected.size());
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        unsigned short id = 0;
        ASSERT_TRUE(CTypeInfoRepository::FindTypeId(objects[i].get(), id)) << expected[i];
        EXPECT_EQ(id, expected[i]);
        EXPECT_EQ(DB_CheckRegisteredType(id), "") << id;

        std::vector<unsigned char> const bytes = StoreTyped(*objects[i]);
        DB_MemFile memory;
        test_support::Fill(memory, bytes);
        CPersistentStore store(&memory, true);
        std::unique_ptr<CPersistentObjBase> read(store.LoadDynamic());
        ASSERT_NE(read, nullptr) << id;
        EXPECT_EQ(typeid(*read), typeid(*objects[i])) << id;
        EXPECT_EQ(StoreTyped(*read), bytes) << id;
    }
}

} // namespace staging_types_test
