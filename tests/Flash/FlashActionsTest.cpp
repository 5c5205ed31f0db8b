// Control tags, actions, the frame writer and the movie header, against bytes worked out from the layouts.

#include "ByteTestSupport.h"
#include "flaActionRecord.h"
#include "flaDump.h"
#include "flaFrame.h"
#include "flaGeometry.h"
#include "flaMovie.h"
#include "flaSprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using test_support::Hex;

namespace FlashActionsTest
{
std::vector<unsigned char> Written(std::function<void(flaDump&)> const& write)
{
    flaDump dump(640, nullptr);
    write(dump);
    return dump.GetImage();
}

std::vector<unsigned char> Record(flaActionRecord&& record)
{
    return Written([&](flaDump& dump) { record.DumpActionRecordInFile(dump); });
}
} // namespace FlashActionsTest

using namespace FlashActionsTest;

TEST(FlashActions, ActionRecords)
{
    flaActionGotoFrame gotoFrame;
    gotoFrame.SetFrameIndex(2);
    EXPECT_EQ(Record(std::move(gotoFrame)), Hex("81 02 00 02 00"));
    EXPECT_EQ(Record(flaActionPlay()), Hex("06"));
    EXPECT_EQ(Record(flaActionRecord(0x00)), Hex("00"));
    EXPECT_EQ(Record(flaActionBranchIfTrue(6)), Hex("9D 02 00 06 00"));
    EXPECT_EQ(Record(flaActionBranchIfTrue(-3)), Hex("9D 02 00 FD FF"));

    flaActionPushData push;
    push.LookUp(0);
    push.PushDouble(0.0);
    push.LookUp(1);
    EXPECT_EQ(Record(std::move(push)), Hex("96 0D 00 | 08 00 | 06 00 00 00 00 00 00 00 00 | 08 01"));
    flaActionPushData numbers;
    numbers.PushInteger(-2);
    // 1.0 is 3FF0000000000000: the high word first, each word little-endian.
    numbers.PushDouble(1.0);
    EXPECT_EQ(Record(std::move(numbers)), Hex("96 0E 00 | 07 FE FF FF FF | 06 00 00 F0 3F 00 00 00 00"));

    flaActionDeclareDictionary pool;
    pool.AddEntry("LOADED");
    pool.AddEntry("TOTAL");
    EXPECT_EQ(Record(std::move(pool)), Hex("88 0F 00 02 00 | 4C 4F 41 44 45 44 00 | 54 4F 54 41 4C 00"));
}

TEST(FlashActions, EmptyContainersWriteNothing)
{
    EXPECT_TRUE(Record(flaActionDoAction()).empty());
    EXPECT_TRUE(Record(flaDefineMovieClip()).empty());
    EXPECT_TRUE(Record(flaActionPushData()).empty());
    EXPECT_TRUE(Record(flaActionDeclareDictionary()).empty());
    flaAction actions;
    EXPECT_TRUE(Written([&](flaDump& dump) { actions.DumpDoActionTag(dump); }).empty());
}

TEST(FlashActions, SpriteDrivingDoAction)
{
    flaAction actions;
    auto* target = new flaActionSetTarget;
    target->SetTargetName("3");
    actions.AddActionRecord(target);
    auto* gotoFrame = new flaActionGotoFrame;
    gotoFrame->SetFrameIndex(5);
    actions.AddActionRecord(gotoFrame);
    actions.AddActionRecord(new flaActionPlay);
    EXPECT_EQ(Written([&](flaDump& dump) { actions.DumpDoActionTag(dump); }),
              Hex("3F 03 0C 00 00 00 | 8B 02 00 33 00 | 81 02 00 05 00 | 06 | 00"));

    flaActionDoAction script;
    script.GoToFrame(1);
    script.End();
    EXPECT_EQ(Record(std::move(script)), Hex("3F 03 06 00 00 00 | 81 02 00 01 00 | 00"));
}

TEST(FlashActions, TagRecords)
{
    EXPECT_EQ(Record(flaActionShowFrame()), Hex("40 00"));
    EXPECT_EQ(Record(flaActionRemoveObject2(1)), Hex("02 07 01 00"));
    flaActionSetBackgroundColor background;
    background.SetColor(1, 2, 3, 4);
    EXPECT_EQ(Record(std::move(background)), Hex("43 02 01 02 03"));

    flaActionDefineFont2 font;
    font.SetId(2);
    font.SetName("_sans");
    EXPECT_EQ(Record(std::move(font)),
              Hex("3F 0C 0F 00 00 00 | 02 00 | 00 | 00 | 06 5F 73 61 6E 73 00 | 00 00 | 00 00"));

    // Flags 0x26 (name, matrix, character); NTranslateBits 14 for (3980, 4600) twips:
    // 0 0 01110 00111110001100 01000111111000, padded.
    flaActionPlaceObject2 place;
    place.SetHasId(true);
    place.SetId(5);
    place.SetLayer(1);
    place.SetHasName(true);
    place.SetName("loaderBar");
    place.GetCoordTransform().hasTranslate = true;
    place.GetCoordTransform().x = 199;
    place.GetCoordTransform().y = 230;
    EXPECT_EQ(place.CalculateSize(), 155u);
    EXPECT_EQ(Record(std::move(place)),
              Hex("94 06 | 26 | 01 00 | 05 00 | 1C 7C 62 3F 00 | 6C 6F 61 64 65 72 42 61 72 00"));

    // The preloader's bar: bounds 0..4000 x 0..160 twips in 13 bits; one fill of 204 grey; a move to
    // (4000, 80) selecting fill style 1; edges -4000 (1000001100000 in 13 bits), -160, 4000, 160.
    flaDefineShape bar(2);
    bar.GetBoundingBox().SetBounds(0, 200, 0, 8);
    bar.AddFillStyle(0)->SetColor(204, 204, 204);
    bar.SetHasAltFillStyle(true);
    bar.SetHasMove(true);
    bar.SetMovePoint(200, 4);
    struct Edge
    {
        float dx, dy;
        bool vertical;
    };
    for (Edge e : {Edge{-200, 0, false}, Edge{0, -8, true}, Edge{200, 0, false}, Edge{0, 8, true}})
    {
        flaLine* line = bar.AddLine();
        line->SetHasY(e.vertical);
        line->SetPoint(e.dx, e.dy);
    }
    EXPECT_EQ(Record(std::move(bar)),
              Hex("BF 00 20 00 00 00 | 02 00 | 68 00 1F 40 00 00 50 00 | 01 00 CC CC CC | 00 | 10 |"
                  "15 AF A0 02 87 B2 0C 1B B6 0E C7 D0 6E A8 00"));
}

TEST(FlashFrames, PlacementsMovesAndRemovals)
{
    flaGeometry shape(5);
    flaFrame empty(640, 1.0);
    flaFrame first(640, 1.0);
    first.PlaceNewCharacterInFrame(flaCharacterInfo(&shape, 2));
    // The first frame: a new placement (flags 0x06), the background after it, ShowFrame.
    EXPECT_EQ(Written([&](flaDump& dump) { first.DumpFrameInFile(dump, nullptr, true); }),
              Hex("87 06 06 02 00 05 00 04 00 | 43 02 FF FF FF | 40 00"));
    // The same frame again: ShowFrame alone.
    flaFrame same(640, 1.0);
    same.PlaceNewCharacterInFrame(flaCharacterInfo(&shape, 2));
    EXPECT_EQ(Written([&](flaDump& dump) { same.DumpFrameInFile(dump, &first, true); }), Hex("40 00"));
    // Moved: flags 0x05, no character id, tx 0.5 = 6400 twips.
    flaFrame moved(640, 1.0);
    moved.PlaceNewCharacterInFrame(flaCharacterInfo(&shape, 2, flaMatrix(1, 0, 0, 1, 0.5f, 0), -1));
    EXPECT_EQ(Written([&](flaDump& dump) { moved.DumpFrameInFile(dump, &first, true); }),
              Hex("88 06 05 02 00 1C C8 00 00 00 | 40 00"));
    // Only the colour transform changed: removed and placed anew with it (flags 0x0E).
    flaFrame tinted(640, 1.0);
    flaCharacterInfo tint(&shape, 2);
    tint.colorTransform = flaColorXForm(256, 256, 256, 256, 10, 20, 30, 0);
    tinted.PlaceNewCharacterInFrame(tint);
    EXPECT_EQ(Written([&](flaDump& dump) { tinted.DumpFrameInFile(dump, &first, true); }),
              Hex("02 07 02 00 | 8B 06 0E 02 00 05 00 04 00 98 A5 1E 00 | 40 00"));
    // Gone, and the background changed: RemoveObject2 after the placements, then SetBackgroundColor.
    empty.SetBackGroundColor(1, 2, 3, 255);
    EXPECT_EQ(Written([&](flaDump& dump) { empty.DumpFrameInFile(dump, &first, true); }),
              Hex("02 07 02 00 | 43 02 01 02 03 | 40 00"));
    // A clip depth: flags 0x46.
    flaFrame clipped(640, 1.0);
    flaCharacterInfo clip(&shape, 2);
    clip.clipDepth = 3;
    clipped.PlaceNewCharacterInFrame(clip);
    EXPECT_EQ(Written([&](flaDump& dump) { clipped.DumpFrameInFile(dump, nullptr, false); }),
              Hex("89 06 46 02 00 05 00 04 00 03 00 | 40 00"));
    // A depth already taken keeps its first placement.
    clipped.PlaceNewCharacterInFrame(flaCharacterInfo(&shape, 2));
    EXPECT_EQ(clipped.GetCharacterByDepth(2)->clipDepth, 3);
    EXPECT_EQ(empty.GetMinDepth(), 0);
}

TEST(FlashFrames, SpritesAreDrivenByName)
{
    flaMovie movie;
    auto* sprite = new flaSprite(9, &movie);
    sprite->CreateFrames(1);
    movie.AddNewCharacter(sprite);
    flaFrame frames[3] = {flaFrame(640, 1), flaFrame(640, 1), flaFrame(640, 1)};
    int const spriteFrames[3] = {0, 1, 0};
    for (int i = 0; i < 3; ++i)
        frames[i].PlaceNewCharacterInFrame(flaCharacterInfo(sprite, 7, flaMatrix(), spriteFrames[i]));
    flaDump dump(640, nullptr);
    frames[0].DumpFrameInFile(dump, nullptr, false);
    unsigned int const second = dump.GetCurrentPosition();
    frames[1].DumpFrameInFile(dump, &frames[0], false);
    unsigned int const third = dump.GetCurrentPosition();
    frames[2].DumpFrameInFile(dump, &frames[1], false);
    std::vector<unsigned char> const& image = dump.GetImage();
    std::vector<unsigned char> const doAction = Hex("3F 03 0C 00 00 00 8B 02 00 37 00 81 02 00 00 00 06 00");
    // The sprite's definition, then its placement named "7", then the actions that start it at frame 0.
    std::vector<unsigned char> expected =
        Hex("FF 09 08 00 00 00 09 00 01 00 40 00 00 00 | 89 06 26 07 00 09 00 04 00 37 00");
    expected.insert(expected.end(), doAction.begin(), doAction.end());
    for (unsigned char b : Hex("40 00 | 40 00"))
        expected.push_back(b);
    expected.insert(expected.end(), doAction.begin(), doAction.end());
    expected.push_back(0x40);
    expected.push_back(0x00);
    EXPECT_EQ(image, expected);
    EXPECT_EQ(third - second, 2u);
}

TEST(FlashMovie, HeaderAndEmptyFrames)
{
    flaMovie movie;
    movie.CreateFrames(10);
    flaDump dump(640, nullptr);
    movie.DumpHeaderToBuffer(dump);
    movie.DumpMovieToBuffer(dump);
    // "FWS", 6, the length 48; RECT Nbits 15: 0, 12800, 0, 9600; 24 fps; 10 frames. The first frame sets the
    // background; the others only show.
    EXPECT_EQ(dump.GetImage(),
              Hex("46 57 53 06 30 00 00 00 | 78 00 06 40 00 00 12 C0 00 | 00 18 | 0A 00 |"
                  "43 02 FF FF FF 40 00 | 40 00 40 00 40 00 40 00 40 00 40 00 40 00 40 00 40 00 |"
                  "00 00"));
}

TEST(FlashMovie, SettingsAndFrames)
{
    flaMovie movie;
    movie.SetFrameRate(0);
    movie.SetFrameRate(101);
    EXPECT_EQ(movie.GetFrameRate(), 24);
    movie.SetFrameSize(0, 480);
    int w = 0;
    int h = 0;
    movie.GetFrameSize(w, h);
    EXPECT_EQ(w, 640);
    movie.CreateFrames(5);
    EXPECT_EQ(movie.GetFrame(5), nullptr);
    EXPECT_EQ(static_cast<flaMovie const&>(movie).GetFrame(5), nullptr);
    movie.RemoveFramesToEnd(4);
    EXPECT_EQ(movie.GetFrameCount(), 5);
    movie.RemoveFramesToEnd(3);
    EXPECT_EQ(movie.GetFrameCount(), 3);

    auto* sound = new flaSound;
    int const id = movie.AddSound(sound);
    EXPECT_EQ(movie.AddSound(sound), id);
    EXPECT_EQ(movie.GetSounds().size(), 1u);

    movie.GetFrame(0)->SetBackGroundColor(1, 1, 1, 255);
    movie.GetFrame(1)->SetBackGroundColor(1, 1, 1, 255);
    movie.GetFrame(2)->SetBackGroundColor(9, 8, 7, 255);
    movie.ForceBackgroundColour(0);
    movie.ForceBackgroundColour(1);
    EXPECT_EQ(movie.GetFrame(1)->GetCharacterCount(), 0);
    movie.ForceBackgroundColour(2);
    flaCharacterInfo const* bg = movie.GetFrame(2)->GetCharacterByDepth(1);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->colorTransform.add[0], 9);
    EXPECT_EQ(bg->colorTransform.mul[0], 1);
}

TEST(FlashMovie, PreloaderAndProtection)
{
    flaMovie movie;
    movie.m_preloader = true;
    movie.m_protected = true;
    movie.CreateFrames(3);
    movie.GetFrame(0)->PlaceNewActionInFrame(new flaActionShowFrame);
    movie.GetFrame(1)->PlaceNewActionInFrame(new flaActionShowFrame);
    flaDump dump(640, nullptr);
    movie.DumpHeaderToBuffer(dump);
    movie.DumpPreloaderToBuffer(dump);
    movie.DumpMovieToBuffer(dump);
    std::vector<unsigned char> const& image = dump.GetImage();
    // Three frames counted; the preloader's two ShowFrames, Protect, then frame 2 as a first frame.
    EXPECT_EQ(image[19], 3);
    EXPECT_EQ(std::vector<unsigned char>(image.begin() + 21, image.end()),
              Hex("40 00 40 00 | 00 06 | 43 02 FF FF FF 40 00 | 00 00"));
}
