#pragma once
// What a plug-in implements: importers of drawing, bitmap and movie files. The order of the virtual
// operations is the plug-in contract; never reorder. Description and extension strings stay valid while the
// importer is registered.

#include "SDK_Types.h"

class SDK_BitmapFactory;
class SDK_DrawingFactory;

// Told when an import starts (false) and when the user cancels it (true).
class SDK_CancellableInterface
{
public:
    virtual void SetCancel(bool cancel) = 0;

protected:
    ~SDK_CancellableInterface() = default;
};

class SDK_DrawingImporter : public SDK_CancellableInterface
{
public:
    // Builds the file's drawings through the factory; 0 or more on success, negative on failure.
    virtual int Import(SDK_FileSpec const& file, SDK_DrawingFactory& factory) = 0;
    virtual char const* GetFileDescription() = 0;
    virtual int GetNumFileExtensions() = 0;
    // Without the dot.
    virtual char const* GetExtension(int index) = 0;
    // Never called by the application.
    virtual ~SDK_DrawingImporter() = default;
};

class SDK_BitmapImporter
{
public:
    // Hands the file's images to the factory; more than 0 on success.
    virtual int Import(SDK_FileSpec const& file, SDK_BitmapFactory& factory, bool keepLayers) = 0;
    virtual char const* GetFileDescription() = 0;
    virtual int GetNumFileExtensions() = 0;
    virtual char const* GetExtension(int index) = 0;
    virtual ~SDK_BitmapImporter() = 0;
};
inline SDK_BitmapImporter::~SDK_BitmapImporter() = default;

// Registered and unregistered; the application calls nothing of it.
class SDK_MovieImporter
{
public:
    virtual ~SDK_MovieImporter() = default;
};
