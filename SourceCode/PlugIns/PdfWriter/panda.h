#pragma once
// The C interface of the PDF-writing library that the PDF export binds by name at run time. A document is
// opened on a file, gets pages and is written out by panda_close. Path coordinates are points with the origin
// at the page's top-left corner, y growing downwards; a path is started with panda_setlinestart, may hold
// several closed sub-paths, is filled (non-zero winding) or stroked, and then ended with panda_endline. Path
// coordinates are fractional: outlines keep what finer than a point the drawing holds.
//
// Only the drawing calls below do something; the text, font, image and memory calls are part of the
// interface the program binds but this library does not implement them: they do nothing and answer null.

#include <stddef.h>

#if defined(PANDA_BUILDING_LIBRARY)
#define PANDA_API __attribute__((visibility("default")))
#else
#define PANDA_API
#endif

#ifdef __cplusplus
extern "C"
{
#endif

    typedef struct panda_pdf panda_pdf;
    typedef struct panda_page panda_page;

    // One stop of a gradient: its position (0 to 1) and its colour, each channel 0 to 255.
    typedef struct panda_gradientstop
    {
        float position;
        int red;
        int green;
        int blue;
        int alpha;
    } panda_gradientstop;

    PANDA_API void panda_setfillcolor(panda_page* page, int red, int green, int blue, int alpha);
    PANDA_API void panda_setlinecolor(panda_page* page, int red, int green, int blue, int alpha);
    PANDA_API void panda_setlinestart(panda_page* page, double x, double y);
    PANDA_API void panda_addlinesegment(panda_page* page, double x, double y);
    // A cubic piece ending at (x, y) with the control points (x1, y1) then (x2, y2).
    PANDA_API void panda_addcubiccurvesegment(panda_page* page, double x, double y, double x1, double y1,
                                              double x2, double y2);
    PANDA_API void panda_closeline(panda_page* page);
    PANDA_API void panda_rectangle(panda_page* page, int top, int left, int bottom, int right);
    PANDA_API void panda_endline(panda_page* page);
    PANDA_API void panda_strokeline(panda_page* page);
    PANDA_API void panda_fillline(panda_page* page);
    PANDA_API void panda_setlinewidth(panda_page* page, double width);
    // Cap and join styles in PDF numbering: 0 butt or mitre, 1 round, 2 square or bevel.
    PANDA_API void panda_setlinecap(panda_page* page, int cap);
    PANDA_API void panda_setlinejoin(panda_page* page, int join);
    PANDA_API void panda_setlinedash(panda_page* page, int on, int off, int phase);
    // Defines a gradient of the document under the name: linear along x from 0 to 1, or radial (radial
    // non-zero) round the origin with radius 1, in its own space; panda_fillwithgradient places that space on
    // the page.
    PANDA_API void panda_definegradientfill(panda_pdf* document, panda_page* page, char const* name,
                                            int radial, panda_gradientstop const* stops, int count);
    // Fills the current path with the named gradient; matrix holds a, b, c, d, e, f mapping the gradient's
    // space to the page: (x, y) to (a x + c y + e, b x + d y + f).
    PANDA_API void panda_fillwithgradient(panda_page* page, char const* name, float const* matrix);
    // A new page: pageBox "[0 0 width height]" in points, frameBox "[left bottom right top]" (PDF page
    // coordinates, origin bottom-left) becomes the page's TrimBox. The last argument is unused (0).
    PANDA_API panda_page* panda_newpage(panda_pdf* document, char const* pageBox, char const* frameBox,
                                        int flags);
    // Writes the document and frees it and its pages.
    PANDA_API void panda_close(panda_pdf* document);
    // A new document writing to the file (the file system's bytes, UTF-8 here); mode "w". Null when the file
    // cannot be created.
    PANDA_API panda_pdf* panda_open(char const* fileName, char const* mode);

    PANDA_API void panda_textbox(panda_pdf* document, panda_page* page, int top, int left, int bottom,
                                 int right, char const* text);
    PANDA_API void panda_textboxalign(panda_pdf* document, panda_page* page, int top, int left, int bottom,
                                      int right, char const* text, int alignment);
    PANDA_API void panda_textboxrot(panda_pdf* document, panda_page* page, int top, int left, int bottom,
                                    int right, double angle, char const* text);
    PANDA_API void panda_textboxrotalign(panda_pdf* document, panda_page* page, int top, int left, int bottom,
                                         int right, double angle, int alignment, char const* text);
    PANDA_API void* panda_xmalloc(size_t size);
    PANDA_API void* panda_xrealloc(void* memory, size_t size);
    PANDA_API void panda_xfree(void* memory);
    PANDA_API char* panda_createfont(panda_pdf* document, char const* name, int type, char const* encoding);
    PANDA_API void panda_setfont(panda_pdf* document, char const* font);
    PANDA_API void panda_setfontsize(panda_pdf* document, int size);
    PANDA_API void panda_setfontmode(panda_pdf* document, int mode);
    PANDA_API void panda_setcharacterspacing(panda_pdf* document, double spacing);
    PANDA_API void panda_setwordspacing(panda_pdf* document, double spacing);
    PANDA_API void panda_sethorizontalscaling(panda_pdf* document, double scaling);
    PANDA_API void panda_setleading(panda_pdf* document, double leading);
    PANDA_API void panda_imagebox(panda_pdf* document, panda_page* page, int top, int left, int bottom,
                                  int right, char const* fileName, int type);
    PANDA_API void panda_imageboxmemoryfile(panda_pdf* document, panda_page* page, int top, int left,
                                            int bottom, int right, char const* name, int type,
                                            void const* data, size_t length);
    PANDA_API void panda_imageboxrawmemoryfile(panda_pdf* document, panda_page* page, int top, int left,
                                               int bottom, int right, char const* name, int type,
                                               void const* data, size_t length);

#ifdef __cplusplus
}
#endif
