// The Illustrator reader on a page of 10 MB beside Ghostscript (libgs, on its null device) interpreting the
// same file in this binary; and the bitmap vectoriser filtering, thresholding and tracing a 1024 x 1024 scan
// beside potrace tracing the same threshold.

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BM_PixelMap.h"
#include "BM_System.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "GR_VectorDrawingObj.h"
#include "IM_BmpVectorize.h"
#include "IM_FileToken.h"
#include "IM_IllustratorAi.h"
#include "UT_ComplexCommand.h"

#include <benchmark/benchmark.h>
#include <ghostscript/gserrors.h>
#include <ghostscript/iapi.h>
#include <potracelib.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A page of shapes, with the prolog that lets an interpreter draw it.
QString const& LargePage()
{
    static QTemporaryDir folder;
    static QString const path = []
    {
        std::string text =
            "%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 8.0\n%%EndComments\n"
            "/_fp {0 0 0 1 setcmykcolor} def\n"
            "/k {[5 1 roll /setcmykcolor cvx] cvx /_fp exch def} bind def\n"
            "/m {moveto} bind def /l {lineto} bind def /L {lineto} bind def\n"
            "/c {curveto} bind def /f {closepath _fp fill} bind def /w {setlinewidth} bind def\n"
            "/Lb {10 {pop} repeat} bind def /Ln {pop} bind def /LB {} bind def\n"
            "%%EndSetup\n%AI5_BeginLayer\n1 1 1 1 0 0 0 79 128 255 Lb\n(Layer 1) Ln\n";
        int i = 0;
        while (text.size() < 10u * 1024u * 1024u)
        {
            int const x = 50 + (i * 37) % 500;
            int const y = 50 + (i * 53) % 700;
            text += "0 " + std::to_string((i % 10) / 10.0).substr(0, 3) + " 1 0 k\n" + std::to_string(x) +
                    " " + std::to_string(y) + " m " + std::to_string(x + 20) + " " + std::to_string(y) +
                    " l " + std::to_string(x + 30) + " " + std::to_string(y + 10) + " " +
                    std::to_string(x + 30) + " " + std::to_string(y + 20) + " " + std::to_string(x + 10) +
                    " " + std::to_string(y + 25) + " c f\n";
            ++i;
        }
        text += "LB\n%AI5_EndLayer--\n%%PageTrailer\nshowpage\n%%EOF\n";
        QString const file = folder.filePath("large.ai");
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(text.data(), static_cast<qint64>(text.size()));
        return file;
    }();
    return path;
}

struct Project
{
    Project()
    {
        static int argc = 1;
        static char name[] = "ImportSrvBench";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        BM_System::InstallDefault();
        CAnimationSetObj::s_pAS = &project;
        scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project.GetNextDopeSheetId();
        scene->Initialize(id, UT_String("Scene"), project.GetMainPaletteList());
        project.AddDopeSheet(scene, -1);
        project.GetMainPaletteList()->AddNewScene(id);
        project.SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        auto* level = static_cast<AS_VectorGraphicLevelObj*>(
            AS_VectorGraphicLevelObj::BuildLevel(UT_String("Art"), scene->GetNextLevelId()));
        scene->AddLevel(level, false);
        AS_GlobalCellIteratorObservable.Initialize(scene, scene->GetSPCompositionOrder());
        AS_COVisIdx const column =
            scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, level->GetLevelId());
        AS_GlobalCellIteratorObservable.SetSelection(AS_COVisIdx::eAllGroup, 0, column.m_index, 0,
                                                     column.m_index);
        AS_GlobalCellIteratorObservable.SetCurrentPos(0, column);
    }
    ~Project()
    {
        AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
        AS_GlobalCellIteratorObservable.SetEmptySelection();
        CAnimationSetObj::s_pAS = nullptr;
    }
    CAnimationSetObj project;
    CDopeSheetObj* scene = nullptr;
};

void BM_IllustratorReader(benchmark::State& state)
{
    Project p;
    QByteArray const path = LargePage().toLocal8Bit();
    for (auto _ : state)
    {
        FILE* stream = std::fopen(path.constData(), "r");
        if (!stream)
        {
            state.SkipWithError("no page");
            break;
        }
        IM_IllustratorAi importer(AS_GlobalCellIteratorObservable, {}, &p.project);
        long long start = 0;
        long long const origin = 0;
        {
            IM_FileToken reader(stream);
            reader.GetTokenPosition("%AI5_BeginLayer", &start, &origin);
        }
        std::fseek(stream, 0, SEEK_END);
        long long const size = std::ftell(stream);
        std::fseek(stream, static_cast<long>(start), SEEK_SET);
        int const result = importer.ParseBody(stream, size - start);
        std::fclose(stream);
        if (result != 0 || importer.GetPathRecords().empty())
            state.SkipWithError("the page was not read");
        benchmark::DoNotOptimize(importer.GetPathRecords().size());
    }
}

void BM_GhostscriptPage(benchmark::State& state)
{
    std::string const path = LargePage().toStdString();
    for (auto _ : state)
    {
        void* instance = nullptr;
        if (gsapi_new_instance(&instance, nullptr) < 0)
        {
            state.SkipWithError("no Ghostscript instance");
            break;
        }
        gsapi_set_arg_encoding(instance, GS_ARG_ENCODING_UTF8);
        std::vector<std::string> arguments{"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage",
                                           path};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        int const code = gsapi_init_with_args(instance, static_cast<int>(argv.size()), argv.data());
        int const exitCode = gsapi_exit(instance);
        gsapi_delete_instance(instance);
        if (code < 0 && code != gs_error_Quit)
            state.SkipWithError("Ghostscript failed");
        benchmark::DoNotOptimize(exitCode);
    }
}

// A scan: dark rings and dots on a light, noisy page.
std::unique_ptr<BM_PixelMap<BM_PixelGray8>> const& Scan()
{
    static std::unique_ptr<BM_PixelMap<BM_PixelGray8>> const scan = []
    {
        auto map = std::make_unique<BM_PixelMap<BM_PixelGray8>>(1024, 1024);
        BM_Bitmap::BufferRef ref;
        map->GetRef(ref);
        for (unsigned y = 0; y < 1024; ++y)
            for (unsigned x = 0; x < 1024; ++x)
            {
                double const dx = double(x % 128) - 64.0;
                double const dy = double(y % 128) - 64.0;
                double const r = std::sqrt(dx * dx + dy * dy);
                bool const ink = (r > 30.0 && r < 40.0) || r < 8.0;
                unsigned char const noise = static_cast<unsigned char>((x * 7 + y * 13) % 23);
                map->SetPixelAt(x, y,
                                BM_PixelGray8{static_cast<unsigned char>(ink ? 20 + noise : 230 - noise)});
            }
        return map;
    }();
    return scan;
}

void BM_BitmapVectoriser(benchmark::State& state)
{
    Project p;
    for (auto _ : state)
    {
        IM_BmpVectorize vectoriser(AS_GlobalCellIteratorObservable, &p.project,
                                   std::vector<BM_Bitmap*>{Scan().get()}, 127, IM_FilterContainer::Mean9,
                                   BM_BmpVectorizeBase::eBlackAndWhite);
        // Filtered with the mean of nine, thresholded, traced and fitted.
        if (!vectoriser.TraceBitmap(Scan().get()))
            state.SkipWithError("nothing traced");
    }
}

void BM_PotraceTrace(benchmark::State& state)
{
    int const bits = int(8 * sizeof(potrace_word));
    int const words = (1024 + bits - 1) / bits;
    for (auto _ : state)
    {
        // The same threshold of the same scan, then the trace.
        std::vector<potrace_word> map(std::size_t(words) * 1024u);
        {
            BM_Bitmap::BufferRef ref;
            Scan()->GetRef(ref);
            for (unsigned y = 0; y < 1024; ++y)
                for (unsigned x = 0; x < 1024; ++x)
                    if (Scan()->GetPixelAt(x, y)->value < 127)
                        map[std::size_t(y) * std::size_t(words) + x / unsigned(bits)] |=
                            potrace_word(1) << (bits - 1 - int(x % unsigned(bits)));
        }
        potrace_bitmap_t bitmap{1024, 1024, words, map.data()};
        potrace_param_t* const param = potrace_param_default();
        potrace_state_t* const traced = potrace_trace(param, &bitmap);
        if (!traced || traced->status != POTRACE_STATUS_OK)
            state.SkipWithError("potrace failed");
        potrace_state_free(traced);
        potrace_param_free(param);
    }
}

} // namespace

BENCHMARK(BM_IllustratorReader)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GhostscriptPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BitmapVectoriser)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PotraceTrace)->Unit(benchmark::kMillisecond)->Iterations(3);
