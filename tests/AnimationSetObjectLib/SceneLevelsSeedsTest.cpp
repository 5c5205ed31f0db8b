// The seeds of the scene-level reading harness are what this program's writers produce: each committed seed
// must equal the bytes written now, so a change of a stored form shows here first. With the environment
// variable ZVS_WRITE_SEEDS set the seeds are written instead.

#include "AS_EffectLevel.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_PageLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "ByteTestSupport.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "MediaTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace scene_levels_seeds_test
{

namespace
{
// The harness's first byte: bit 0 self-contained, bit 1 media list, bits 2 to 4 the version's place.
unsigned char Selector(bool selfContained, bool mediaList, int versionIndex)
{
    return static_cast<unsigned char>((selfContained ? 1 : 0) | (mediaList ? 2 : 0) | versionIndex << 2);
}

constexpr int kVersionIndex53 = 3;

void CheckSeed(char const* name, unsigned char selector, int version,
               std::function<void(CPersistentStore&)> write)
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, (selector & 1) != 0);
        store.SetFileVersion(version);
        write(store);
    }
    std::vector<unsigned char> seed{selector};
    std::vector<unsigned char> const bytes = test_support::Bytes(memory);
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    QString const path = QString(ZVS_SOURCE_DIR) + "/fuzz/SceneLevels/corpus/" + name;
    if (std::getenv("ZVS_WRITE_SEEDS"))
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<char const*>(seed.data()), static_cast<qint64>(seed.size()));
        return;
    }
    EXPECT_EQ(test_support::ToHex(test_support::FileBytes(path)), test_support::ToHex(seed)) << name;
}
} // namespace

TEST(SceneLevelsSeedsTest, CommittedSeedsAreTheWritersOwn)
{
    TestTemplateNode walk(UT_Id::FromWords(0x11223344, 1), "Local/Walk", 6);
    AS_MediaManager manager;
    AS_MediaObj* media = manager.FindOrAddTemplate(walk);

    std::unique_ptr<AS_VectorGraphicLevelObj> vector(static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), DopeSheetLevelId(2001))));
    vector->SetCellDrawingId(vector->CreateDrawing(), 1, 3);
    vector->SetRotationPivot(C3DPoint(4.0f, 5.0f, 0.0f));
    CheckSeed("vector-level-53", Selector(true, false, kVersionIndex53), 53,
              [&](CPersistentStore& store) { store.StoreObject(vector.get()); });

    std::unique_ptr<AS_DopeSheetLevelObj> page(
        AS_PageLevelObj::BuildLevel(UT_String("Book"), DopeSheetLevelId(2002)));
    CheckSeed("page-level", Selector(true, false, 0), CPersistentStore::kCurrentVersion,
              [&](CPersistentStore& store) { store.StoreObject(page.get()); });

    std::unique_ptr<AS_MediaLinkLevelObj> clips(static_cast<AS_MediaLinkLevelObj*>(
        AS_MediaLinkLevelObj::BuildLevel(UT_String("Clips"), DopeSheetLevelId(2003))));
    clips->SetCellName(media, 2, 0, 1);
    clips->SetCellName(media, 2, 1, 1);
    CheckSeed("media-link-level-53", Selector(true, false, kVersionIndex53), 53,
              [&](CPersistentStore& store) { store.StoreObject(clips.get()); });

    for (auto const& [name, kind] :
         {std::pair{"effect-colour", 6}, std::pair{"effect-clip", 7}, std::pair{"effect-shadow", 8}})
    {
        std::unique_ptr<AS_DopeSheetLevelObj> effect(AS_EffectLevel::BuildLevel(
            UT_String("Fx"), DopeSheetLevelId(2004), FX_Factory::GetInstance().BuildEffect(kind)));
        CheckSeed(name, Selector(false, false, 0), CPersistentStore::kCurrentVersion,
                  [&](CPersistentStore& store) { store.StoreObject(effect.get()); });
    }

    std::unique_ptr<AS_DopeSheetLevelObj> row(AS_ParamGroupLevel::BuildLevel(
        UT_String("Mask"), DopeSheetLevelId(2005), AS_ParamGroupLevel::eBoneGroup));
    CheckSeed("parameter-group", Selector(false, false, 0), CPersistentStore::kCurrentVersion,
              [&](CPersistentStore& store) { store.StoreObject(row.get()); });

    CheckSeed("media-list", Selector(true, true, 0), CPersistentStore::kCurrentVersion,
              [&](CPersistentStore& store) { manager.Store(store); });
}

} // namespace scene_levels_seeds_test
