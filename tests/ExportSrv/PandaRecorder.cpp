// A stand-in PDF-writing library for the binding and call-order tests: every call the exporter makes is
// written as one line to the file named by PANDA_RECORDER_LOG. Built once complete and once without its last
// function (PANDA_RECORDER_WITHOUT_LAST), which the binding must refuse.
#define PANDA_BUILDING_LIBRARY 1
#include "panda.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace
{
struct Object
{
    int id;
};
Object g_document{1};
Object g_page{2};

void Log(char const* format, ...)
{
    char const* const path = std::getenv("PANDA_RECORDER_LOG");
    if (!path)
        return;
    FILE* const file = std::fopen(path, "a");
    if (!file)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    std::fputc('\n', file);
    std::fclose(file);
}
} // namespace

extern "C"
{
    void panda_setfillcolor(panda_page*, int r, int g, int b, int a)
    {
        Log("fillcolor %d %d %d %d", r, g, b, a);
    }
    void panda_setlinecolor(panda_page*, int r, int g, int b, int a)
    {
        Log("linecolor %d %d %d %d", r, g, b, a);
    }
    void panda_setlinestart(panda_page*, double x, double y)
    {
        Log("start %g %g", x, y);
    }
    void panda_addlinesegment(panda_page*, double x, double y)
    {
        Log("line %g %g", x, y);
    }
    void panda_addcubiccurvesegment(panda_page*, double x, double y, double x1, double y1, double x2,
                                    double y2)
    {
        Log("cubic %g %g %g %g %g %g", x, y, x1, y1, x2, y2);
    }
    void panda_closeline(panda_page*)
    {
        Log("close");
    }
    void panda_rectangle(panda_page*, int, int, int, int) {}
    void panda_endline(panda_page*)
    {
        Log("end");
    }
    void panda_strokeline(panda_page*)
    {
        Log("stroke");
    }
    void panda_fillline(panda_page*)
    {
        Log("fill");
    }
    void panda_setlinewidth(panda_page*, double width)
    {
        Log("width %g", width);
    }
    void panda_setlinecap(panda_page*, int cap)
    {
        Log("cap %d", cap);
    }
    void panda_setlinejoin(panda_page*, int join)
    {
        Log("join %d", join);
    }
    void panda_setlinedash(panda_page*, int, int, int) {}
    void panda_definegradientfill(panda_pdf*, panda_page*, char const* name, int radial,
                                  panda_gradientstop const* stops, int count)
    {
        Log("gradient %s %d %d first %g %d %d %d %d", name, radial, count, count ? stops[0].position : -1.0,
            count ? stops[0].red : -1, count ? stops[0].green : -1, count ? stops[0].blue : -1,
            count ? stops[0].alpha : -1);
    }
    void panda_fillwithgradient(panda_page*, char const* name, float const* m)
    {
        Log("gradientfill %s %g %g %g %g %g %g", name, m[0], m[1], m[2], m[3], m[4], m[5]);
    }
    panda_page* panda_newpage(panda_pdf*, char const* pageBox, char const* frameBox, int flags)
    {
        Log("newpage %s %s %d", pageBox, frameBox, flags);
        return reinterpret_cast<panda_page*>(&g_page);
    }
    void panda_close(panda_pdf*)
    {
        Log("closedocument");
    }
    panda_pdf* panda_open(char const* fileName, char const* mode)
    {
        Log("open %s %s", fileName, mode);
        return reinterpret_cast<panda_pdf*>(&g_document);
    }
    void panda_textbox(panda_pdf*, panda_page*, int, int, int, int, char const*) {}
    void panda_textboxalign(panda_pdf*, panda_page*, int, int, int, int, char const*, int) {}
    void panda_textboxrot(panda_pdf*, panda_page*, int, int, int, int, double, char const*) {}
    void panda_textboxrotalign(panda_pdf*, panda_page*, int, int, int, int, double, int, char const*) {}
    void* panda_xmalloc(size_t)
    {
        return nullptr;
    }
    void* panda_xrealloc(void*, size_t)
    {
        return nullptr;
    }
    void panda_xfree(void*) {}
    char* panda_createfont(panda_pdf*, char const*, int, char const*)
    {
        return nullptr;
    }
    void panda_setfont(panda_pdf*, char const*) {}
    void panda_setfontsize(panda_pdf*, int) {}
    void panda_setfontmode(panda_pdf*, int) {}
    void panda_setcharacterspacing(panda_pdf*, double) {}
    void panda_setwordspacing(panda_pdf*, double) {}
    void panda_sethorizontalscaling(panda_pdf*, double) {}
    void panda_setleading(panda_pdf*, double) {}
    void panda_imagebox(panda_pdf*, panda_page*, int, int, int, int, char const*, int) {}
    void panda_imageboxmemoryfile(panda_pdf*, panda_page*, int, int, int, int, char const*, int, void const*,
                                  size_t)
    {
    }
#ifndef PANDA_RECORDER_WITHOUT_LAST
    void panda_imageboxrawmemoryfile(panda_pdf*, panda_page*, int, int, int, int, char const*, int,
                                     void const*, size_t)
    {
    }
#endif
}
