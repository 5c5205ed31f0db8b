#pragma once
// What a plug-in reaches of the application: the framework it registers its importers with, and the two
// services every import uses. The order of the virtual operations is the plug-in contract; never reorder.
//
// A plug-in is a shared object exporting
//     extern "C" void SDKImporterInit(SDK_Framework* framework);
// which registers its importers; the framework lives until the process ends.

#include "SDK_Types.h"

class SDK_BitmapImporter;
class SDK_DrawingImporter;
class SDK_MovieImporter;

class SDK_MessageHandler
{
public:
    // What an importer could not render; each has its line in the import report.
    enum UnsupportedFeature : int
    {
        eText = 0,
        eEvenOddClipping = 1,
        eEvenOddFilling = 2,
        eLineJoin = 3,
        eLineCap = 4,
        eLineDash = 5,
        eShading = 6,
        eImageMask = 7,
        eOther = 8
    };
    // Passed through unread.
    enum MessageFlags : int
    {
        eNoFlags = 0
    };

    virtual ~SDK_MessageHandler() = 0;
    virtual void HandleMessage(MessageFlags flags, char16_t const* text) = 0;
    virtual void HandleUnsupportedFeatureWarning(UnsupportedFeature feature) = 0;
};
inline SDK_MessageHandler::~SDK_MessageHandler() = default;

class SDK_PaletteManager
{
public:
    virtual ~SDK_PaletteManager() = 0;
    virtual SDK_Palette* FindOrAddPalette(char const* name) = 0;
    virtual SDK_Palette* AddPalette(char const* name) = 0;
    virtual SDK_ColorID* FindOrAddColor(SDK_Palette* palette, SDK_RGBA_Base<unsigned char> const& color) = 0;
    virtual SDK_ColorID* AddColor(SDK_Palette* palette, SDK_RGBA_Base<unsigned char> const& color) = 0;
    virtual SDK_GradientID* FindOrAddGradient(SDK_Palette* palette, SDK_Gradient const& gradient) = 0;
    virtual SDK_GradientID* AddGradient(SDK_Palette* palette, SDK_Gradient const& gradient) = 0;
    virtual SDK_TextureID* AddTexture(SDK_Palette* palette, int width, int height,
                                      SDK_RGBA_Base<unsigned char> const* pixels, bool flag) = 0;
};
inline SDK_PaletteManager::~SDK_PaletteManager() = default;

class SDK_Framework
{
public:
    virtual ~SDK_Framework() = 0;
    virtual void RegisterDrawingImporter(SDK_DrawingImporter* importer) = 0;
    virtual void UnregisterDrawingImporter(SDK_DrawingImporter* importer) = 0;
    virtual void RegisterMovieImporter(SDK_MovieImporter* importer) = 0;
    virtual void UnregisterMovieImporter(SDK_MovieImporter* importer) = 0;
    virtual void RegisterBitmapImporter(SDK_BitmapImporter* importer) = 0;
    virtual void UnregisterBitmapImporter(SDK_BitmapImporter* importer) = 0;
    virtual SDK_MessageHandler* GetMessageHandler() = 0;
    virtual SDK_PaletteManager* GetPaletteManager() = 0;
};
inline SDK_Framework::~SDK_Framework() = default;

// The entry point's type.
extern "C" typedef void (*SDK_ImporterInitFunction)(SDK_Framework* framework);
