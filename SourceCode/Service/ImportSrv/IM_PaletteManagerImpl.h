#pragma once
// The palettes, colours, gradients and textures importers ask for, in the current project's palette list.
// What exists is reused; what is added can be undone (a new palette with its colours as one step, each colour
// added to an older palette as its own); after each imported file the palettes made for it that stayed empty
// go again.

#include "SDK_Framework.h"

#include <map>
#include <set>
#include <utility>

class CM_BaseColorObj;
class CM_Palette;
class CM_PaletteList;

class IM_PaletteManagerImpl : public SDK_PaletteManager
{
public:
    enum UndoRedoType : int
    {
        ePalette = 0,
        eColor = 1
    };

    IM_PaletteManagerImpl() = default;
    ~IM_PaletteManagerImpl() override;

    SDK_Palette* FindOrAddPalette(char const* name) override;
    SDK_Palette* AddPalette(char const* name) override;
    SDK_ColorID* FindOrAddColor(SDK_Palette* palette, SDK_RGBA_Base<unsigned char> const& color) override;
    SDK_ColorID* AddColor(SDK_Palette* palette, SDK_RGBA_Base<unsigned char> const& color) override;
    SDK_GradientID* FindOrAddGradient(SDK_Palette* palette, SDK_Gradient const& gradient) override;
    SDK_GradientID* AddGradient(SDK_Palette* palette, SDK_Gradient const& gradient) override;
    SDK_TextureID* AddTexture(SDK_Palette* palette, int width, int height,
                              SDK_RGBA_Base<unsigned char> const* pixels, bool flag) override;

    // Records the undo of an addition with the current project's undo list; 0.
    int AddUndoRedo(UndoRedoType type, CM_Palette* palette, CM_BaseColorObj* color);
    // Ends one file: palettes made for it are announced, or removed when they stayed empty; caches forgotten.
    void ResetUndoRedo();

    static CM_Palette* PaletteOf(SDK_Palette* palette) { return reinterpret_cast<CM_Palette*>(palette); }
    static SDK_Palette* HandleOf(CM_Palette* palette) { return reinterpret_cast<SDK_Palette*>(palette); }

private:
    struct ColorKey
    {
        bool operator()(SDK_RGBA_Base<unsigned char> const& a, SDK_RGBA_Base<unsigned char> const& b) const
        {
            if (a.red != b.red)
                return a.red < b.red;
            if (a.green != b.green)
                return a.green < b.green;
            if (a.blue != b.blue)
                return a.blue < b.blue;
            return a.alpha < b.alpha;
        }
    };

    std::set<CM_Palette*> m_created;
    std::map<CM_Palette*, std::map<SDK_RGBA_Base<unsigned char>, CM_BaseColorObj*, ColorKey>> m_colors;
    std::map<CM_Palette*, std::map<SDK_Gradient, CM_BaseColorObj*>> m_gradients;
};
