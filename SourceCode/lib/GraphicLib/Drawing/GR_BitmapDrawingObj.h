#pragma once
// A bitmap drawing: one project bitmap (BM_ZVTBitmap), which the drawing owns (sharing it with the renderers
// that keep it) and never lacks: a drawing made without one holds an empty bitmap until it is loaded. It is
// drawn 5000 units wide, centred on the origin, with the bitmap's proportions.
//
// Stored form (type id 203): the bitmap as a typed object (type id 401 and its fields).

#include "CPersistentType.h"
#include "GR_DrawingObj.h"

#include <memory>

class BM_ZVTBitmap;

class GR_BitmapDrawingObj : public GR_DrawingObj
{
public:
    // An empty bitmap, to be loaded.
    GR_BitmapDrawingObj();
    // Takes the bitmap; null gives an empty one.
    explicit GR_BitmapDrawingObj(BM_ZVTBitmap* bitmap);
    GR_BitmapDrawingObj(GR_BitmapDrawingObj const&) = delete;
    GR_BitmapDrawingObj& operator=(GR_BitmapDrawingObj const&) = delete;
    ~GR_BitmapDrawingObj() override;

    BM_ZVTBitmap* GetBitmap() const { return m_bitmap.get(); }
    // The same bitmap, kept alive for as long as the caller holds it: renderers that keep a bitmap (a
    // texture made of it) may outlive the drawing or its next SetBitmap.
    std::shared_ptr<BM_ZVTBitmap> ShareBitmap() const { return m_bitmap; }
    // Replaces (and deletes) the bitmap; null gives an empty one.
    void SetBitmap(BM_ZVTBitmap* bitmap);

    // Width W = 5000, height W x h / w for a bitmap of w by h pixels (w taken as 1 when 0), centred on the
    // origin.
    GR_Box2d GetWorldBBox() const override;

    void Store(CPersistentStore& store) const override;
    // On damaged data (or an object that is not a bitmap) throws and keeps the bitmap it had.
    void Load(CPersistentStore& store) override;

private:
    std::shared_ptr<BM_ZVTBitmap> m_bitmap;
};

template <> unsigned short const CPersistentType<GR_BitmapDrawingObj>::s_id;
