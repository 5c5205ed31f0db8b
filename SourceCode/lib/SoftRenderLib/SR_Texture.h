#pragma once
// Bitmap textures of the software rasteriser and the cache that shares them between shaders.
//
// A texture is a view of a BM_Bitmap with a sampling rule: nearest pixel (SR_TextureUnfiltered), bilinear on
// the full bitmap (SR_TextureInterpolated), bilinear on a copy reduced to the output size
// (SR_TextureFiltered) and an area average for box footprints (SR_TextureBox). Coordinates run from 0 to 1
// across the bitmap, u to the right and v downwards from the bitmap's first row; colours come back straight.
//
// The manager owns every texture, keeps them from least to most recently used, and frees the pixel copies
// of unlocked textures when its memory budget is exceeded. Textures that no shader uses any more go at
// ClearUnused or Purge.

#include "BM_Bitmap.h"
#include "SR_Colour.h"
#include "UT_Id.h"

#include <cstdint>
#include <memory>
#include <vector>

class BM_UncompressedBitmap;
class SR_TextureManager;
template <class P> class BM_PixelMap;
struct BM_PixelBgra32;

// Where a texture's pixels come from: a tag and an id. Palette textures use tag 0 and the colour's id;
// images use their bitmap's serial number as tag and id 0 (ForImage), so that a bitmap made where a freed
// one lived never meets the old one's pixels.
struct SR_TextureKey
{
    std::uint32_t m_tag = 0;
    UT_Id m_id = UT_Id(0);

    SR_TextureKey() = default;
    SR_TextureKey(std::uint32_t tag, UT_Id const& id) : m_tag(tag), m_id(id) {}
    static SR_TextureKey ForImage(BM_Bitmap const& bitmap);
    bool operator==(SR_TextureKey const& other) const { return m_tag == other.m_tag && m_id == other.m_id; }
};

struct SR_TextureNode
{
    SR_TextureNode* m_previous = nullptr;
    SR_TextureNode* m_next = nullptr;
};

// Pixel readers, one per supported format: pixel (x, y) of the bitmap as a straight colour; outside the
// bitmap (0, 0, 0, 0), for grey opaque black.
using SR_Sampler = void (*)(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out);
void SampleBGRA32(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out);
void SampleRGBA32(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out);
void SampleARGB32(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out);
void SampleGBAR32(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out);
void SampleBGR24(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out);
void SampleRGB24(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out);
void SampleBgra16(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out);
void SampleARGB16(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out);
void SampleGray8(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out);

// The four neighbours of (u, v) for bilinear filtering and the weights of column x0 and row y0.
void GetBilinearPoints(float u, float v, int width, int height, bool tiled, int& x0, int& y0, int& x1,
                       int& y1, float& fx, float& fy);
// a = (x0, y0), c = (x1, y0), b = (x0, y1), d = (x1, y1).
float BiLinear(float a, float c, float b, float d, float fx, float fy);

class SR_Texture : public SR_TextureNode
{
public:
    explicit SR_Texture(SR_TextureManager* manager) : m_manager(manager) {}
    SR_Texture(SR_Texture const&) = delete;
    SR_Texture& operator=(SR_Texture const&) = delete;
    virtual ~SR_Texture();

    // Releases what can be rebuilt; the bytes released.
    virtual int FreeMemory() { return 0; }
    virtual void Lock();
    virtual void Unlock();
    // The bytes held that count against the budget.
    virtual int UsedMemory() const { return 0; }
    // Lets go of the references to bitmap bytes that the texture holds between uses (not of its own
    // copies), so that the object cache may write those bytes out.
    virtual void ReleaseHeldPixels() {}
    virtual void Sample(float u, float v, SR_ColourNonPreMul& out) = 0;
    // Sample at (u[i], v[i]) into out[i] for i < n, in that order: one call for a row of pixels.
    virtual void SampleSpan(int n, float const* u, float const* v, SR_ColourNonPreMul* out);
    // SampleSpan of points that all lie on one texture row v: an upright picture's row of pixels.
    virtual void SampleRow(int n, float const* u, float v, SR_ColourNonPreMul* out);
    // The average over [u, u + du] x [v, v + dv]; here the point sample at (u, v).
    virtual void Sample(float u, float v, float du, float dv, SR_ColourNonPreMul& out);
    virtual bool MayContainsAlpha() const = 0;

    int GetLockCount() const { return m_lockCount; }

    // Each returns a texture of the manager with its user count raised by one, found or added. The bitmap
    // must not be null.
    static SR_Texture* CreateUnfiltered(SR_TextureKey const& key, BM_Bitmap const* bitmap, bool tiled,
                                        SR_TextureManager* manager);
    static SR_Texture* CreateFiltered(SR_TextureKey const& key, BM_Bitmap const* bitmap, float du, float dv,
                                      bool tiled, SR_TextureManager* manager);
    static SR_Texture* CreateBox(SR_TextureKey const& key, BM_Bitmap const* bitmap, bool tiled,
                                 SR_TextureManager* manager);

protected:
    SR_TextureManager* m_manager;
    int m_lockCount = 0;
};

class SR_TextureBitMap : public SR_Texture
{
public:
    SR_TextureBitMap(SR_TextureKey const& key, BM_Bitmap const* bitmap, bool tiled,
                     SR_TextureManager* manager);

    bool MayContainsAlpha() const override;

    int GetUsers() const { return m_users; }
    void AddUser() { ++m_users; }
    void RemoveUser() { --m_users; }
    SR_TextureKey GetKey() const { return SR_TextureKey(m_tag, m_id); }
    BM_Bitmap const* GetSource() const { return m_source; }
    void SetSource(BM_Bitmap const* bitmap) { m_source = bitmap; }
    bool IsTiled() const { return m_tiled; }

protected:
    int m_users = 0;
    BM_Bitmap const* m_source;
    bool m_tiled;
    bool m_ownsCopy = false;
    std::uint32_t m_tag;
    UT_Id m_id;
};

class SR_TextureUnfiltered : public SR_TextureBitMap
{
public:
    SR_TextureUnfiltered(SR_TextureKey const& key, BM_Bitmap const* bitmap, bool tiled,
                         SR_TextureManager* manager);
    ~SR_TextureUnfiltered() override;

    int FreeMemory() override;
    void Lock() override;
    void Unlock() override;
    int UsedMemory() const override;
    void ReleaseHeldPixels() override { DropBuffer(); }
    void Sample(float u, float v, SR_ColourNonPreMul& out) override;
    using SR_Texture::Sample;

    // The bitmap actually read (the source, or a grey copy expanded or rescaled from it), made on first use;
    // null when the source cannot be read.
    BM_UncompressedBitmap* GetUncompressedBitmap();
    SR_Sampler GetSampler() const { return m_sampler; }

protected:
    // Holds the read bitmap's pixels in memory; false without any.
    bool HoldBuffer();
    void DropBuffer() { m_ref.reset(); }
    void DropCopy();

    SR_Sampler m_sampler = nullptr;
    BM_UncompressedBitmap* m_read = nullptr;
    std::unique_ptr<BM_Bitmap::BufferRef> m_ref;
};

class SR_TextureInterpolated : public SR_TextureUnfiltered
{
public:
    using SR_TextureUnfiltered::SR_TextureUnfiltered;
    void Sample(float u, float v, SR_ColourNonPreMul& out) override;
    using SR_Texture::Sample;
};

class SR_TextureBox : public SR_TextureUnfiltered
{
public:
    using SR_TextureUnfiltered::Sample;
    using SR_TextureUnfiltered::SR_TextureUnfiltered;
    void Sample(float u, float v, float du, float dv, SR_ColourNonPreMul& out) override;
};

class SR_TextureFiltered : public SR_TextureBitMap
{
public:
    // The source texture is shared: its user count rises here and falls at destruction.
    SR_TextureFiltered(SR_TextureKey const& key, BM_Bitmap const* bitmap, int width, int height, bool tiled,
                       SR_TextureManager* manager, SR_TextureUnfiltered* source);
    ~SR_TextureFiltered() override;

    int FreeMemory() override;
    void Unlock() override;
    int UsedMemory() const override;
    void Sample(float u, float v, SR_ColourNonPreMul& out) override;
    void SampleSpan(int n, float const* u, float const* v, SR_ColourNonPreMul* out) override;
    void SampleRow(int n, float const* u, float v, SR_ColourNonPreMul* out) override;
    using SR_Texture::Sample;

    // Makes the reduced copy; false when the source has no pixels or resizing fails.
    bool ReCreateBitmap();
    int GetReducedWidth() const { return m_width; }
    int GetReducedHeight() const { return m_height; }
    SR_TextureUnfiltered* GetSourceTexture() const { return m_sourceTexture; }

private:
    void DropRef()
    {
        m_ref.reset();
        m_rows = nullptr;
    }
    // The body of Sample, inline into the span's loop.
    inline void SampleHere(float u, float v, SR_ColourNonPreMul& out);
    // The span's points from `from` on, all on one texture row (v), from the copy's rows held: what the
    // points one by one give, each column's neighbours found once for the columns of the span before and
    // each row of the copy weighed across once for the two rows of points that read it. False, with
    // nothing written, where a point falls outside the copy (those take the source texture instead).
    bool SampleRowSpan(int from, int n, float const* u, float v, SR_ColourNonPreMul* out);
    // The copy's rows weighed across are of the copy that is gone.
    void ForgetWeighedRows() { m_weighedRow[0] = m_weighedRow[1] = -1; }

    SR_TextureUnfiltered* m_sourceTexture;
    BM_PixelMap<BM_PixelBgra32>* m_copy = nullptr;
    std::unique_ptr<BM_Bitmap::BufferRef> m_ref;
    // The copy's first row while m_ref holds the copy's bytes; null otherwise.
    unsigned char const* m_rows = nullptr;
    int m_width;
    int m_height;
    // The image in which making the copy last failed, so that it is tried once per image only.
    long long m_failedImage = -1;
    // The columns of the last span sampled along one texture row: their u, the copy's columns on either
    // side of each and the weight of the first; and, for those columns, two rows of the copy weighed
    // across (four floats a column, blue, green, red, alpha) with the copy row each holds, -1 for none.
    std::vector<float> m_columnU;
    std::vector<int> m_columnX0;
    std::vector<int> m_columnX1;
    std::vector<float> m_columnFx;
    std::vector<float> m_weighed[2];
    int m_weighedRow[2] = {-1, -1};
};

// An intrusive list of textures with its two sentinels inside.
class SR_TextureList
{
public:
    class iterator
    {
    public:
        explicit iterator(SR_TextureNode* node) : m_node(node) {}
        SR_Texture* operator*() const { return static_cast<SR_Texture*>(m_node); }
        iterator& operator++()
        {
            m_node = m_node->m_next;
            return *this;
        }
        bool operator==(iterator const& other) const = default;
        SR_TextureNode* node() const { return m_node; }

    private:
        SR_TextureNode* m_node;
    };

    SR_TextureList();
    SR_TextureList(SR_TextureList const&) = delete;
    SR_TextureList& operator=(SR_TextureList const&) = delete;

    iterator begin() { return iterator(m_head.m_next); }
    iterator end() { return iterator(&m_tail); }
    bool empty() const { return m_head.m_next == &m_tail; }
    SR_TextureNode* last() { return m_tail.m_previous; }
    void push_back(SR_TextureNode* node);
    // Unlinks the node and returns the one after it.
    iterator erase(iterator it);

private:
    SR_TextureNode m_head;
    SR_TextureNode m_tail;
};

class SR_TextureManager
{
public:
    SR_TextureManager() = default;
    SR_TextureManager(SR_TextureManager const&) = delete;
    SR_TextureManager& operator=(SR_TextureManager const&) = delete;
    ~SR_TextureManager();

    void Add(SR_Texture* texture);
    // Marks the texture as the most recently used.
    void Use(SR_Texture* texture);
    void AllocateMemory(unsigned long bytes);
    // Frees unlocked textures' copies, least recently used first, until the bytes fit; always true.
    bool ReserveMemory(unsigned long bytes);
    // A new budget; frees copies until what is in use fits it.
    void AdjustMemory(int limit);
    // Deletes the textures that no shader uses and that hold no counted memory.
    void ClearUnused();
    // ReleaseHeldPixels of every unlocked texture.
    void ReleaseHeldPixels();
    // Deletes every texture.
    void Purge();
    // Tells the textures that a new image starts (a failed reduced copy is tried again once per image).
    void StartImage() { ++m_imageNumber; }

    int GetMemoryInUse() const { return m_inUse; }
    int GetMemoryLimit() const { return m_limit; }
    long long GetImageNumber() const { return m_imageNumber; }
    SR_TextureList& GetList() { return m_list; }

private:
    // Frees the copies of unlocked textures from the least recently used on while fits() is false.
    template <class Fits> void FreeUnlocked(Fits fits);

    SR_TextureList m_list;
    int m_inUse = 0;
    int m_limit = 0;
    long long m_imageNumber = 0;
};
