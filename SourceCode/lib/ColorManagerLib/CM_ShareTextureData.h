#pragma once
// The image of a texture colour, shared by the styles and copies that show the same image: the decoded
// bitmap the canvas draws, and the image file's bytes as they came (PNG, JPEG, ...), which are what is
// stored, so that an image is never re-encoded nor lost when it cannot be decoded here. While it lives, its
// texture is registered with the canvas under its canvas object id.
//
// Stored form (type id 125): the image format (UT_String, the extension of the encoded image, "png"), where
// the image is (unsigned char: 0 no image, 1 in the stream, 2 in the "Textures" folder beside the file being
// written), then for 1 the number of bytes (unsigned int) and the encoded image, for 2 the image file's name
// in that folder (UT_String, one path component). Self-contained streams (undo snapshots, clipboard, palette
// files) carry the image; project and library files put it into their "Textures" folder, through the save
// log of the save in progress. An image file that cannot be found on reading leaves the texture without
// image and puts "Bitmap image file was not found.\n[E1009]" into the store's load messages.

#include "CPersistentObjBase.h"
#include "UT_ShareBase.h"
#include "UT_String.h"
#include "VS_CanvasObjId.h"

#include <memory>
#include <string>
#include <vector>

class BM_Bitmap;
class BM_ZVTBitmap;
class PL_FileSpec;

class CM_ShareTextureData : public CPersistentObjBase, public UT_ShareBase
{
public:
    // No image, a new canvas object id (the form a stream is read into).
    CM_ShareTextureData();
    // No image, no registration, the given canvas object id: for textures over a bitmap the canvas already
    // holds, whose GetBitmap answers that bitmap. Its end leaves the canvas objects of the id alone: they
    // belong to whoever registered them.
    explicit CM_ShareTextureData(VS_CanvasObjId id);
    // Takes the bitmap (null gives no image) and registers it.
    explicit CM_ShareTextureData(BM_Bitmap* bitmap);
    // Reads and decodes the image file and registers it. A file that cannot be read gives no image; one that
    // can be read but not decoded keeps its bytes (it is stored as it came) without bitmap.
    explicit CM_ShareTextureData(PL_FileSpec const& file);
    CM_ShareTextureData(CM_ShareTextureData const&) = delete;
    CM_ShareTextureData& operator=(CM_ShareTextureData const&) = delete;
    // Removes the canvas objects of its id when it registered them.
    ~CM_ShareTextureData() override;

    // The decoded image; null when there is none.
    virtual BM_ZVTBitmap* GetBitmap() const;
    VS_CanvasObjId GetCanvasObjId() const { return m_canvasId; }
    // Whether the canvas repeats the texture (true) or clamps it.
    void SetTile(bool tile);
    // The encoded image (empty when there is none) and its format.
    std::vector<unsigned char> const& GetEncodedImage() const { return m_encoded; }
    std::string const& GetImageFormat() const { return m_format; }

    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

private:
    // Encodes the bitmap as PNG when there are no bytes yet; false when there is nothing to store.
    bool EnsureEncoded() const;
    // Decodes the encoded bytes into the bitmap; false when they cannot be decoded.
    bool Decode();
    void Register();
    // Writes the image into the "Textures" folder beside the file of the stream, through the save log, and
    // answers the file's name; empty when the stream is not a file or the image cannot be written there.
    UT_String WriteBesideStream(CPersistentStore& store) const;
    bool ReadBesideStream(CPersistentStore& store, UT_String const& name);

    VS_CanvasObjId m_canvasId;
    bool m_ownsCanvasObjs = true;
    std::unique_ptr<BM_ZVTBitmap> m_bitmap;
    mutable std::vector<unsigned char> m_encoded;
    mutable std::string m_format;
    // The name of the image in the "Textures" folder, kept from one save to the next.
    mutable UT_String m_fileName;
};
