// Bitmap, sound, sprite, font, text and palette records.

#include "ByteTestSupport.h"
#include "SE_SoundData.h"
#include "SE_SoundDataImplIntrf.h"
#include "flaBitsBase.h"
#include "flaDump.h"
#include "flaFont.h"
#include "flaMovie.h"
#include "flaPalette.h"
#include "flaRead.h"
#include "flaSound.h"
#include "flaSprite.h"
#include "flaTextGeometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using test_support::Hex;

namespace FlashRecordsTest
{
std::vector<unsigned char> Dumped(std::function<void(flaDump&)> const& write, int width = 640)
{
    flaDump dump(width, nullptr);
    write(dump);
    return dump.GetImage();
}

// A reader over one tag, positioned at its body.
struct TagReader
{
    explicit TagReader(std::vector<unsigned char> const& bytes)
        : reader(static_cast<int>(bytes.size()), bytes.data()), code(reader.GetTag())
    {
    }
    flaRead reader;
    int code;
};

unsigned char* Copy(std::vector<unsigned char> const& bytes)
{
    auto* data = new unsigned char[bytes.size()];
    std::memcpy(data, bytes.data(), bytes.size());
    return data;
}

// The byte store the decoding services register lives above this library; the sound model only needs one that
// holds bytes.
class BytesStore : public SE_SoundDataImplIntrf
{
public:
    bool ReadFile(PL_FileSpec const&) override { return false; }
    bool ImportFile_priv(PL_FileSpec const&) override { return false; }
    bool ImportFile_priv(char const* bytes, unsigned long size) override
    {
        m_bytes.assign(bytes, bytes + size);
        m_block = m_bytes.data();
        m_dataHandle = &m_block;
        return true;
    }
    bool OpenFile_priv(UT_String const&, PL_FileSpec const&) override { return true; }
    unsigned long GetDataSize() override { return m_bytes.size(); }
    void AddData(char const*, unsigned long) override {}
    void LockData(char**) override {}
    void UnlockData(char**) override {}
    void LockData() override {}
    void UnlockData() override {}

private:
    std::vector<char> m_bytes;
    char* m_block = nullptr;
};

class BytesStoreFactory : public SE_SoundDataAbstrFactory
{
public:
    BytesStoreFactory() : m_previous(m_impl) { m_impl = this; }
    ~BytesStoreFactory() override { m_impl = m_previous; }
    SE_SoundDataImplIntrf* CreateSoundData() override { return new BytesStore; }
    SE_SoundDataImplIntrf* CreateSoundData(SE_SoundDataImplIntrf*) override { return new BytesStore; }

private:
    SE_SoundDataAbstrFactory* m_previous;
};

// An MPEG audio frame header: version bits 3 (MPEG-1), 2 (MPEG-2) or 0 (MPEG-2.5), layer III, 128 kbit/s.
std::vector<unsigned char> Mp3(unsigned int version, unsigned int rateIndex, unsigned int mode)
{
    std::uint32_t const header = 0xFFE00000u | (version << 19) | (1u << 17) | (1u << 16) | (9u << 12) |
                                 (rateIndex << 10) | (mode << 6);
    // Junk first: a byte FF followed by a smaller one is passed over.
    return {0x00,
            0xFF,
            0x10,
            static_cast<unsigned char>(header >> 24),
            static_cast<unsigned char>(header >> 16),
            static_cast<unsigned char>(header >> 8),
            static_cast<unsigned char>(header),
            0x11,
            0x22};
}

flaFont* FontOf(flaMovie& movie, int glyphs)
{
    flaFont* font = movie.getFont(fontInfo{UT_String("F"), false, false});
    for (int i = 0; i < glyphs; ++i)
        font->addCode(static_cast<unsigned short>('A' + i), std::make_shared<flaGlyphGeometry>(), 0.5f);
    return font;
}
} // namespace FlashRecordsTest

using namespace FlashRecordsTest;

TEST(FlashBitmaps, LosslessRecordsAreWrittenBackAsRead)
{
    // Format 3 with table byte 255: 256 colours; body length data + 8.
    std::vector<unsigned char> const colourMapped = Hex("3F 05 0A 00 00 00 01 00 03 02 00 02 00 FF AA BB");
    TagReader tag(colourMapped);
    flaBitsLossless record;
    record.ReadFromFile(tag.reader);
    EXPECT_EQ(record.colourCount, 256u);
    EXPECT_EQ(Dumped([&](flaDump& dump) { record.DumpInFile(dump); }), colourMapped);

    std::vector<unsigned char> const trueColour = Hex("3F 09 09 00 00 00 02 00 05 01 00 01 00 CC DD");
    TagReader tag2(trueColour);
    flaBitsLossless2 record2;
    record2.ReadFromFile(tag2.reader);
    EXPECT_EQ(record2.colourCount, 1u);
    EXPECT_EQ(Dumped([&](flaDump& dump) { record2.DumpInFile(dump); }), trueColour);
}

TEST(FlashBitmaps, JpegStreams)
{
    flaBitsJpeg2 wrapped(0, Copy({0xFF, 0xD9, 0xFF, 0xD8, 0x01, 0x02}), 6);
    flaBitsJpegBase::JPEGData data;
    wrapped.InitJpegData(data);
    EXPECT_EQ(data.jpegSize, 2u);
    EXPECT_EQ(data.jpeg[0], 0x01);
    flaBitsJpeg2 plain(0, Copy({0xFF, 0xD8, 0x01}), 3);
    flaBitsJpegBase::JPEGData whole;
    plain.InitJpegData(whole);
    EXPECT_EQ(whole.jpegSize, 3u);
    EXPECT_FALSE(whole.owned);

    // DefineBits with tables of T = 6 bytes and data of L = 5: one owned stream of T + L - 4.
    flaMovie movie;
    std::vector<unsigned char> const tables = Hex("06 02 FF D8 11 22 FF D9");
    TagReader tablesTag(tables);
    movie.ParseJPEGTables(tablesTag.reader);
    std::vector<unsigned char> const bits = Hex("BF 01 07 00 00 00 04 00 FF D8 33 FF D9");
    TagReader bitsTag(bits);
    flaBitsJpeg jpeg(movie);
    jpeg.ReadFromFile(bitsTag.reader);
    flaBitsJpegBase::JPEGData joined;
    jpeg.InitJpegData(joined);
    ASSERT_TRUE(joined.owned);
    EXPECT_EQ(std::vector<unsigned char>(joined.jpeg, joined.jpeg + joined.jpegSize),
              Hex("FF D8 11 22 33 FF D9"));
    delete[] joined.jpeg;
    EXPECT_EQ(Dumped([&](flaDump& dump) { jpeg.DumpInFile(dump); }), bits);

    // JPEG3: header word 0x08FF, the JPEG length, the JPEG, the alpha plane.
    flaBitsJpeg3 alpha(0, Copy({2, 0, 0, 0, 0xFF, 0xD8, 0xAA}), 7);
    alpha.characterId = 3;
    EXPECT_EQ(Dumped([&](flaDump& dump) { alpha.DumpInFile(dump); }),
              Hex("FF 08 09 00 00 00 03 00 02 00 00 00 FF D8 AA"));
    flaBitsJpegBase::JPEGData split;
    alpha.InitJpegData(split);
    EXPECT_EQ(split.jpegSize, 2u);
    EXPECT_EQ(split.alphaSize, 1u);
    EXPECT_EQ(split.alpha[0], 0xAA);
    // A JPEG length beyond the data gives nothing rather than a read outside it.
    flaBitsJpeg3 broken(0, Copy({9, 0, 0, 0, 0xFF}), 5);
    flaBitsJpegBase::JPEGData none;
    broken.InitJpegData(none);
    EXPECT_EQ(none.jpeg, nullptr);
}

TEST(FlashBitmaps, ContainerAndIds)
{
    flaMovie movie;
    EXPECT_EQ(movie.GetJPEGs().Find(1), nullptr);
    auto* first = new flaBitsJpeg2(0, Copy({1}), 1);
    first->characterId = 7;
    auto* second = new flaBitsJpeg2(0, Copy({2}), 1);
    second->characterId = 7;
    movie.AddJPEG(first);
    movie.AddJPEG(second);
    EXPECT_EQ(movie.GetJPEGs().Find(7), first);
    EXPECT_EQ(movie.GetNewCharacterId(), 1);
    auto* fresh = new flaBitsJpeg2(0, Copy({3}), 1);
    movie.AddJPEG(fresh);
    EXPECT_EQ(fresh->characterId, 2);
}

TEST(FlashSounds, DefineSoundRates)
{
    struct Case
    {
        unsigned int rate;
        unsigned int code;
    };
    for (Case c :
         {Case{8250, 0}, Case{8251, 1}, Case{16537, 1}, Case{16538, 2}, Case{33075, 2}, Case{33076, 3}})
    {
        flaSound sound;
        sound.SetId(4);
        sound.SetSampleRate(c.rate);
        sound.SetSampleCount(2);
        sound.GetData().SetData(Copy({0x80, 0x81}), 2);
        std::vector<unsigned char> expected = Hex("BF 03 09 00 00 00 04 00");
        // Format 0, the rate code, 8-bit, mono.
        expected.push_back(static_cast<unsigned char>(c.code << 2));
        for (unsigned char b : Hex("02 00 00 00 80 81"))
            expected.push_back(b);
        EXPECT_EQ(Dumped([&](flaDump& dump) { sound.DumpSoundInFile(dump); }), expected) << c.rate;
    }
    // Written once per dump.
    flaSound once;
    flaDump dump(640, nullptr);
    once.DumpSoundInFile(dump);
    std::size_t const size = dump.GetImage().size();
    once.DumpSoundInFile(dump);
    EXPECT_EQ(dump.GetImage().size(), size);
}

TEST(FlashSounds, SoundStartsAndStreams)
{
    flaSoundInfo::EnvelopePoint points[8];
    flaSoundInfo full;
    full.soundId = 1;
    full.SetInPoint(1);
    full.SetOutPoint(2);
    full.SetLoopCount(3);
    full.SetEnvelope(points, points + 7);
    std::vector<unsigned char> const longForm =
        Dumped([&](flaDump& dump) { full.DumpSoundStartInFile(dump); });
    EXPECT_EQ(std::vector<unsigned char>(longForm.begin(), longForm.begin() + 9),
              Hex("FF 03 46 00 00 00 01 00 0F"));
    EXPECT_EQ(longForm.size(), 6u + 70u);
    full.SetEnvelope(points, points + 6);
    std::vector<unsigned char> const shortForm =
        Dumped([&](flaDump& dump) { full.DumpSoundStartInFile(dump); });
    EXPECT_EQ(std::vector<unsigned char>(shortForm.begin(), shortForm.begin() + 2), Hex("FE 03"));
    EXPECT_EQ(shortForm.size(), 2u + 62u);
    TagReader tag(shortForm);
    flaSoundInfo back;
    back.Read(tag.reader);
    EXPECT_EQ(back.GetEnvelopePointCount(), 6u);
    EXPECT_EQ(back.GetLoopCount(), 3);
    EXPECT_EQ(back.GetOutPoint(), 2u);

    flaStreamedSound stream;
    EXPECT_TRUE(Dumped([&](flaDump& dump) { stream.DumpHeader(dump); }).empty());
    stream.Activate(460);
    EXPECT_EQ(Dumped([&](flaDump& dump) { stream.DumpHeader(dump); }), Hex("44 0B 00 1B CC 01"));
    flaBuffer block;
    EXPECT_TRUE(Dumped([&](flaDump& dump) { stream.DumpBlock(dump, block); }).empty());
    block.SetData(Copy({5, 6}), 2);
    EXPECT_EQ(Dumped([&](flaDump& dump) { stream.DumpBlock(dump, block); }), Hex("FF 04 02 00 00 00 05 06"));
}

TEST(FlashSounds, UncompressedPaddingStopsAtTheCeiling)
{
    // 4 samples of 16-bit stereo promised, 2 bytes held: a buffer of 16 bytes, zero beyond the data.
    std::vector<unsigned char> const small = Hex("BF 03 09 00 00 00 01 00 03 04 00 00 00 7F 7F");
    TagReader tag(small);
    flaSound sound;
    sound.ReadSoundFromFile(tag.reader);
    ASSERT_EQ(sound.GetSize(), 16u);
    EXPECT_EQ(sound.GetSamplePtr()[1], 0x7F);
    EXPECT_EQ(sound.GetSamplePtr()[15], 0);

    // 0xFFFFFFFF samples promised: padded to ten minutes of 44.1 kHz 16-bit stereo, no more.
    std::vector<unsigned char> const huge = Hex("BF 03 08 00 00 00 01 00 0F FF FF FF FF 00");
    TagReader hugeTag(huge);
    flaSound big;
    big.ReadSoundFromFile(hugeTag.reader);
    EXPECT_EQ(big.GetSize(), 1u + flaRead::kMaxSoundPadding);
}

TEST(FlashSounds, Mp3PassThrough)
{
    BytesStoreFactory factory;
    struct Case
    {
        unsigned int version, rateIndex, mode;
        bool supported;
        unsigned int rate;
        unsigned short channels;
    };
    Case const cases[] = {
        {3, 1, 0, false, 44100, 2},                                                        // 48000 Hz
        {3, 0, 1, true, 44100, 2},  {2, 0, 2, true, 22050, 2}, {2, 1, 3, false, 22050, 1}, // 24000 Hz, mono
        {3, 2, 0, false, 22050, 2},                                                        // 32000 Hz
        {0, 2, 0, false, 5500, 2},                                                         // 8000 Hz
    };
    for (Case const& c : cases)
    {
        UT_SharedPtr<SE_SoundData> data(new SE_SoundData);
        std::vector<unsigned char> const bytes = Mp3(c.version, c.rateIndex, c.mode);
        data->ImportFile_priv(reinterpret_cast<char const*>(bytes.data()), bytes.size(), UT_String("a.mp3"));
        flaSound sound(data);
        ASSERT_TRUE(sound.RipInfo());
        EXPECT_EQ(sound.IsSupported(), c.supported) << c.version << " " << c.rateIndex;
        EXPECT_EQ(sound.GetSampleRate(), c.rate);
        EXPECT_EQ(sound.GetChannels(), c.channels);
        EXPECT_EQ(sound.GetCompressFormat(), flaSound::kMP3);
        EXPECT_EQ(sound.GetSize(), 6u);
    }
    UT_SharedPtr<SE_SoundData> wave(new SE_SoundData);
    std::vector<unsigned char> const riff = Hex("52 49 46 46 00 00 00 00 57 41 56 45 FF FB 90 00");
    wave->ImportFile_priv(reinterpret_cast<char const*>(riff.data()), riff.size(), UT_String("a.wav"));
    EXPECT_FALSE(flaSound(wave).RipInfo());
}

TEST(FlashSprites, EmptyAndSoundBearingSprites)
{
    flaMovie movie;
    flaSprite empty(4, &movie);
    EXPECT_EQ(Dumped([&](flaDump& dump) { empty.DumpCharacterInFile(dump); }),
              Hex("FF 09 06 00 00 00 04 00 00 00 00 00"));

    auto* sound = new flaSound;
    movie.AddSound(sound);
    flaSoundInfo start;
    start.soundId = sound->GetId();
    flaSprite noisy(5, &movie);
    noisy.PlaceSoundInFrame(start, 0);
    movie.PlaceSoundInFrame(start, 0);
    flaDump dump(640, nullptr);
    noisy.DumpInFile(dump);
    std::vector<unsigned char> const image = dump.GetImage();
    // The DefineSound comes first, then the sprite with its StartSound inside.
    EXPECT_EQ(std::vector<unsigned char>(image.begin(), image.begin() + 2), Hex("BF 03"));
    std::size_t const soundLength = 6 + 2 + 1 + 4;
    EXPECT_EQ(std::vector<unsigned char>(image.begin() + soundLength, image.begin() + soundLength + 2),
              Hex("FF 09"));
    EXPECT_TRUE(sound->IsWritten());
}

TEST(FlashText, FontsAndTextRecords)
{
    flaMovie movie;
    movie.SetFrameSize(500, 400);
    flaFont* font = FontOf(movie, 3);
    auto* text = new flaTextGeometry(movie.GetNewCharacterId());
    text->setText(UT_String("AZB"));
    text->setFontId(font->getId());
    text->setFontSize(0);
    text->setColor(1, 2, 3, 255);
    movie.AddNewCharacter(text);
    // Glyph bits 2 for 3 glyphs; advances 0.5 x 32 = 16 twips in 6 bits; height 32 x 0.5785 x 20 = 370;
    // 'Z' has no glyph and is left out of the entries and the count.
    EXPECT_EQ(
        Dumped([&](flaDump& dump) { text->DumpCharacterInFile(dump); }, 500),
        Hex("FF 02 14 00 00 00 | 02 00 | 10 00 | 04 00 | 02 06 | 8C 01 00 01 02 03 72 01 02 10 50 | 00"));

    // A fourth glyph needs 3 glyph bits.
    font->addCode('D', std::make_shared<flaGlyphGeometry>(), 0.5f);
    std::vector<unsigned char> const four =
        Dumped([&](flaDump& dump) { text->DumpCharacterInFile(dump); }, 500);
    EXPECT_EQ(four[12], 3);

    // The font: wide codes, one byte per name unit, the offsets from the table's start.
    flaMovie single;
    flaFont* one = single.getFont(fontInfo{UT_String("F"), false, false});
    one->addCode('A', std::make_shared<flaGlyphGeometry>(), 1.0f);
    std::vector<unsigned char> const fontTag = Dumped([&](flaDump& dump) { one->DumpCharacterInFile(dump); });
    EXPECT_EQ(fontTag,
              Hex("3F 0C 10 00 00 00 | 01 00 | 04 | 00 | 01 46 | 01 00 | 04 00 06 00 | 11 00 | 41 00"));
    TagReader tag(fontTag);
    auto* record = new ImportDefineFont2;
    record->ReadFromFile(tag.reader);
    single.AddImportFont(record, 48);
    single.buildBloatedFonts();
    flaFont const* back = single.getBloatedFont(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getInfo().name, UT_String("F"));
    EXPECT_EQ(back->getGlyphCount(), 1u);
    EXPECT_EQ(back->getCodes(), std::vector<unsigned short>{'A'});
}

TEST(FlashText, LongTextsAreSplitIntoRecords)
{
    flaMovie movie;
    movie.SetFrameSize(500, 400);
    flaFont* font = FontOf(movie, 3);
    flaTextGeometry text(movie.GetNewCharacterId());
    text.setText(UT_String(std::string(300, 'A').c_str()));
    text.setFontId(font->getId());
    std::vector<unsigned char> const bytes =
        Dumped([&](flaDump& dump) { text.DumpCharacterInFile(dump); }, 500);
    // After the first record (9 header bytes and 255 one-byte entries) a second one continues at x = 255
    // x 16.
    std::size_t const second = 14 + 9 + 255;
    EXPECT_EQ(bytes[14 + 8], 255);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + second, bytes.begin() + second + 4),
              Hex("81 F0 0F 2D"));
    EXPECT_EQ(bytes.size(), second + 4 + 45 + 1);
    EXPECT_EQ(bytes.back(), 0);
}

TEST(FlashText, KerningAndSettings)
{
    flaTextGeometry text(1);
    text.setKerning(4, 3);
    EXPECT_EQ(text.getKerning(), (std::vector<int>{0, 0, 0, 0, 3}));
    text.setKerning(0, -9);
    EXPECT_EQ(text.getLargestKerning(), 9);
    fontInfo plain{UT_String("A"), false, false};
    fontInfo bold{UT_String("A"), true, false};
    fontInfo italic{UT_String("A"), false, true};
    EXPECT_TRUE(plain < bold);
    EXPECT_TRUE(italic < bold);
    EXPECT_TRUE(plain < italic);
}

TEST(FlashPalette, Pal1Record)
{
    flaZVData data;
    EXPECT_TRUE(Dumped([&](flaDump& dump) { data.Dump(dump); }).empty());
    flaPalette* palette = data.GetPaletteInformation();
    palette->AddColourIndex(flaPalette::CreateFlashKey(5, 3, false), 0x0807060504030201LL, UT_String("A"),
                            UT_String("P"));
    // The same colour id under a line key: one colour, two keys.
    palette->AddColourIndex(flaPalette::CreateFlashKey(5, 3, true), 0x0807060504030201LL, UT_String("other"),
                            UT_String("P"));
    EXPECT_EQ(flaPalette::CreateFlashKey(5, 3, false), (3u << 17) | 5u);
    EXPECT_EQ(flaPalette::CreateFlashKey(5, 3, true), (3u << 17) | 0x10000u | 5u);
    EXPECT_EQ(palette->GetColourCount(), 1u);
    std::vector<unsigned char> const tag = Dumped([&](flaDump& dump) { data.Dump(dump); });
    EXPECT_EQ(
        tag, Hex("FF B6 40 00 00 00 | 5A 4F 52 56 41 4E 45 5F 49 4E 43 00 | 50 41 4C 31 2C 00 00 00 |"
                 "02 00 00 00 01 00 00 00 | 05 00 06 00 00 00 00 00 | 05 00 07 00 00 00 00 00 | 00 00 00 00 |"
                 "01 02 03 04 05 06 07 08 | 41 00 00 00 | 50 00 00 00"));
    TagReader reader(tag);
    flaZVData back;
    back.Read(reader.reader);
    ASSERT_NE(back.GetExistingPaletteInformation(), nullptr);
    flaPalette::Colour const* colour =
        back.GetExistingPaletteInformation()->GetColourInformation((3u << 17) | 5u);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->colourId, 0x0807060504030201LL);
    EXPECT_EQ(colour->GetPaletteName(), UT_String("P"));
    EXPECT_EQ(Dumped([&](flaDump& dump) { back.Dump(dump); }), tag);
}

TEST(FlashPalette, AsciiRecordsAndDamage)
{
    // "PALT": key (4 << 16) | 5 stands for (3 << 17) | 5; the text id "id" folds into 0x6469.
    std::vector<unsigned char> const palt = Hex(
        "FF B6 33 00 00 00 | 5A 4F 52 56 41 4E 45 5F 49 4E 43 00 | 50 41 4C 54 1F 00 00 00 |"
        "01 00 00 00 01 00 00 00 | 05 00 04 00 00 00 00 00 | 00 00 00 00 | 50 61 6C 00 43 6F 6C 00 69 64 00");
    TagReader reader(palt);
    flaZVData data;
    data.Read(reader.reader);
    ASSERT_NE(data.GetExistingPaletteInformation(), nullptr);
    flaPalette::Colour const* colour =
        data.GetExistingPaletteInformation()->GetColourInformation((3u << 17) | 5u);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->colourId, 0x6469);
    EXPECT_EQ(colour->name, UT_String("Col"));
    EXPECT_EQ(colour->GetPaletteName(), UT_String("Pal"));

    // A record longer than the tag, and a marker without its 0 byte, leave no palette information.
    std::vector<unsigned char> longer = palt;
    longer[22] = 0x40;
    TagReader longReader(longer);
    flaZVData none;
    none.Read(longReader.reader);
    EXPECT_EQ(none.GetExistingPaletteInformation(), nullptr);
    std::vector<unsigned char> unmarked = palt;
    unmarked[17] = 'X';
    TagReader unmarkedReader(unmarked);
    flaZVData alsoNone;
    alsoNone.Read(unmarkedReader.reader);
    EXPECT_EQ(alsoNone.GetExistingPaletteInformation(), nullptr);

    // A name is written up to an embedded 0 unit.
    flaZVData cut;
    UT_String name(UT_String("A") + UT_String(1, 0) + UT_String("B"));
    cut.GetPaletteInformation()->AddColourIndex(1, 1, name, UT_String());
    std::vector<unsigned char> const cutTag = Dumped([&](flaDump& dump) { cut.Dump(dump); });
    EXPECT_EQ(std::vector<unsigned char>(cutTag.end() - 6, cutTag.end()), Hex("41 00 00 00 00 00"));
}
