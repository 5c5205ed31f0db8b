#include "CM_Texture.h"

#include "BM_Bitmap.h"
#include "BM_Util.h"
#include "BM_ZVTBitmap.h"
#include "CPersistentStore.h"
#include "CPersistentType.h"
#include "PL_FileSpec.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <map>
#include <memory>
#include <vector>

template <> unsigned short const CPersistentType<CM_Texture>::s_id = 124;
static CPersistentType<CM_Texture> s_textureType("CM_Texture");

namespace
{
// Smallest stored sizes: an image is at least its type id; a style its id, tile flag and image index.
constexpr unsigned long long kImageBytes = 2;
constexpr unsigned long long kTextureStyleBytes = 8 + 1 + 4;
} // namespace

CM_Texture::CM_Texture() = default;

CM_Texture::CM_Texture(CM_StyleId const& style, UT_String const& name, PL_FileSpec const& file, bool tile)
{
    SetName(name);
    AddNewVersion(style, new CM_TextureData(new CM_ShareTextureData(file), tile));
}

CM_Texture::CM_Texture(CM_StyleId const& style, UT_String const& name, BM_Bitmap* bitmap, bool tile)
    : CM_Texture(style, name, bitmap, tile, -1)
{
}

CM_Texture::CM_Texture(CM_StyleId const& style, UT_String const& name, BM_Bitmap* bitmap, bool tile,
                       long long colourId)
{
    if (colourId != -1)
        SetColorId(CM_ColorId_t::FromInt64(colourId));
    SetName(name);
    AddNewVersion(style, new CM_TextureData(new CM_ShareTextureData(bitmap), tile));
}

CM_Texture::~CM_Texture() = default;

CM_BaseColorObj* CM_Texture::Clone() const
{
    return new CM_Texture(*this);
}

void CM_Texture::DuplicateStyle(CM_StyleId const& from, CM_StyleId const& to)
{
    if (from == to)
        return;
    if (CM_TextureData const* data = GetVersionOrFirst(from))
        AddNewVersion(to, data->Clone());
}

BM_Bitmap* CM_Texture::GetBitmap(CM_StyleId const& style) const
{
    BM_ZVTBitmap* image = GetZVTBitmap(style);
    return image ? image->GetBitmap(false) : nullptr;
}

BM_ZVTBitmap* CM_Texture::GetZVTBitmap(CM_StyleId const& style) const
{
    CM_TextureData const* data = GetVersionOrFirst(style);
    return data ? data->GetBitmap() : nullptr;
}

VS_CanvasObjId CM_Texture::GetCanvasObjId(CM_StyleId const& style) const
{
    CM_TextureData const* data = GetVersionOrFirst(style);
    return data && data->GetShareData() ? data->GetShareData()->GetCanvasObjId() : VS_CanvasObjId();
}

bool CM_Texture::IsTile(CM_StyleId const& style) const
{
    CM_TextureData const* data = GetVersionOrFirst(style);
    return data ? data->IsTile() : false;
}

void CM_Texture::SetTiling(CM_StyleId const& style, bool tile)
{
    if (CM_TextureData* data = GetVersion(style))
        data->SetTile(tile);
}

bool CM_Texture::ChangeTexture(CM_StyleId const& style, PL_FileSpec const& file)
{
    bool const tile = IsTile(style);
    auto* share = new CM_ShareTextureData(file);
    AddNewVersion(style, new CM_TextureData(share, tile));
    return share->GetBitmap() != nullptr;
}

PL_Bitmap CM_Texture::GetDisplayBitmap(CM_StyleId const& style, int side) const
{
    BM_Bitmap const* bitmap = GetBitmap(style);
    if (!bitmap || bitmap->IsEmpty() || side <= 0)
        return PL_Bitmap();
    QImage image;
    if (!BM_Util::Convert(*bitmap, image) || image.isNull())
        return PL_Bitmap();
    PL_Bitmap display = PL_Bitmap::CreateDisplayBitmap(unsigned(side), unsigned(side), PL_Bitmap::kDepth32);
    if (!display.IsValid())
        return display;
    QImage const fitted = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap* pixmap = display.GetQPixmap();
    pixmap->fill(Qt::transparent);
    QPainter painter(pixmap);
    painter.drawImage((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted);
    return display;
}

void CM_Texture::Store(CPersistentStore& store) const
{
    StoreBase(store);
    // Each image once, however many styles show it.
    std::vector<CM_ShareTextureData const*> images;
    std::map<CM_ShareTextureData const*, int> indices;
    for (std::size_t i = 0; i < GetNumberOfVersions(); ++i)
    {
        CM_ShareTextureData const* share = GetVersionAt(i)->GetShareData();
        if (share && indices.emplace(share, static_cast<int>(images.size())).second)
            images.push_back(share);
    }
    store << static_cast<int>(images.size());
    for (CM_ShareTextureData const* share : images)
        store.StoreObject(share);
    store << static_cast<int>(GetNumberOfVersions());
    for (std::size_t i = 0; i < GetNumberOfVersions(); ++i)
    {
        CM_TextureData const* data = GetVersionAt(i);
        CM_ShareTextureData const* share = data->GetShareData();
        store << GetStyleAt(i) << data->IsTile() << (share ? indices.at(share) : -1);
    }
}

void CM_Texture::Load(CPersistentStore& store)
{
    LoadBase(store);
    // Each image is held as soon as it is read, so that a damaged stream releases what was read.
    std::vector<UT_SharedPtr<CM_ShareTextureData>> images;
    int const imageCount = store.ReadCount(kImageBytes);
    for (int i = 0; i < imageCount; ++i)
    {
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        auto* share = dynamic_cast<CM_ShareTextureData*>(object.get());
        if (!share)
            store.ThrowUnexpectedData();
        object.release();
        images.emplace_back(share);
    }
    CM_ColorVersion<CM_TextureData> versions;
    int const styleCount = store.ReadCount(kTextureStyleBytes);
    for (int i = 0; i < styleCount; ++i)
    {
        CM_StyleId style;
        bool tile = true;
        int index = -1;
        store >> style >> tile >> index;
        if (index < -1 || index >= static_cast<int>(images.size()))
            store.ThrowUnexpectedData();
        CM_ShareTextureData* share = index < 0 ? nullptr : images[static_cast<std::size_t>(index)].get();
        versions.AddNewVersion(style, new CM_TextureData(share, tile));
    }
    SwapVersions(versions);
}
