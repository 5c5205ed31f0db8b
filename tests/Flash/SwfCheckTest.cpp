// Movies the library writes, read by an independent SWF reader run as a separate Node.js process
// (tools/swf-check): it must read them without error and see the same tags, ids, depths and values.

#include "SwfCheck.h"
#include "FlashTestMovies.h"
#include "flaFont.h"
#include "flaGeometry.h"
#include "flaMovie.h"
#include "flaRead.h"
#include "flaSound.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace SwfCheckTest
{
// The independent reader's answer for each file, or an empty list when it cannot run here.
std::vector<QJsonObject> Parse(QStringList const& files, QString& why)
{
    return test_support::SwfCheck(files, why);
}

QJsonArray Tags(QJsonObject const& answer)
{
    return answer["movie"].toObject()["tags"].toArray();
}

std::string Join(std::vector<std::string> const& parts)
{
    std::string out;
    for (std::string const& part : parts)
        out += (out.empty() ? "" : " ") + part;
    return out;
}

// The 2-bit rate code of a rate as either reader names it.
int RateCode(int rate)
{
    return rate < 8000 ? 0 : rate < 16000 ? 1 : rate < 32000 ? 2 : 3;
}

std::string Matrix(int sx, int sy, int r0, int r1, int tx, int ty)
{
    return "m" + std::to_string(sx) + "," + std::to_string(sy) + "," + std::to_string(r0) + "," +
           std::to_string(r1) + "," + std::to_string(tx) + "," + std::to_string(ty);
}

int Eps(QJsonValue const& value)
{
    return value.toObject()["epsilons"].toInt();
}

// One line per tag as the independent reader saw it.
std::vector<std::string> TheirFacts(QJsonArray const& tags)
{
    std::vector<std::string> facts;
    for (QJsonValue const& value : tags)
    {
        QJsonObject const tag = value.toObject();
        int const type = tag["type"].toInt();
        std::string fact;
        switch (type)
        {
        case 58:
            fact = "show";
            break;
        case 56:
        {
            QJsonObject const c = tag["color"].toObject();
            fact = "bg " + std::to_string(c["r"].toInt()) + "," + std::to_string(c["g"].toInt()) + "," +
                   std::to_string(c["b"].toInt());
            break;
        }
        case 54:
            fact = "remove@" + std::to_string(tag["depth"].toInt());
            break;
        case 31:
            fact = "actions " + std::to_string(tag["actions"].toObject()["bytes"].toInt());
            break;
        case 5:
            fact = "bitmap:" + std::to_string(tag["id"].toInt());
            break;
        case 11:
            fact = "edittext:" + std::to_string(tag["id"].toInt()) + " font " +
                   std::to_string(tag["fontId"].toInt());
            break;
        case 12:
            fact = "font:" + std::to_string(tag["id"].toInt()) + " '" +
                   tag["fontName"].toString().toStdString() + "' glyphs " +
                   std::to_string(tag["glyphs"].toArray().size()) + " codes " +
                   std::to_string(tag["codeUnits"].toArray().size());
            break;
        case 22:
        {
            QJsonObject const shape = tag["shape"].toObject();
            QJsonObject const styles = shape["initialStyles"].toObject();
            QJsonObject const bounds = tag["bounds"].toObject();
            fact = "shape:" + std::to_string(tag["id"].toInt()) + " bounds " +
                   std::to_string(bounds["xMin"].toInt()) + "," + std::to_string(bounds["xMax"].toInt()) +
                   "," + std::to_string(bounds["yMin"].toInt()) + "," +
                   std::to_string(bounds["yMax"].toInt()) + " styles " +
                   std::to_string(styles["fill"].toArray().size()) + "/" +
                   std::to_string(styles["line"].toArray().size());
            int x = 0;
            int y = 0;
            for (QJsonValue const& r : shape["records"].toArray())
            {
                QJsonObject const record = r.toObject();
                if (record["type"].toInt() == 1)
                {
                    if (record.contains("moveTo"))
                    {
                        x = record["moveTo"].toObject()["x"].toInt();
                        y = record["moveTo"].toObject()["y"].toInt();
                    }
                    if (record.contains("newStyles"))
                    {
                        QJsonObject const more = record["newStyles"].toObject();
                        fact += " new " + std::to_string(more["fill"].toArray().size()) + "/" +
                                std::to_string(more["line"].toArray().size());
                    }
                    continue;
                }
                if (record.contains("controlDelta"))
                {
                    QJsonObject const control = record["controlDelta"].toObject();
                    fact += " c" + std::to_string(x + control["x"].toInt()) + "," +
                            std::to_string(y + control["y"].toInt());
                }
                x += record["delta"].toObject()["x"].toInt();
                y += record["delta"].toObject()["y"].toInt();
                fact += " " + std::to_string(x) + "," + std::to_string(y);
            }
            break;
        }
        case 49:
        {
            QJsonObject const m = tag["matrix"].toObject();
            fact = "place@" + std::to_string(tag["depth"].toInt()) +
                   (tag.contains("characterId") ? ":" + std::to_string(tag["characterId"].toInt())
                                                : std::string()) +
                   " " +
                   Matrix(Eps(m["scaleX"]), Eps(m["scaleY"]), Eps(m["rotateSkew0"]), Eps(m["rotateSkew1"]),
                          m["translateX"].toInt(), m["translateY"].toInt()) +
                   (tag.contains("colorTransform") ? " cx" : "") +
                   (tag.contains("name") ? " '" + tag["name"].toString().toStdString() + "'" : "");
            break;
        }
        case 60:
            fact = "streamhead format " + std::to_string(tag["streamFormat"].toInt()) + " rate " +
                   std::to_string(RateCode(tag["streamSoundRate"].toInt())) + " size " +
                   std::to_string(tag["streamSoundSize"].toInt()) + " type " +
                   std::to_string(tag["streamSoundType"].toInt()) + " count " +
                   std::to_string(tag["streamSampleCount"].toInt());
            break;
        case 59:
            fact = "block " + std::to_string(tag["data"].toObject()["bytes"].toInt());
            break;
        case 23:
            fact = "sound:" + std::to_string(tag["id"].toInt()) + " format " +
                   std::to_string(tag["format"].toInt()) + " rate " +
                   std::to_string(RateCode(tag["soundRate"].toInt())) + " size " +
                   std::to_string(tag["soundSize"].toInt()) + " type " +
                   std::to_string(tag["soundType"].toInt()) + " count " +
                   std::to_string(tag["sampleCount"].toInt()) + " bytes " +
                   std::to_string(tag["data"].toObject()["bytes"].toInt());
            break;
        case 61:
        {
            QJsonObject const info = tag["soundInfo"].toObject();
            fact = "start " + std::to_string(tag["soundId"].toInt()) + " loops " +
                   std::to_string(info["loopCount"].toInt(1)) + " envelope " +
                   std::to_string(info["envelopeRecords"].toArray().size());
            break;
        }
        case 25:
        {
            fact = "text:" + std::to_string(tag["id"].toInt());
            for (QJsonValue const& r : tag["records"].toArray())
            {
                QJsonObject const record = r.toObject();
                int advance = 0;
                for (QJsonValue const& e : record["entries"].toArray())
                    advance += e.toObject()["advance"].toInt();
                fact += " [font " + std::to_string(record["fontId"].toInt(-1)) + " size " +
                        std::to_string(record["fontSize"].toInt(-1)) + " at " +
                        std::to_string(record["offsetX"].toInt()) + "," +
                        std::to_string(record["offsetY"].toInt()) + " glyphs " +
                        std::to_string(record["entries"].toArray().size()) + " advance " +
                        std::to_string(advance) + "]";
            }
            break;
        }
        case 24:
            fact = "sprite:" + std::to_string(tag["id"].toInt()) + " frames " +
                   std::to_string(tag["frameCount"].toInt()) + " {" +
                   Join(TheirFacts(tag["tags"].toArray())) + "}";
            break;
        case 53:
            fact = "unknown " + std::to_string(tag["code"].toInt());
            break;
        default:
            fact = "type " + std::to_string(type);
            break;
        }
        facts.push_back(fact);
    }
    return facts;
}

// The same facts from our own reading of the file.
std::vector<std::string> OurFacts(flaRead& reader, std::uint64_t end, bool top)
{
    std::vector<std::string> facts;
    flaRead::ContainerScope scope(reader, end);
    while (reader.GetPosition() < reader.GetContainerEnd())
    {
        int const code = reader.GetTag();
        std::uint64_t const tagEnd = reader.GetTagEnd();
        std::string fact;
        switch (code)
        {
        case 0:
            break;
        case 1:
            fact = "show";
            break;
        case 9:
        {
            int const r = reader.GetByte();
            int const g = reader.GetByte();
            int const b = reader.GetByte();
            fact = "bg " + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
            break;
        }
        case 28:
            fact = "remove@" + std::to_string(reader.GetWord());
            break;
        case 12:
            fact = "actions " + std::to_string(reader.GetTagLength());
            break;
        case 20:
        case 21:
        case 35:
        case 36:
            fact = "bitmap:" + std::to_string(reader.GetWord());
            break;
        case 37:
        {
            int const id = reader.GetWord();
            SRECT bounds;
            reader.GetRect(&bounds);
            reader.GetWord();
            fact = "edittext:" + std::to_string(id) + " font " + std::to_string(reader.GetWord());
            break;
        }
        case 48:
        {
            ImportDefineFont2 record;
            record.ReadFromFile(reader);
            std::unique_ptr<flaFont> font(record.buildBloated());
            std::string name = font->getInfo().name.utf8();
            // The device font's name is stored with its 0 byte counted; the other reader stops at it.
            if (!name.empty() && name.back() == '\0')
                name.pop_back();
            fact = "font:" + std::to_string(font->getId()) + " '" + name + "' glyphs " +
                   std::to_string(font->getGlyphCount()) + " codes " +
                   std::to_string(font->getCodes().size());
            break;
        }
        case 2:
        case 32:
        {
            int const id = reader.GetWord();
            unsigned int const at = reader.GetPosition();
            SRECT bounds;
            reader.GetRect(&bounds);
            reader.SetPosition(at);
            flaGeometry shape(id, reader, code == 32);
            shape.BuildBloated();
            auto twips = [](float v) { return std::to_string(static_cast<int>(std::lround(v * 12800.0))); };
            auto const& subs = shape.GetSubGeometries();
            fact = "shape:" + std::to_string(id) + " bounds " + std::to_string(bounds.Xmin) + "," +
                   std::to_string(bounds.Xmax) + "," + std::to_string(bounds.Ymin) + "," +
                   std::to_string(bounds.Ymax) + " styles " + std::to_string(subs[0]->GetFills().size()) +
                   "/" + std::to_string(subs[0]->GetLines().size());
            for (std::size_t s = 0; s < subs.size(); ++s)
            {
                if (s > 0)
                    fact += " new " + std::to_string(subs[s]->GetFills().size()) + "/" +
                            std::to_string(subs[s]->GetLines().size());
                for (auto const& entry : subs[s]->GetStrokes())
                {
                    auto const& points = entry.stroke->points;
                    if (entry.style->kind == 1)
                    {
                        for (std::size_t i = 1; i < points.size(); ++i)
                            fact += " " + twips(points[i].x) + "," + twips(points[i].y);
                    }
                    else
                    {
                        for (std::size_t i = 0; i + 2 < points.size(); i += 3)
                            fact += " c" + twips(points[i + 1].x) + "," + twips(points[i + 1].y) + " " +
                                    twips(points[i + 2].x) + "," + twips(points[i + 2].y);
                    }
                }
            }
            break;
        }
        case 26:
        {
            unsigned char const flags = reader.GetByte();
            fact = "place@" + std::to_string(reader.GetWord());
            if (flags & 0x02)
                fact += ":" + std::to_string(reader.GetWord());
            MATRIX m;
            reader.GetMatrix(&m);
            fact +=
                " " + Matrix(m.ScaleX, m.ScaleY, m.RotateSkew0, m.RotateSkew1, m.TranslateX, m.TranslateY);
            if (flags & 0x08)
            {
                CXFORM cx;
                bool mul = false;
                bool add = false;
                reader.GetCxform(&cx, true, mul, add);
                fact += " cx";
            }
            if (flags & 0x20)
                fact += " '" + reader.GetString() + "'";
            break;
        }
        case 45:
        {
            flaSound head;
            head.ReadSoundStreamFromFile(true, reader);
            fact = "streamhead format " + std::to_string(head.GetCompressFormat()) + " rate " +
                   std::to_string(flaSound::RateCode(head.GetSampleRate())) + " size " +
                   std::to_string(head.GetSampleSize()) + " type " + std::to_string(head.GetChannels() - 1) +
                   " count " + std::to_string(head.GetSampleCount());
            break;
        }
        case 19:
            fact = "block " + std::to_string(reader.GetTagLength());
            break;
        case 14:
        {
            flaSound sound;
            sound.ReadSoundFromFile(reader);
            fact = "sound:" + std::to_string(sound.GetId()) + " format " +
                   std::to_string(sound.GetCompressFormat()) + " rate " +
                   std::to_string(flaSound::RateCode(sound.GetSampleRate())) + " size " +
                   std::to_string(sound.GetSampleSize()) + " type " +
                   std::to_string(sound.GetChannels() - 1) + " count " +
                   std::to_string(sound.GetSampleCount()) + " bytes " + std::to_string(sound.GetSize());
            break;
        }
        case 15:
        {
            flaSoundInfo info;
            info.Read(reader);
            fact = "start " + std::to_string(info.soundId) + " loops " +
                   std::to_string(info.hasLoops ? info.loopCount : 1) + " envelope " +
                   std::to_string(info.GetEnvelopePointCount());
            break;
        }
        case 11:
        {
            fact = "text:" + std::to_string(reader.GetWord());
            SRECT bounds;
            reader.GetRect(&bounds);
            MATRIX m;
            reader.GetMatrix(&m);
            int const glyphBits = reader.GetByte();
            int const advanceBits = reader.GetByte();
            int font = -1;
            int size = -1;
            for (unsigned char flags = reader.GetByte(); flags & 0x80; flags = reader.GetByte())
            {
                int x = 0;
                int y = 0;
                if (flags & 0x08)
                    font = reader.GetWord();
                if (flags & 0x04)
                    reader.GetColor(false);
                if (flags & 0x01)
                    x = reader.GetSWord();
                if (flags & 0x02)
                    y = reader.GetSWord();
                if (flags & 0x08)
                    size = reader.GetWord();
                int const count = reader.GetByte();
                int advance = 0;
                for (int i = 0; i < count; ++i)
                {
                    reader.GetBits(glyphBits);
                    advance += reader.GetSBits(advanceBits);
                }
                fact += " [font " + std::to_string(flags & 0x08 ? font : -1) + " size " +
                        std::to_string(flags & 0x08 ? size : -1) + " at " + std::to_string(x) + "," +
                        std::to_string(y) + " glyphs " + std::to_string(count) + " advance " +
                        std::to_string(advance) + "]";
            }
            break;
        }
        case 39:
        {
            int const id = reader.GetWord();
            int const frames = reader.GetWord();
            fact = "sprite:" + std::to_string(id) + " frames " + std::to_string(frames) + " {" +
                   Join(OurFacts(reader, tagEnd, false)) + "}";
            break;
        }
        default:
            fact = "unknown " + std::to_string(code);
            break;
        }
        reader.SetPosition(tagEnd);
        if (code == 0)
            break;
        facts.push_back(fact);
    }
    (void)top;
    return facts;
}

std::vector<std::string> OurFacts(std::vector<unsigned char> const& file)
{
    flaRead reader(static_cast<int>(file.size()), file.data());
    reader.translationScale = 1.0f / 12800.0f;
    unsigned char header[8];
    reader.GetHeader(header);
    SRECT frame;
    reader.GetRect(&frame);
    reader.GetWord();
    reader.GetWord();
    return OurFacts(reader, file.size(), true);
}
} // namespace SwfCheckTest

using namespace SwfCheckTest;

TEST(SwfCheck, CompleteMovieReadsTheSame)
{
    QTemporaryDir dir;
    std::unique_ptr<flaMovie> plainMovie = flash_test_movies::BuildCompleteMovie();
    std::unique_ptr<flaMovie> packedMovie = flash_test_movies::BuildCompleteMovie();
    bool compress = false;
    std::vector<unsigned char> const plain = flash_test_movies::Store(*plainMovie, compress);
    compress = true;
    std::vector<unsigned char> const packed = flash_test_movies::Store(*packedMovie, compress);
    ASSERT_TRUE(compress);
    QStringList files;
    for (auto const* bytes : {&plain, &packed})
    {
        QString const path = dir.filePath(QString("movie%1.swf").arg(files.size()));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<char const*>(bytes->data()), static_cast<qint64>(bytes->size()));
        files << path;
    }
    QString why;
    std::vector<QJsonObject> const answers = Parse(files, why);
    if (answers.empty() && !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_EQ(answers.size(), 2u);
    for (QJsonObject const& answer : answers)
        ASSERT_FALSE(answer.contains("error")) << answer["error"].toString().toStdString();
    EXPECT_EQ(Tags(answers[0]), Tags(answers[1]));

    QJsonObject const header = answers[0]["movie"].toObject()["header"].toObject();
    EXPECT_EQ(header["swfVersion"].toInt(), 6);
    EXPECT_EQ(header["frameCount"].toInt(), 6);
    EXPECT_EQ(header["frameSize"].toObject()["xMax"].toInt(), 640 * 20);
    EXPECT_EQ(header["frameSize"].toObject()["yMax"].toInt(), 480 * 20);

    std::vector<std::string> const ours = OurFacts(plain);
    std::vector<std::string> const theirs = TheirFacts(Tags(answers[0]));
    ASSERT_EQ(theirs.size(), ours.size());
    ASSERT_GT(ours.size(), 40u);
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(theirs[i], ours[i]) << i;
    // The private tag is the only one the other reader does not know.
    for (std::string const& fact : theirs)
        EXPECT_TRUE(fact.rfind("unknown", 0) != 0 || fact == "unknown 731") << fact;
    EXPECT_EQ(theirs.back(), "unknown 731");
}
