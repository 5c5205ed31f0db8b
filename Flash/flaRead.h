#pragma once
// The one input channel of the SWF library: a whole SWF file in memory (a "CWS" file inflated to its "FWS"
// form on construction) with the byte, bit, tag-header and record getters of every record reader.
//
// The bytes come from outside. Every getter reads through DatabaseLib's strict stream bounded by the end of
// the current tag and the end of the image: a read past either throws DB_Exception, and counts read from the
// file are checked against the bytes left (Require) before anything is allocated for them.

#include "DB_BufferFile.h"

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <string>
#include <vector>

// Rectangle in twips.
struct SRECT
{
    int Xmin = 0;
    int Xmax = 0;
    int Ymin = 0;
    int Ymax = 0;
};

// Scale and rotation in 16.16 fixed point, translation in twips.
struct MATRIX
{
    int ScaleX = 0x10000;
    int RotateSkew0 = 0;
    int RotateSkew1 = 0;
    int ScaleY = 0x10000;
    int TranslateX = 0;
    int TranslateY = 0;
};

// Multiply terms in 8.8 fixed point.
struct CXFORM
{
    short aa = 256;
    short ab = 0;
    short ra = 256;
    short rb = 0;
    short ga = 256;
    short gb = 0;
    short ba = 256;
    short bb = 0;
};

class flaRead
{
public:
    // A compressed file that does not inflate to exactly its announced length.
    class dekompressError : public std::exception
    {
    public:
        char const* what() const noexcept override;
    };

    // The largest uncompressed image a "CWS" file may announce; zlib cannot expand by more than 1032:1
    // either, so a smaller file announcing more is refused before anything is allocated.
    static constexpr std::uint32_t kMaxImageLength = 256u << 20;
    static constexpr std::uint64_t kMaxInflateRatio = 1032;

    flaRead(int length, void const* bytes);
    explicit flaRead(std::istream& stream);
    // A reader over a private copy of a tag's remaining bytes (shapes, fonts, texts): never inflated, and
    // it inherits the coordinate scale.
    flaRead(void const* bytes, unsigned int length, float scale);
    flaRead(flaRead const&) = delete;
    flaRead& operator=(flaRead const&) = delete;

    void Decompress();

    void GetHeader(unsigned char* out);
    unsigned char GetByte();
    unsigned short GetWord();
    short GetSWord();
    unsigned int GetDWord();
    std::string GetString();
    void GetNBytes(unsigned int count, void* destination);
    unsigned int GetColor(bool withAlpha);

    int GetTag();
    void ReadRestOfTagData(void* destination);

    unsigned int GetBits(long count);
    int GetSBits(long count);

    void GetRect(SRECT* rect);
    void GetMatrix(MATRIX* matrix);
    void GetCxform(CXFORM* cxform, bool withAlpha, bool& hasMultiply, bool& hasAdd);

    // Throws DB_Exception unless count more bytes lie before the current limit.
    void Require(std::uint64_t count) const;

    unsigned int GetPosition() const { return m_pos; }
    // Moves to a byte position (a tag end); past the image it stops at the image end. Drops pending bits.
    void SetPosition(std::uint64_t position);
    unsigned int GetLength() const { return static_cast<unsigned int>(m_data.size()); }
    unsigned int GetTagStart() const { return m_tagStart; }
    std::uint64_t GetTagEnd() const { return m_tagEnd; }
    unsigned int GetTagLength() const { return m_tagLength; }
    // Bytes from the position to the end of the current tag (or image).
    unsigned int BytesLeftInTag() const { return m_limit > m_pos ? m_limit - m_pos : 0; }
    unsigned char const* GetData() const { return m_data.data(); }

    // Tags nested in a container tag (a sprite) stay inside it; the previous bound comes back when the scope
    // ends.
    class ContainerScope
    {
    public:
        ContainerScope(flaRead& reader, std::uint64_t end);
        ~ContainerScope();
        ContainerScope(ContainerScope const&) = delete;
        ContainerScope& operator=(ContainerScope const&) = delete;

    private:
        flaRead& m_reader;
        unsigned int m_savedEnd;
    };
    unsigned int GetContainerEnd() const { return m_containerEnd; }

    // What a movie read from this reader may hold at most, over all its frames and sprites: a small file
    // must not make the reader hold more than a large legitimate movie would.
    static constexpr std::uint64_t kMaxFrames = 1u << 20;
    static constexpr std::uint64_t kMaxPlacements = 1u << 22;
    static constexpr int kMaxSpriteNesting = 256;
    // Every frame of a valid file ends in its own two-byte ShowFrame tag, so the frames the header and the
    // sprites announce are bounded by half the image's bytes too; the floor keeps a short file whose header
    // announces the largest frame count readable.
    static constexpr std::uint64_t kMinFrames = 1u << 17;
    static std::uint64_t FrameBudget(std::uint64_t imageBytes);
    void ChargeFrames(std::uint64_t count);
    // An object held on stage costs its file two bytes a frame however many objects are held, so placements
    // (an object shown in a frame, a sprite's objects counted in every frame the sprite shows) are bounded by
    // the bytes of the image as well: a small file of many objects over 65,535 frames must not ask for
    // gigabytes. The floor keeps short files of a few long holds readable.
    static constexpr std::uint64_t kPlacementsPerByte = 4;
    static constexpr std::uint64_t kMinPlacements = 1u << 16;
    static std::uint64_t PlacementBudget(std::uint64_t imageBytes);
    void ChargePlacements(std::uint64_t count);
    // What one frame shows at once, sprites walked into, becomes that many levels of an import: sprites
    // placed in sprites multiply, so a few hundred bytes can show tens of thousands of objects. At most four
    // per byte of the image, with no floor, and never more than an import makes in about a second.
    static constexpr std::uint64_t kMaxShownAtOnce = 1u << 12;
    static std::uint64_t ShownAtOnceBudget(std::uint64_t imageBytes);
    // Steps of work repeated per frame over the display list.
    static constexpr std::uint64_t kMaxWork = 1ull << 28;
    void ChargeWork(std::uint64_t steps);
    // Zero padding of uncompressed sounds: ten minutes of 44.1 kHz 16-bit stereo over the whole movie.
    static constexpr std::uint64_t kMaxSoundPadding = 600ull * 44100ull * 4ull;
    // Answers how many of the wanted padding bytes may still be added, and counts them.
    std::uint64_t TakeSoundPadding(std::uint64_t wanted);

    unsigned short version = 0;
    // 1 / (20 x movie width in pixels): twips to the model's normalised units.
    float translationScale = 0.0f;

private:
    void SetLimit(std::uint64_t limit);
    void ReadRaw(void* destination, unsigned int count);
    void Inflate(std::uint32_t announced);

    std::vector<unsigned char> m_data;
    DB_BufferFile m_stream;
    unsigned int m_tagStart = 0;
    std::uint64_t m_tagEnd = 0;
    unsigned int m_tagLength = 0;
    unsigned int m_pos = 0;
    unsigned int m_limit = 0;
    unsigned int m_containerEnd = 0;
    int m_bitsLeft = 0;
    unsigned int m_bitBuffer = 0;
    std::uint64_t m_frames = 0;
    std::uint64_t m_placements = 0;
    std::uint64_t m_work = 0;
    std::uint64_t m_padding = 0;
};
