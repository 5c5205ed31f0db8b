#pragma once
// Imports layered bitmap files (Photoshop documents): each file's size and colour mode are checked, the
// Photoshop reader hands every layer over as a bitmap with its placement, and the bitmaps become cells: the
// first in the current cell, every other in a new bitmap level of its own, each level scaled and moved so
// that the layers keep their places in the document, hidden layers as hidden levels.

#include "AS_CellIterator.h"
#include "PL_FileSpec.h"
#include "SDK_Factories.h"
#include "UT_String.h"

#include <string>
#include <utility>
#include <vector>

class BM_ZVTBitmap;
class CAnimationSetObj;
class UT_ComplexCommand;
class UT_Progress;

class IM_BitmapFactoryImpl : public SDK_BitmapFactory
{
public:
    // A layer's placement: offsets in model units (from the document's centre), scales, and visibility.
    struct ScaleOffset
    {
        ScaleOffset(std::vector<double> const& values, bool visible);
        double offsetX = 0.0;
        double offsetY = 0.0;
        double scaleX = 1.0;
        double scaleY = 1.0;
        bool visible = true;
    };
    using Entry = std::pair<std::pair<BM_ZVTBitmap*, UT_String>, ScaleOffset>;

    // Model units of one document height, for the offsets: three quarters of the 5000-unit field.
    static constexpr double kFieldUnits = 3750.0;

    IM_BitmapFactoryImpl(bool keepLayers, UT_Progress* progress);
    ~IM_BitmapFactoryImpl() override;
    IM_BitmapFactoryImpl(IM_BitmapFactoryImpl const&) = delete;
    IM_BitmapFactoryImpl& operator=(IM_BitmapFactoryImpl const&) = delete;

    SDK_Framework* GetFramework() override;
    bool CancelImport() override;
    void AddBitmap(char16_t const* name, int width, int height, std::vector<double> scaleOffset, bool visible,
                   SDK_RGBA_Base<unsigned char> const* pixels) override;
    void AddBitmap(char16_t const* name, int width, int height, std::vector<double> scaleOffset, bool visible,
                   SDK_RGBA_Base<short> const* pixels) override;

    std::vector<Entry> const& GetBitmaps() const { return m_bitmaps; }

    // Imports the files at the position; the number of bitmaps placed from the last file that gave any.
    static int ImportFiles(AS_CellIterator const& position, std::vector<PL_FileSpec> const& files,
                           CAnimationSetObj* project, UT_ComplexCommand* group, UT_String& report,
                           bool before, bool keepLayers, std::vector<PL_FileSpec>& plainImagesOut,
                           UT_String& unsupportedModeList, UT_String& unsupportedSizeList, bool scaleToScene,
                           unsigned long sizeLimit, UT_Progress* progress, bool nameFirstLevel = false);
    // Places one file's bitmaps (which it takes) at the position; each entry's text names the level it gets.
    // With nameFirstLevel the level at the position was made for this file and takes the first entry's name.
    static bool InsertBitmaps(CAnimationSetObj* project, AS_CellIterator& position,
                              std::vector<Entry>& bitmaps, unsigned imageWidth, unsigned imageHeight,
                              UT_ComplexCommand* group, bool before, bool keepLayers, bool scaleToScene,
                              bool nameFirstLevel = false);
    // A level name from a layer name read from the file: its printable characters, or empty.
    static UT_String LayerLevelName(std::string const& layerName);

private:
    void Clear();

    UT_Progress* m_progress; // not owned; may be null
    bool m_keepLayers;
    std::vector<Entry> m_bitmaps;
};
