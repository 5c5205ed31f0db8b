#pragma once
// The bitmap characters: DefineBits, DefineBitsJPEG2, DefineBitsJPEG3 (read and written), DefineBitsLossless
// and DefineBitsLossless2 (read and written back as they were read; never decoded here).

#include <memory>
#include <vector>

class flaDump;
class flaMovie;
class flaRead;

class flaBitsBase
{
public:
    int characterId = -1;
    unsigned int costCode = 0;
};

class flaBitsJpegBase : public flaBitsBase
{
public:
    // One complete JPEG stream and an optional zlib-compressed alpha plane. When owned, the caller frees
    // the JPEG bytes with delete[].
    struct JPEGData
    {
        unsigned int jpegSize = 0;
        bool owned = false;
        unsigned char const* jpeg = nullptr;
        unsigned char const* alpha = nullptr;
        unsigned int alphaSize = 0;
    };

    flaBitsJpegBase() = default;
    // Adopts an array made with new[].
    flaBitsJpegBase(unsigned int costCode_, unsigned char* data, unsigned int length);
    flaBitsJpegBase(flaBitsJpegBase const&) = delete;
    flaBitsJpegBase& operator=(flaBitsJpegBase const&) = delete;
    virtual ~flaBitsJpegBase();
    virtual bool DumpInFile(flaDump& dump) const = 0;
    // Never reads outside the record's data; a malformed record gives an empty stream.
    virtual void InitJpegData(JPEGData& out) const = 0;

    bool ReadFromFile(flaRead& reader);
    unsigned int GetDataLength() const { return m_length; }
    unsigned char const* GetData() const { return m_data; }

protected:
    bool DumpInFileBase(flaDump& dump, unsigned short headerWord) const;

    unsigned int m_length = 0;
    unsigned char* m_data = nullptr;
};

class flaBitsJpeg : public flaBitsJpegBase
{
public:
    explicit flaBitsJpeg(flaMovie const& movie) : m_movie(movie) {}
    bool DumpInFile(flaDump& dump) const override;
    void InitJpegData(JPEGData& out) const override;

private:
    flaMovie const& m_movie;
};

class flaBitsJpeg2 : public flaBitsJpegBase
{
public:
    using flaBitsJpegBase::flaBitsJpegBase;
    bool DumpInFile(flaDump& dump) const override;
    void InitJpegData(JPEGData& out) const override;
};

class flaBitsJpeg3 : public flaBitsJpegBase
{
public:
    using flaBitsJpegBase::flaBitsJpegBase;
    bool DumpInFile(flaDump& dump) const override;
    void InitJpegData(JPEGData& out) const override;
};

class flaBitsLossless
{
public:
    flaBitsLossless() = default;
    flaBitsLossless(flaBitsLossless const&) = delete;
    flaBitsLossless& operator=(flaBitsLossless const&) = delete;
    ~flaBitsLossless();

    bool ReadFromFile(flaRead& reader);
    bool DumpInFile(flaDump& dump) const;

    int characterId = -1;
    unsigned int costCode = 0;
    unsigned int format = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int colourCount = 1;
    unsigned int dataLength = 0;
    unsigned char* data = nullptr;

protected:
    bool DumpWith(flaDump& dump, unsigned short headerWord) const;
};

class flaBitsLossless2 : public flaBitsLossless
{
public:
    bool DumpInFile(flaDump& dump) const;
};

class flaJPEGContainer : public std::vector<std::unique_ptr<flaBitsJpegBase>>
{
public:
    flaBitsJpegBase* Find(unsigned int id) const;
};

using flaBitsLosslessList = std::vector<std::unique_ptr<flaBitsLossless>>;
using flaBitsLossless2List = std::vector<std::unique_ptr<flaBitsLossless2>>;
