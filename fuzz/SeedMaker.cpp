// Writes the seed corpora of the fuzz harnesses with the program's own writers. Each set is a command:
//   ZvsFuzzSeeds <fuzz folder> [set ...]       (no set: every set)
// "stored": a drawing with layers and strokes, a page, a text layer, a palette file, bitmap cache files,
// images, a zipped project, the scene-planning levels and their drag payloads; "drag-drop", "templates",
// "export-settings" and "cell-clipboard": see seeds/Seeds.h. The text readers take the test fixtures instead
// (copied by hand).

#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "BM_Bitmap.h"
#include "BM_CacheableBitmapBuffer.h"
#include "BM_Pixel.h"
#include "BM_PixelMap.h"
#include "BM_Quadtree.h"
#include "BM_SystemQt.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteFileWriter.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_File.h"
#include "DB_FileIO.h"
#include "DB_MemFile.h"
#include "FuzzSupport.h"
#include "GR_BezierPath2d.h"
#include "GR_Layer.h"
#include "GR_LayerFriend.h"
#include "GR_LayerNode.h"
#include "GR_PageObj.h"
#include "GR_StrokeData.h"
#include "GR_TextLayer.h"
#include "GR_VectorDrawingObj.h"
#include "PL_FileSpec.h"
#include "Seeds.h"
#include "UT_NodePosition.h"

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <zip.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

std::string g_root;
// Whether a seed could not be made or written.
bool g_failed = false;

std::vector<unsigned char> ReadAll(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Put(std::string const& harness, std::string const& name, std::vector<unsigned char> const& bytes,
         std::vector<unsigned char> const& prefix = {})
{
    std::string const folder = g_root + "/" + harness + "/corpus";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string const path = folder + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<char const*>(prefix.data()), static_cast<std::streamsize>(prefix.size()));
    out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "ZvsFuzzSeeds: could not write %s\n", path.c_str());
        g_failed = true;
        return;
    }
    std::printf("%s (%zu bytes)\n", path.c_str(), prefix.size() + bytes.size());
}

std::string Scratch(char const* name)
{
    return fuzz_support::PrivateFolder() + "/" + name;
}

PL_FileSpec Spec(std::string const& path)
{
    return PL_FileSpec(UT_String(path.c_str()));
}

UT_NodePosition Position(std::initializer_list<unsigned int> indices)
{
    UT_NodePosition position;
    for (unsigned int i : indices)
        position.Append(i);
    return position;
}

GR_LayerNode* LayerWith(GR_VectorDrawingObj& drawing, std::initializer_list<GR_Point2d> points)
{
    GR_Layer* layer = GR_LayerFriend::CreateLayer(&drawing, GR_Layer::eGenericLayer);
    if (points.size() > 0)
    {
        GR_BezierPath2d path;
        for (GR_Point2d const& p : points)
            path.Append(p, true);
        GR_StrokeData data;
        data.SetPath(path);
        GR_LayerFriend::InsertInLayer(layer, data);
    }
    return new GR_LayerNode(layer);
}

void Drawings()
{
    CM_PaletteList palettes;
    GR_VectorDrawingObj empty;
    GR_VectorDrawingObj drawing;
    drawing.InsertNodeAt(Position({0, 0}), *LayerWith(drawing, {{0, 0}, {100, 0}, {100, 100}, {0, 0}}));
    drawing.InsertNodeAt(Position({0, 1}), *new UT_Node());
    drawing.InsertNodeAt(Position({0, 1, 0}), *LayerWith(drawing, {{10, 10}, {50, 80}}));
    drawing.InsertNodeAt(Position({0, 2}), *LayerWith(drawing, {}));
    GR_PageObj page;

    struct Item
    {
        char const* name;
        CPersistentObjBase* object;
        DB_FileIO::FileType type;
    } const items[] = {{"empty-drawing", &empty, DB_FileIO::eDrawingFile},
                       {"drawing", &drawing, DB_FileIO::eDrawingFile},
                       {"page", &page, DB_FileIO::ePageFile}};
    for (Item const& item : items)
    {
        std::string const path = Scratch(item.name);
        DB_FileIO::StoreTaggedFile(Spec(path), item.object, item.type, AS_DopeSheetId(1), &palettes, 68);
        std::vector<unsigned char> const bytes = ReadAll(path);
        Put(item.type == DB_FileIO::ePageFile ? "PageFile" : "VectorDrawing", item.name, bytes);
        // The stored-file harness takes the kind of file first: 1 drawing, 3 template library, 4 page.
        Put("StoredFile", item.name, bytes, {static_cast<unsigned char>(item.type)});
    }
    // The same drawing as a template library file: read as whatever class its id names.
    std::string const path = Scratch("library");
    DB_FileIO::StoreDynamicFile(Spec(path), &drawing, DB_FileIO::eTemplateLibraryFile);
    Put("StoredFile", "library-drawing", ReadAll(path), {DB_FileIO::eTemplateLibraryFile});
}

void TextLayers()
{
    char const* const texts[] = {"", "Hello", "Two\rlines of text"};
    int n = 0;
    for (char const* text : texts)
    {
        GR_TextLayer layer;
        layer.SetText(UT_String(text));
        DB_MemFile memory;
        {
            CPersistentStore store(&memory, false);
            layer.Store(store);
        }
        Put("TextLayer", "text-" + std::to_string(n++),
            std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength()));
    }
}

void PaletteFiles()
{
    CM_Palette first;
    first.SetId(CM_ColorId_t(0x0102));
    first.SetName(UT_String("Day"));
    first.AddStyle(0, CM_StyleId(7), UT_String("Sunny"), CM_StyleId(0));
    first.AddColor(
        new CM_Color(first.GetCurrentStyleId(), UT_String("Skin"), CM_Color::eSolidColor, 0, false));
    CM_Palette second;
    second.SetId(CM_ColorId_t(0x0304));
    second.SetName(UT_String("Night"));
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        CM_PaletteFileWriter::Write(store, {&first, &second});
    }
    Put("PaletteFile", "two-palettes",
        std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength()));
}

template <class Pixel>
void CacheFile(char const* name, unsigned int kind, unsigned int w, unsigned int h, bool image)
{
    BM_PixelMap<Pixel> map(w, h, BM_Bitmap::OwnerPersData(1));
    {
        BM_Bitmap::PixelLock const lock(map);
        unsigned char* bytes = map.GetPixelBuffer().p()->GetData();
        for (unsigned int i = 0; i < map.GetPixelBuffer().p()->GetByteCount(); ++i)
            bytes[i] = static_cast<unsigned char>(i * 37 + 11);
        if (image)
            map.GetPixelBuffer().p()->SetImageLayout(BM_CacheableBitmapBuffer::ImageLayout{
                map.GetPixelFormat(), map.GetWidth(), map.GetHeight(), map.GetStride()});
        UT_String path(Scratch(name).c_str());
        map.GetPixelBuffer().p()->WriteFile(path);
        std::vector<unsigned char> const written = ReadAll(path.utf8());
        Put("CacheableBitmapBuffer", name, written, {static_cast<unsigned char>(kind | (image ? 0x10 : 0))});
        if (image)
            Put("Tga", name, written);
    }
}

void Bitmaps()
{
    CacheFile<BM_PixelRgba32>("rgba32", 0, 5, 3, false);
    CacheFile<BM_PixelRgba32>("rgba32-image", 0, 5, 3, true);
    CacheFile<BM_PixelRgb24>("rgb24-image", 1, 3, 4, true);
    CacheFile<BM_PixelGray8>("gray8-image", 2, 7, 2, true);
    CacheFile<BM_PixelRgba64>("rgba64", 3, 2, 2, false);

    // The image codecs: the first byte picks the extension (as listed by the harness), the second the depth.
    QImage image(6, 4, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 40, y * 60, 128, 255 - x * 20));
    struct Format
    {
        char const* qt;
        unsigned char index;
    } const formats[] = {{"png", 0}, {"jpg", 1}, {"bmp", 2}, {"gif", 3}, {"tif", 5}, {"ppm", 6}};
    for (Format const& format : formats)
    {
        std::string const path = Scratch("image") + "." + format.qt;
        if (!image.save(QString::fromStdString(path), format.qt))
            continue;
        Put("ImageCodecs", std::string("image-") + format.qt, ReadAll(path), {format.index, 2});
    }
    // Our own TGA writer through the codec service.
    BM_SystemQt codecs;
    codecs.Initialize();
    BM_PixelMap<BM_PixelRgba32> map(4, 3, BM_Bitmap::OwnerPersData(0));
    std::string const tga = Scratch("image.tga");
    if (codecs.Save(Spec(tga), map, "tga", 0))
    {
        Put("ImageCodecs", "image-tga", ReadAll(tga), {4, 2});
        Put("Tga", "codec-tga", ReadAll(tga));
    }
}

// Grey bitmaps' stored tile lists: width, height, black and white levels, then the list as the bitmap
// library writes it.
void GreyTiles()
{
    struct Seed
    {
        char const* name;
        unsigned char header[4];
        std::vector<BM_Quadtree::Tile> tiles;
    } const seeds[] = {{"two-tiles", {40, 30, 0, 255}, {{0, 0, 16}, {16, 16, 16}}},
                       {"levels-and-edge-tile", {37, 21, 30, 200}, {{32, 16, 8}, {0, 0, 32}}},
                       {"no-tiles", {20, 20, 0, 255}, {}}};
    for (Seed const& seed : seeds)
    {
        BM_Quadtree::TileInfo info;
        for (BM_Quadtree::Tile const& tile : seed.tiles)
            info.AddTile(tile.x, tile.y, tile.size);
        Put("GreyBitmapTiles", seed.name, info.ToBuffer(),
            std::vector<unsigned char>(seed.header, seed.header + 4));
    }
}

void Archives()
{
    std::string const path = Scratch("project.kxp");
    std::remove(path.c_str());
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return;
    static char const project[] = "project file bytes";
    static char const drawing[] = "drawing bytes, drawing bytes, drawing bytes";
    zip_dir_add(zip, "drawings", ZIP_FL_ENC_UTF_8);
    zip_file_add(zip, "Film.kxp", zip_source_buffer(zip, project, sizeof project - 1, 0), ZIP_FL_ENC_UTF_8);
    zip_file_add(zip, "drawings/d1.zvd", zip_source_buffer(zip, drawing, sizeof drawing - 1, 0),
                 ZIP_FL_ENC_UTF_8);
    zip_close(zip);
    Put("ZippedProject", "project", ReadAll(path));
}

} // namespace

// The bytes a current-version project stream holds after `write`.
std::vector<unsigned char> Streamed(std::function<void(CPersistentStore&)> const& write)
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        store.SetFileVersion(CPersistentStore::kCurrentVersion);
        write(store);
    }
    return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
}

void ScenePlanningLevels()
{
    // The harness's first byte picks the version (index 10, the current one) and, with the high bit, a
    // payload; the second byte then picks the receiving kind (peg 0, bone 1, camera 2).
    unsigned char const current = 10;
    unsigned char const payload = current | 0x80;
    std::unique_ptr<AS_PegLevelObj> peg(AS_PegLevelObj::BuildPeg(UT_String("P"), DopeSheetLevelId(1), 8));
    peg->GetCommonPegLevel()->SetPegStaticRotation(20);
    peg->SetLoopFlag(true);
    std::unique_ptr<AS_BoneLevelObj> bone(AS_BoneLevelObj::BuildBone(UT_String("B"), DopeSheetLevelId(2), 6));
    std::unique_ptr<AS_CameraLevelObj> camera(
        AS_CameraLevelObj::BuildCamera(UT_String("C"), DopeSheetLevelId(3), 12, 0, 0));
    camera->SetConstantFOV(false);
    std::unique_ptr<AS_SkeletonLevelObj> skeleton(
        AS_SkeletonLevelObj::BuildSkeleton(UT_String("S"), DopeSheetLevelId(4), 3));
    auto const object = [](CPersistentObjBase const& level)
    { return Streamed([&](CPersistentStore& store) { store.StoreObject(&level); }); };
    Put("ScenePlanningLevels", "peg", object(*peg), {current, 0});
    Put("ScenePlanningLevels", "bone", object(*bone), {current, 0});
    Put("ScenePlanningLevels", "camera", object(*camera), {current, 0});
    Put("ScenePlanningLevels", "skeleton", object(*skeleton), {current, 0});
    Put("ScenePlanningLevels", "peg-payload",
        Streamed([&](CPersistentStore& store) { peg->CreateLevelProperties(store); }), {payload, 0});
    Put("ScenePlanningLevels", "bone-payload",
        Streamed([&](CPersistentStore& store) { bone->CreateLevelProperties(store); }), {payload, 1});
    Put("ScenePlanningLevels", "camera-payload",
        Streamed([&](CPersistentStore& store) { camera->CreateLevelProperties(store); }), {payload, 2});
}

void fuzz_seeds::Write(char const* harness, char const* name, QByteArray const& bytes)
{
    if (bytes.isEmpty())
    {
        std::fprintf(stderr, "ZvsFuzzSeeds: the writer gave no bytes for %s/%s\n", harness, name);
        g_failed = true;
        return;
    }
    Put(harness, name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

void fuzz_seeds::Fail(char const* what)
{
    std::fprintf(stderr, "ZvsFuzzSeeds: %s\n", what);
    g_failed = true;
}

namespace
{
void StoredObjects()
{
    Drawings();
    TextLayers();
    PaletteFiles();
    Bitmaps();
    GreyTiles();
    Archives();
    ScenePlanningLevels();
}

struct SeedSet
{
    char const* name;
    void (*write)();
};
SeedSet const kSets[] = {{"stored", StoredObjects},
                         {"drag-drop", fuzz_seeds::DragDrop},
                         {"templates", fuzz_seeds::Templates},
                         {"export-settings", fuzz_seeds::ExportSettings},
                         {"cell-clipboard", fuzz_seeds::CellClipboard}};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: ZvsFuzzSeeds <fuzz folder> [set ...]\nsets:");
        for (SeedSet const& set : kSets)
            std::fprintf(stderr, " %s", set.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<SeedSet const*> chosen;
    for (int i = 2; i < argc; ++i)
    {
        SeedSet const* found = nullptr;
        for (SeedSet const& set : kSets)
            if (std::strcmp(set.name, argv[i]) == 0)
                found = &set;
        if (found == nullptr)
        {
            std::fprintf(stderr, "ZvsFuzzSeeds: no seed set \"%s\"\n", argv[i]);
            return 2;
        }
        chosen.push_back(found);
    }
    if (chosen.empty())
        for (SeedSet const& set : kSets)
            chosen.push_back(&set);
    g_root = argv[1];
    fuzz_support::Init();
    for (SeedSet const* set : chosen)
        set->write();
    return g_failed ? 1 : 0;
}
