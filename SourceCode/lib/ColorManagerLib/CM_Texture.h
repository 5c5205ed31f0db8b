#pragma once
// A texture colour: for each palette style an image (shared with the styles copied from it) and whether it
// repeats. A style the texture was never given shows its first style.
//
// Stored form (type id 124): the base fields (CM_BaseColorObj); the number of distinct images (int) and each
// as a typed object (CM_ShareTextureData); the number of styles (int) and each style as its id (UT_Id), the
// tile flag (bool) and the index of its image in that list (int, -1 for none).

#include "CM_BaseColorObj.h"
#include "CM_ColorVersion.h"
#include "CM_TextureData.h"
#include "PL_Bitmap.h"
#include "VS_CanvasObjId.h"

class BM_Bitmap;
class BM_ZVTBitmap;
class PL_FileSpec;

class CM_Texture : public CM_BaseColorObj, public CM_ColorVersion<CM_TextureData>
{
public:
    // No style, a new id (the form a stream is read into).
    CM_Texture();
    // One style showing the image file (no image when the file cannot be read), with a new id.
    CM_Texture(CM_StyleId const& style, UT_String const& name, PL_FileSpec const& file, bool tile);
    // One style showing the bitmap, which the texture takes, with a new id.
    CM_Texture(CM_StyleId const& style, UT_String const& name, BM_Bitmap* bitmap, bool tile);
    // The same keeping colourId as its id (-1 gives a new one).
    CM_Texture(CM_StyleId const& style, UT_String const& name, BM_Bitmap* bitmap, bool tile,
               long long colourId);
    // The same id, name and styles, sharing the images.
    CM_Texture(CM_Texture const& other) = default;
    CM_Texture& operator=(CM_Texture const&) = delete;
    ~CM_Texture() override;

    int GetKindOfColor() const override { return eTexture; }
    CM_BaseColorObj* Clone() const override;
    // Style `to` shows the image of style `from`, shared, with the same tiling.
    void DuplicateStyle(CM_StyleId const& from, CM_StyleId const& to) override;
    bool RemoveStyle(CM_StyleId const& style) override { return RemoveVersion(style); }

    // The style's texture data (its first style's for a style it lacks); null without styles.
    CM_TextureData* GetTextureData(CM_StyleId const& style) const { return GetVersionOrFirst(style); }
    // The style's decoded image; null when there is none.
    BM_Bitmap* GetBitmap(CM_StyleId const& style) const;
    BM_ZVTBitmap* GetZVTBitmap(CM_StyleId const& style) const;
    // The id under which the style's image is registered with the canvas.
    VS_CanvasObjId GetCanvasObjId(CM_StyleId const& style) const;
    bool IsTile(CM_StyleId const& style) const;
    void SetTiling(CM_StyleId const& style, bool tile);
    // The style shows the image file from now on (keeping its tiling); false when the file could not be
    // decoded (the style then has the file's bytes but no bitmap).
    bool ChangeTexture(CM_StyleId const& style, PL_FileSpec const& file);

    // The style's image fitted into a square of that many pixels, centred on transparency; a null bitmap
    // without image or without display.
    PL_Bitmap GetDisplayBmp64x64(CM_StyleId const& style) const { return GetDisplayBitmap(style, 64); }
    PL_Bitmap GetDisplayBmp16x16(CM_StyleId const& style) const { return GetDisplayBitmap(style, 16); }
    PL_Bitmap GetDisplayBitmap(CM_StyleId const& style, int side) const;

    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;
};
