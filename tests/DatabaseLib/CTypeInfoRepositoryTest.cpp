#include "CTypeInfoRepository.h"
#include "CPersistentObjBase.h"
#include "CPersistentStore.h"
#include "CPersistentType.h"
#include "DB_MemFile.h"
#include "DB_PersistentTypeTable.h"
#include "PersistentTestTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace c_type_info_repository_test
{

using namespace persist_test;

// One id of each run of ids that no row of the table holds, 0 first and the first past the last row last.
std::vector<unsigned short> FreeIds()
{
    std::set<unsigned short> used;
    for (DB_PersistentTypeEntry const& entry : DB_GetPersistentTypeTable())
        used.insert(entry.id);
    std::vector<unsigned short> free{0};
    for (unsigned short const id : used)
        if (id + 1 <= 0xFFFF && !used.count(static_cast<unsigned short>(id + 1)))
            free.push_back(static_cast<unsigned short>(id + 1));
    return free;
}

// Every registered id resolves: it is the program's id of its class, its factory makes an object of exactly
// that class, and the object maps back to the id. Fixture classes of these tests are checked apart.
TEST(CTypeInfoRepository, EveryRegisteredIdResolvesToItsOwnClass)
{
    std::vector<unsigned short> const ids = CTypeInfoRepository::GetRegisteredIds();
    ASSERT_FALSE(ids.empty());
    bool sawMemFile = false;
    for (unsigned short id : ids)
    {
        CPersistentTypeBase* type = CTypeInfoRepository::FindPersistentType(id);
        ASSERT_TRUE(type) << id;
        EXPECT_EQ(type->GetTypeId(), id);
        std::unique_ptr<CPersistentObjBase> object(type->CreateObject());
        unsigned short back = 0;
        EXPECT_TRUE(CTypeInfoRepository::FindTypeId(object.get(), back)) << id;
        EXPECT_EQ(back, id);
        if (!IsFixtureId(id))
        {
            EXPECT_EQ(DB_CheckRegisteredType(id), "");
        }
        sawMemFile = sawMemFile || id == 600;
    }
    EXPECT_TRUE(sawMemFile);
    EXPECT_EQ(CTypeInfoRepository::GetRegisteredNames().at("DB_MemFile"), 600);

    // The checker itself notices what is wrong: a fixture's id, and an id no class has, whichever that is
    // once the table grows.
    EXPECT_NE(DB_CheckRegisteredType(kLeafId), "");
    EXPECT_NE(DB_CheckRegisteredType(FreeIds().at(1)), "");
}

TEST(CTypeInfoRepository, TheTableOfIdsIsTheFileFormatsAssignment)
{
    auto const table = DB_GetPersistentTypeTable();
    // Ids are written into files: a released one keeps its row, so the table never holds fewer than the
    // released ones. That each row has its registration, and each registration its row, the sources tell
    // (DB_PersistentTypeSources).
    EXPECT_GE(table.size(), 90u);
    std::set<unsigned short> ids;
    std::set<std::string> classes;
    for (DB_PersistentTypeEntry const& entry : table)
    {
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
        EXPECT_TRUE(classes.insert(entry.className).second) << entry.className;
        EXPECT_EQ(DB_FindPersistentTypeEntry(entry.id), &entry);
    }
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // Ids that belong to no class: 0, every gap between rows and the first id past the last row, found from
    // the table itself, so that the ids a new class takes next are named nowhere here.
    for (unsigned short id : FreeIds())
        EXPECT_EQ(DB_FindPersistentTypeEntry(id), nullptr) << id;
    EXPECT_EQ(DB_FindPersistentTypeEntry(kLeafId), nullptr);
    // A few that anchor the ranges, and the one class registered without a name.
    struct Probe
    {
        unsigned short id;
        char const* className;
        char const* name;
    };
    Probe const probes[] = {{1, "CAnimationSetObj", "AnimationSet"},
                            {12, "AS_MediaLinkLevelObj", nullptr},
                            {80, "DD_DragBoneLevelDescriptor", "DragBoneLevelDescriptor"},
                            {202, "GR_VectorDrawingObj", "VectorDrawingObj"},
                            {400, "PR_UserColorSettings", "TL_UISettings"},
                            {600, "DB_MemFile", "DB_MemFile"}};
    for (Probe const& p : probes)
    {
        DB_PersistentTypeEntry const* entry = DB_FindPersistentTypeEntry(p.id);
        ASSERT_TRUE(entry) << p.id;
        EXPECT_STREQ(entry->className, p.className);
        if (p.name)
            EXPECT_STREQ(entry->registeredName, p.name);
        else
            EXPECT_EQ(entry->registeredName, nullptr);
    }
}

TEST(CTypeInfoRepository, FirstRegistrationWins)
{
    // A second registration of an existing id, class or name changes nothing.
    static CPersistentType<Leaf> again("TestLeafAgain");
    unsigned short id = 0;
    ASSERT_TRUE(CTypeInfoRepository::FindTypeId(typeid(Leaf), id));
    EXPECT_EQ(id, kLeafId);
    CTypeInfoRepository::RegisterClassInfo("TestLeaf", kLeafId, typeid(Holder),
                                           CTypeInfoRepository::FindPersistentType(kHolderId));
    ASSERT_TRUE(CTypeInfoRepository::FindTypeId(typeid(Leaf), id));
    EXPECT_EQ(id, kLeafId);
    ASSERT_TRUE(CTypeInfoRepository::FindTypeId(typeid(Holder), id));
    EXPECT_EQ(id, kHolderId);
    EXPECT_EQ(CTypeInfoRepository::GetRegisteredNames().at("TestLeaf"), kLeafId);
    EXPECT_EQ(CTypeInfoRepository::FindPersistentType(kLeafId)->GetTypeId(), kLeafId);
}

TEST(CTypeInfoRepository, MarksAndVerifiesInstances)
{
    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    Leaf leaf;
    Unregistered stray;
    EXPECT_TRUE(CTypeInfoRepository::MarkInstance(out, &leaf));
    EXPECT_FALSE(CTypeInfoRepository::MarkInstance(out, &stray));
    EXPECT_EQ(Bytes(memory), Hex("19 79"));

    CPersistentStore in(&memory, true);
    EXPECT_TRUE(CTypeInfoRepository::VerifyInstance(in, &leaf));
    in.Rewind();
    OtherLeaf other;
    EXPECT_FALSE(CTypeInfoRepository::VerifyInstance(in, &other));
    in.Rewind();
    CPersistentTypeBase* type = CTypeInfoRepository::GetPersistentType(in);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->GetTypeId(), kLeafId);
}

} // namespace c_type_info_repository_test
