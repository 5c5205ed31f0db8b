#include "FlashTestMovies.h"

#include "flaBitsBase.h"
#include "flaDump.h"
#include "flaFont.h"
#include "flaGeometry.h"
#include "flaMovie.h"
#include "flaRead.h"
#include "flaSprite.h"
#include "flaTextGeometry.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <sstream>

namespace flash_test_movies
{
namespace
{
unsigned char* Copy(std::vector<unsigned char> const& bytes)
{
    auto* data = new unsigned char[bytes.size()];
    std::memcpy(data, bytes.data(), bytes.size());
    return data;
}

// A real JPEG stream of 2 x 2 pixels, and the zlib stream of their alpha plane.
std::vector<unsigned char> TinyJpeg()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(0xFF336699);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

std::vector<unsigned char> AlphaPlane()
{
    // qCompress puts the length in front of the zlib stream.
    QByteArray const packed = qCompress(QByteArray(4, static_cast<char>(0x80)));
    return std::vector<unsigned char>(packed.begin() + 4, packed.end());
}

flaStroke* Polyline(std::vector<flaPoint> const& points)
{
    auto* stroke = new flaStroke;
    for (flaPoint const& p : points)
        stroke->AddPoint(p.x, p.y);
    return stroke;
}

flaStyle* Style(int kind, flaColor* first, flaColor* second, flaColor* line)
{
    auto* style = new flaStyle;
    style->kind = kind;
    style->firstFill = first;
    style->secondFill = second;
    style->line = line;
    return style;
}

void AddPreloader(flaMovie& movie, int barId, int fontId, int textId)
{
    flaFrame* first = movie.GetFrame(0);
    auto* background = new flaActionSetBackgroundColor;
    background->SetColor(255, 255, 255, 255);
    first->PlaceNewActionInFrame(background);
    auto* font = new flaActionDefineFont2;
    font->SetId(fontId);
    font->SetName("_sans");
    first->PlaceNewActionInFrame(font);
    auto* text = new flaActionDefineEditText;
    text->SetId(textId);
    text->GetBounds().SetBounds(0, 100, 0, 20);
    text->SetHasText(true);
    text->SetHasFont(true);
    text->SetHasColor(true);
    text->SetHasLayout(true);
    text->SetIsReadOnly(true);
    text->SetFontId(fontId);
    text->SetFontHeight(12);
    text->GetRGBAColor()[3] = 255;
    text->SetVarName("percent");
    text->SetInitialText("0%");
    first->PlaceNewActionInFrame(text);
    auto* bar = new flaDefineShape(barId);
    bar->GetBoundingBox().SetBounds(0, 200, 0, 8);
    bar->AddFillStyle(0)->SetColor(204, 204, 204);
    bar->SetHasAltFillStyle(true);
    bar->SetHasMove(true);
    bar->SetMovePoint(200, 4);
    for (auto [dx, dy, vertical] : {std::tuple{-200.f, 0.f, false}, std::tuple{0.f, -8.f, true},
                                    std::tuple{200.f, 0.f, false}, std::tuple{0.f, 8.f, true}})
    {
        flaLine* line = bar->AddLine();
        line->SetHasY(vertical);
        line->SetPoint(dx, dy);
    }
    first->PlaceNewActionInFrame(bar);
    auto* place = new flaActionPlaceObject2;
    place->SetHasId(true);
    place->SetId(barId);
    place->SetLayer(1);
    place->SetHasName(true);
    place->SetName("loaderBar");
    place->GetCoordTransform().hasTranslate = true;
    place->GetCoordTransform().x = 199;
    place->GetCoordTransform().y = 230;
    first->PlaceNewActionInFrame(place);
    auto* script = new flaActionDoAction;
    flaDictionaryEntryList const names = {"LOADED", "TOTAL"};
    script->DeclareDictionary(&names);
    auto* push = new flaActionPushData;
    push->LookUp(0);
    push->PushDouble(0.0);
    push->LookUp(1);
    script->AddActionRecord(push);
    script->GetVariable();
    script->TypedEquals();
    script->Not();
    script->BranchIfTrue(6);
    script->GoToFrame(2);
    script->Play();
    script->End();
    first->PlaceNewActionInFrame(script);
    first->PlaceNewActionInFrame(new flaActionShowFrame);
    flaFrame* second = movie.GetFrame(1);
    second->PlaceNewActionInFrame(new flaActionRemoveObject2(1));
    auto* loop = new flaActionDoAction;
    loop->GoToFrame(0);
    loop->Play();
    loop->End();
    second->PlaceNewActionInFrame(loop);
    second->PlaceNewActionInFrame(new flaActionShowFrame);
}

flaGeometry* BuildShape(flaMovie& movie, int bitmapId)
{
    auto* shape = new flaGeometry(movie.GetNewCharacterId());
    flaSubGeometry* base = shape->AddChildGeometry();
    flaColor* red = base->CreateSolidColour(flaRGBA{255, 0, 0, 255}, 0x0102030405060708LL);
    flaColor* line = base->CreateLineColour(0.002f, flaRGBA{0, 0, 255, 128}, 7);
    flaGradientSteps steps;
    steps.count = 2;
    steps.ratios[1] = 255;
    steps.colours[1] = flaRGBA{0, 255, 0, 255};
    flaColor* gradient = base->CreateGradientColour(flaColor::kLinearGradient,
                                                    flaMatrix(0.05f, 0, 0, 0.05f, 0.1f, 0.1f), steps, 9);
    base->AddStroke(Polyline({{0.1f, 0.1f}, {0.3f, 0.1f}, {0.3f, 0.3f}, {0.1f, 0.1f}}),
                    Style(1, red, nullptr, line));
    base->AddStroke(
        Polyline({{0.3f, 0.3f}, {0.4f, 0.35f}, {0.5f, 0.3f}, {0.5f, 0.3f}, {0.5f, 0.3f}, {0.3f, 0.3f}}),
        Style(0, gradient, red, nullptr));
    flaSubGeometry* top = shape->AddChildGeometry();
    flaColor* bitmap = top->CreateBitmapColour(false, bitmapId, flaMatrix(20, 0, 0, 20, 0.2f, 0.2f), 0);
    flaColor* hairline = top->CreateLineColour(0.0f, flaRGBA{0, 0, 0, 255}, 0);
    top->AddStroke(Polyline({{0.2f, 0.2f}, {0.25f, 0.2f}, {0.25f, 0.25f}, {0.2f, 0.2f}}),
                   Style(1, nullptr, bitmap, hairline));
    return shape;
}

flaGlyphGeometry* Glyph(float size)
{
    auto* glyph = new flaGlyphGeometry;
    flaSubGeometry* part = glyph->AddChildGeometry();
    flaColor* fill = part->CreateSolidColour(flaRGBA{0, 0, 0, 255}, 0);
    part->AddStroke(Polyline({{0, 0}, {size, 0}, {size, -size}, {0, 0}}), Style(1, nullptr, fill, nullptr));
    return glyph;
}
} // namespace

std::unique_ptr<flaMovie> BuildCompleteMovie()
{
    auto movie = std::make_unique<flaMovie>();
    movie->SetFrameSize(kWidth, 480);
    movie->SetFrameRate(12);
    movie->m_preloader = true;
    movie->m_privateDataOn = true;
    movie->CreateFrames(6);
    int const barId = movie->GetNewCharacterId();
    int const deviceFontId = movie->GetNewCharacterId();
    int const editTextId = movie->GetNewCharacterId();
    AddPreloader(*movie, barId, deviceFontId, editTextId);

    // Bitmaps: a JPEG without its own tables is not made by the writer, but JPEG2, JPEG3 and read lossless
    // records are.
    std::vector<unsigned char> const jpeg = TinyJpeg();
    auto* jpeg2 = new flaBitsJpeg2(0, Copy(jpeg), static_cast<unsigned int>(jpeg.size()));
    movie->AddJPEG(jpeg2);
    std::vector<unsigned char> withAlpha = {static_cast<unsigned char>(jpeg.size()),
                                            static_cast<unsigned char>(jpeg.size() >> 8), 0, 0};
    withAlpha.insert(withAlpha.end(), jpeg.begin(), jpeg.end());
    std::vector<unsigned char> const alpha = AlphaPlane();
    withAlpha.insert(withAlpha.end(), alpha.begin(), alpha.end());
    auto* jpeg3 = new flaBitsJpeg3(0, Copy(withAlpha), static_cast<unsigned int>(withAlpha.size()));
    movie->AddJPEG(jpeg3);
    auto* lossless = new flaBitsLossless;
    lossless->characterId = movie->GetNewCharacterId();
    lossless->format = 5;
    lossless->width = 1;
    lossless->height = 1;
    lossless->data = Copy({0x78, 0x9C, 0x63, 0x60, 0, 0, 0, 4, 0, 1});
    lossless->dataLength = 10;
    movie->AddLossless(lossless);

    flaGeometry* shape = BuildShape(*movie, jpeg3->characterId);
    movie->AddNewCharacter(shape);

    flaFont* font = movie->getFont(fontInfo{UT_String("Sans"), true, false});
    font->addCode('A', std::shared_ptr<flaGlyphGeometry>(Glyph(0.01f)), 0.6f);
    font->addCode('B', std::shared_ptr<flaGlyphGeometry>(Glyph(0.02f)), 0.7f);
    auto* text = new flaTextGeometry(movie->GetNewCharacterId());
    text->setText(UT_String("ABBA"));
    text->setFontId(font->getId());
    text->setFontSize(24);
    text->setColor(10, 20, 30, 255);
    text->setRecordOffset(flaPoint{0.05f, 0.01f}, flaPoint{});
    text->setKerning(2, 3);
    text->UpdateBBox(0.1f, 0.1f);
    text->UpdateBBox(0.3f, 0.15f);
    movie->AddNewCharacter(text);

    auto* sprite = new flaSprite(movie->GetNewCharacterId(), movie.get());
    sprite->CreateFrames(2);
    sprite->GetFrame(0)->PlaceNewCharacterInFrame(flaCharacterInfo(shape, 1));
    sprite->GetFrame(1)->PlaceNewCharacterInFrame(
        flaCharacterInfo(shape, 1, flaMatrix(1, 0, 0, 1, 0.01f, 0), -1));
    movie->AddNewCharacter(sprite);

    auto* sound = new flaSound;
    sound->SetSampleRate(5500);
    sound->SetSampleCount(8);
    sound->GetData().SetData(Copy({128, 130, 140, 150, 160, 150, 140, 130}), 8);
    movie->AddSound(sound);
    flaSoundInfo start;
    start.soundId = sound->GetId();
    start.SetLoopCount(2);
    flaSoundInfo::EnvelopePoint const points[2] = {{0, 32768, 32768}, {44100, 0, 0}};
    start.SetEnvelope(points, points + 2);
    movie->PlaceSoundInFrame(start, 2);

    movie->ActivateStreamedSoundExport(460);
    for (int i = 2; i < 6; ++i)
    {
        auto* block = new flaBuffer;
        block->SetData(Copy({static_cast<unsigned char>(i), 1, 2, 3}), 4);
        movie->GetFrame(i)->PlaceStreamedSoundInFrame(block);
        movie->GetFrame(i)->SetBackGroundColor(255, 255, 255, 255);
    }
    movie->GetFrame(0)->SetBackGroundColor(255, 255, 255, 255);
    movie->GetFrame(1)->SetBackGroundColor(255, 255, 255, 255);
    movie->GetFrame(4)->SetBackGroundColor(0, 64, 128, 255);

    flaCharacterInfo placedShape(shape, 2, flaMatrix(1, 0, 0, 1, 0.25f, 0.125f), -1);
    flaCharacterInfo placedText(text, 3);
    for (int i = 2; i < 6; ++i)
    {
        flaFrame* frame = movie->GetFrame(i);
        frame->PlaceNewCharacterInFrame(placedShape);
        if (i != 3)
            frame->PlaceNewCharacterInFrame(placedText);
        flaCharacterInfo placedSprite(sprite, 7, flaMatrix(0.5f, 0, 0, 0.5f, 0.5f, 0.25f), (i - 2) % 2);
        placedSprite.colorTransform = flaColorXForm(128, 256, 256, 256, 10, 0, 0, 0);
        frame->PlaceNewCharacterInFrame(placedSprite);
        movie->ForceBackgroundColour(i);
    }
    placedShape.matrix.tx = 0.3f;
    movie->GetFrame(5)->GetCharacterByDepth(2)->matrix = placedShape.matrix;

    flaPalette* palette = movie->GetPaletteInformation();
    for (auto const& sub : shape->GetSubGeometries())
    {
        for (auto const& fill : sub->GetFills())
            palette->AddColourIndex(fill->key, fill->colourId, UT_String("fill"), UT_String("Palette"));
        for (auto const& line : sub->GetLines())
            palette->AddColourIndex(line->key, line->colourId, UT_String("line"), UT_String("Lines"));
    }
    return movie;
}

std::vector<unsigned char> Image(flaDump const& dump)
{
    return dump.GetImage();
}

std::vector<unsigned char> Store(flaMovie& movie, bool& compress)
{
    flaDump dump(kWidth, nullptr);
    movie.DumpHeaderToBuffer(dump);
    if (movie.m_preloader)
        movie.DumpPreloaderToBuffer(dump);
    movie.DumpMovieToBuffer(dump);
    return dump.FileBytes(compress);
}

namespace
{
std::string MatrixText(flaMatrix const& m)
{
    char text[160];
    std::snprintf(text, sizeof text, "[%.4f %.4f %.4f %.4f %.5f %.5f]", m.a, m.b, m.c, m.d, m.tx, m.ty);
    return text;
}

std::string ColourText(flaColorXForm const& cx)
{
    std::ostringstream out;
    out << "{" << cx.hasMultiply << cx.hasAdd;
    for (int i = 0; i < 4; ++i)
        out << " " << (cx.hasMultiply ? cx.mul[i] : 256) << "/" << (cx.hasAdd ? cx.add[i] : 0);
    out << "}";
    return out.str();
}
} // namespace

std::string Summary(flaMovie& movie)
{
    std::ostringstream out;
    int width = 0;
    int height = 0;
    movie.GetFrameSize(width, height);
    out << "movie " << width << "x" << height << " @" << movie.GetFrameRate() << " frames "
        << movie.GetFrameCount() << " protected " << movie.m_protected << "\n";
    for (int i = 0; i < movie.GetFrameCount(); ++i)
    {
        flaFrame const* frame = movie.GetFrame(i);
        unsigned char const* bg = frame->GetBackGroundColor();
        out << "frame " << i << " bg " << int(bg[0]) << "," << int(bg[1]) << "," << int(bg[2]) << " sounds "
            << frame->GetSoundCount() << " block "
            << (frame->GetStreamedSound() ? frame->GetStreamedSound()->size : 0) << "\n";
        for (auto it = frame->CharacterBeginIter(); it.current != it.end; ++it.current)
        {
            flaCharacterInfo const& info = it.current->second;
            out << "  depth " << info.depth << " id " << info.character->GetId() << " "
                << MatrixText(info.matrix) << " " << ColourText(info.colorTransform) << " clip "
                << info.clipDepth << "\n";
        }
    }
    movie.buildBloatedFonts();
    for (auto const& character : movie.GetCharacters())
    {
        out << "character " << character->GetId() << (character->IsSprite() ? " sprite" : "");
        if (auto* shape = dynamic_cast<flaGeometry*>(character.get()))
        {
            shape->BuildBloated();
            for (auto const& sub : shape->GetSubGeometries())
            {
                out << " | fills " << sub->GetFills().size() << " lines " << sub->GetLines().size()
                    << " strokes " << sub->GetStrokes().size() << " points " << sub->CountPoints();
                for (auto const& fill : sub->GetFills())
                    out << " f" << fill->type << ":" << int(fill->colour.r) << "," << int(fill->colour.a)
                        << "," << fill->bitmapId << "," << fill->gradient.count;
            }
        }
        if (auto* text = dynamic_cast<flaTextGeometry*>(character.get()))
        {
            text->BuildBloated(movie);
            out << " text parts " << text->getDrawing()->GetSubGeometries().size();
        }
        if (auto* sprite = dynamic_cast<flaSprite*>(character.get()))
            out << " frames " << sprite->GetFrameCount();
        out << "\n";
    }
    for (auto const& font : movie.GetBloatedFonts())
        out << "font " << font->getId() << " '" << font->getInfo().name.utf8() << "' bold "
            << font->getInfo().bold << " glyphs " << font->getGlyphCount() << " codes "
            << font->getCodes().size() << "\n";
    for (auto const& sound : movie.GetSounds())
        out << "sound " << sound->GetId() << " format " << sound->GetCompressFormat() << " rate "
            << sound->GetSampleRate() << " count " << sound->GetSampleCount() << " bytes " << sound->GetSize()
            << "\n";
    if (flaSound const* stream = movie.GetStreamSoundFromFile())
        out << "stream format " << stream->GetCompressFormat() << " per frame " << stream->GetSampleCount()
            << "\n";
    out << "jpegs " << movie.GetJPEGs().size() << " lossless " << movie.GetLossless().size() << " tables "
        << movie.GetJPEGTables().size() << "\n";
    if (flaPalette const* palette = movie.GetExistingPaletteInformation())
        out << "palette keys " << palette->GetKeys().size() << " colours " << palette->GetColourCount()
            << "\n";
    out << "unsupported";
    for (auto it = movie.GetUnsupported().GetUnsupportedElementBegin();
         it != movie.GetUnsupported().GetUnsupportedElementEnd(); ++it)
        out << " " << *it;
    out << "\n";
    return out.str();
}

std::vector<std::string> TagList(std::vector<unsigned char> const& file)
{
    std::vector<std::string> tags;
    flaRead reader(static_cast<int>(file.size()), file.data());
    unsigned char header[8];
    reader.GetHeader(header);
    SRECT rect;
    reader.GetRect(&rect);
    reader.GetWord();
    reader.GetWord();
    while (reader.GetPosition() < reader.GetLength())
    {
        int const code = reader.GetTag();
        std::uint64_t const end = reader.GetTagEnd();
        std::string entry = std::to_string(code);
        switch (code)
        {
        case 2:
        case 6:
        case 11:
        case 14:
        case 20:
        case 21:
        case 32:
        case 35:
        case 36:
        case 37:
        case 39:
        case 48:
            entry += ":" + std::to_string(reader.GetWord());
            break;
        case 26:
            reader.GetByte();
            entry += "@" + std::to_string(reader.GetWord());
            break;
        case 28:
            entry += "@" + std::to_string(reader.GetWord());
            break;
        default:
            break;
        }
        tags.push_back(entry);
        reader.SetPosition(end);
        if (code == 0)
            break;
    }
    return tags;
}
} // namespace flash_test_movies
