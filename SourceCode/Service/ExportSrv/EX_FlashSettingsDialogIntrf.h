#pragma once
// The Flash options a settings window edits, so that the Flash exporter fills, runs and reads a dialog it
// knows only as a UT_Dialog.

#include "UT_Dialog.h"

class EX_FlashSettingsDialogIntrf : public UT_Dialog
{
public:
    virtual void SetJpegQuality(int quality) = 0;
    virtual void SetProtectMovie(bool protect) = 0;
    virtual void SetExportClip(bool clip) = 0;
    virtual void SetExportPalette(bool palette) = 0;
    virtual void SetKompress(bool compress) = 0;
    virtual void SetIncludePreloader(bool preloader) = 0;
    virtual int GetJpegQuality() const = 0;
    virtual bool GetProtectMovie() const = 0;
    virtual bool GetExportClip() const = 0;
    virtual bool GetExportPalette() const = 0;
    virtual bool GetKompress() const = 0;
    virtual bool GetIncludePreloader() const = 0;
};
