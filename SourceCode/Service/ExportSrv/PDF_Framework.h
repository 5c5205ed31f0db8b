#pragma once
// The binding of the PDF-writing library, which the program does not link: it is loaded at run time from the
// private library folder and each of its functions is looked up by name into the process-wide pointers below.
// Once complete the binding stays for the rest of the process; a failed one leaves nothing loaded and is
// tried again from the start next time. GUI thread only.

#include "panda.h"

class PDF_Framework
{
public:
    // True when the binding is (or already was) complete. libraryPath is the library's path without the
    // shared-library suffix (DllBuildFrameworkName), as UTF-8.
    static bool initFramework(char const* libraryPath);
    // True exactly when the library is loaded and bound.
    static bool frameworkIsValid();
    // Tests only: drops the binding and closes the library, so that another one can be bound.
    static void releaseFrameworkForTesting();

    static decltype(&::panda_setfillcolor) panda_setfillcolor;
    static decltype(&::panda_setlinecolor) panda_setlinecolor;
    static decltype(&::panda_setlinestart) panda_setlinestart;
    static decltype(&::panda_addlinesegment) panda_addlinesegment;
    static decltype(&::panda_addcubiccurvesegment) panda_addcubiccurvesegment;
    static decltype(&::panda_closeline) panda_closeline;
    static decltype(&::panda_rectangle) panda_rectangle;
    static decltype(&::panda_endline) panda_endline;
    static decltype(&::panda_strokeline) panda_strokeline;
    static decltype(&::panda_fillline) panda_fillline;
    static decltype(&::panda_setlinewidth) panda_setlinewidth;
    static decltype(&::panda_setlinecap) panda_setlinecap;
    static decltype(&::panda_setlinejoin) panda_setlinejoin;
    static decltype(&::panda_setlinedash) panda_setlinedash;
    static decltype(&::panda_definegradientfill) panda_definegradientfill;
    static decltype(&::panda_fillwithgradient) panda_fillwithgradient;
    static decltype(&::panda_newpage) panda_newpage;
    static decltype(&::panda_close) panda_close;
    static decltype(&::panda_open) panda_open;
    static decltype(&::panda_textbox) panda_textbox;
    static decltype(&::panda_textboxalign) panda_textboxalign;
    static decltype(&::panda_textboxrot) panda_textboxrot;
    static decltype(&::panda_textboxrotalign) panda_textboxrotalign;
    static decltype(&::panda_xmalloc) panda_xmalloc;
    static decltype(&::panda_xrealloc) panda_xrealloc;
    static decltype(&::panda_xfree) panda_xfree;
    static decltype(&::panda_createfont) panda_createfont;
    static decltype(&::panda_setfont) panda_setfont;
    static decltype(&::panda_setfontsize) panda_setfontsize;
    static decltype(&::panda_setfontmode) panda_setfontmode;
    static decltype(&::panda_setcharacterspacing) panda_setcharacterspacing;
    static decltype(&::panda_setwordspacing) panda_setwordspacing;
    static decltype(&::panda_sethorizontalscaling) panda_sethorizontalscaling;
    static decltype(&::panda_setleading) panda_setleading;
    static decltype(&::panda_imagebox) panda_imagebox;
    static decltype(&::panda_imageboxmemoryfile) panda_imageboxmemoryfile;
    static decltype(&::panda_imageboxrawmemoryfile) panda_imageboxrawmemoryfile;

private:
    static void* s_library;
};
