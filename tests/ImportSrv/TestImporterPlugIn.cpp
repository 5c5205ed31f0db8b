// The importer plug-in the tests build: compiled against the plug-in boundary's headers alone, as a real
// plug-in is, and loaded by the tests from a plug-in folder of their own. It registers one drawing importer,
// "PDF Files" for "pdf" and "ai", whose import draws a square page through the factory.

#include "SDK_Factories.h"
#include "SDK_Framework.h"
#include "SDK_Importers.h"

namespace
{

int g_initCount = 0;

class SquareImporter : public SDK_DrawingImporter
{
public:
    void SetCancel(bool cancel) override { m_cancelled = cancel; }

    int Import(SDK_FileSpec const&, SDK_DrawingFactory& factory) override
    {
        if (m_cancelled)
            return -1;
        factory.BeginDrawing();
        factory.beginOperations();
        SDK_LayerID* layer = factory.createLayerAbove(0);
        float const side = static_cast<float>(factory.GetModelWidth() / 4);
        SDK_Point points[] = {{0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}};
        int const anchors[] = {0, 1, 2, 3, 4};
        factory.SetCurrentStrokeStyle(SDK_DrawingFactory::eStyle2);
        factory.SetCurrentStrokeWidth(2.0f);
        SDK_StrokeID* stroke = factory.AddStroke(layer, 5, anchors, points);
        factory.endOperations();
        factory.EndDrawing(u"Square");
        return stroke ? 1 : -1;
    }
    char const* GetFileDescription() override { return "PDF Files"; }
    int GetNumFileExtensions() override { return 2; }
    char const* GetExtension(int index) override { return index == 0 ? "pdf" : "ai"; }

private:
    bool m_cancelled = false;
};

SquareImporter g_importer;

} // namespace

extern "C" __attribute__((visibility("default"))) void SDKImporterInit(SDK_Framework* framework)
{
    ++g_initCount;
    framework->RegisterDrawingImporter(&g_importer);
    // A second registration of the same importer changes nothing.
    framework->RegisterDrawingImporter(&g_importer);
}

extern "C" __attribute__((visibility("default"))) int TestImporterInitCount()
{
    return g_initCount;
}
