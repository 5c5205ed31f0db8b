#include "GR_BitmapDrawingObj.h"

#include "BM_ZVTBitmap.h"
#include "CPersistentStore.h"
#include "UT_Coordinate.h"

template <> unsigned short const CPersistentType<GR_BitmapDrawingObj>::s_id = 203;
static CPersistentType<GR_BitmapDrawingObj> s_bitmapDrawingType("BitmapDrawingObj");

GR_BitmapDrawingObj::GR_BitmapDrawingObj() : m_bitmap(std::make_shared<BM_ZVTBitmap>()) {}

GR_BitmapDrawingObj::GR_BitmapDrawingObj(BM_ZVTBitmap* bitmap)
    : m_bitmap(bitmap ? bitmap : new BM_ZVTBitmap())
{
}

GR_BitmapDrawingObj::~GR_BitmapDrawingObj() = default;

void GR_BitmapDrawingObj::SetBitmap(BM_ZVTBitmap* bitmap)
{
    if (bitmap == m_bitmap.get())
        return;
    m_bitmap.reset(bitmap ? bitmap : new BM_ZVTBitmap());
}

GR_Box2d GR_BitmapDrawingObj::GetWorldBBox() const
{
    double const world = UT_COORDINATE_WORLD_SIZE;
    unsigned int const pixelsWide = m_bitmap->GetWidth();
    double const w = pixelsWide == 0 ? 1.0 : static_cast<double>(pixelsWide);
    double const h = static_cast<double>(m_bitmap->GetHeight());
    double const height = world * h / w;
    GR_Box2d box;
    box.SetPoints(GR_Point2d(-world / 2.0, -height / 2.0), GR_Point2d(world / 2.0, height / 2.0));
    return box;
}

void GR_BitmapDrawingObj::Store(CPersistentStore& store) const
{
    store.StoreObject(m_bitmap.get());
}

void GR_BitmapDrawingObj::Load(CPersistentStore& store)
{
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    auto* bitmap = dynamic_cast<BM_ZVTBitmap*>(object.get());
    if (!bitmap)
        store.ThrowUnexpectedData();
    object.release();
    m_bitmap.reset(bitmap);
}
