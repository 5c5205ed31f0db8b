#include "ColorCmdTestSupport.h"

#include "CM_CorrectedColor.h"
#include "CM_Palette.h"
#include "CM_Texture.h"

#include <sstream>

namespace color_cmd_test
{

CM_Rgba const kRed(255, 0, 0, 255);
CM_Rgba const kBlue(0, 0, 255, 255);
CM_Rgba const kGreen(0, 255, 0, 255);
AS_DopeSheetId const kSceneA(1);
AS_DopeSheetId const kSceneB(2);

namespace
{

std::string Id(UT_Id const& id)
{
    return std::to_string(id.AsInt64());
}

void DescribeColour(std::ostream& out, CM_Palette const& palette, CM_BaseColorObj const& colour)
{
    out << "  colour " << Id(colour.GetColorId()) << " '" << colour.GetName().utf8() << "' kind "
        << colour.GetKindOfColor() << " deformable " << colour.IsDeformable() << "\n";
    if (auto const* plain = dynamic_cast<CM_Color const*>(&colour))
    {
        out << "   type " << plain->GetColorType();
        for (auto const& [value, id] : plain->GetCorrections())
            out << " correction " << value << "->" << Id(id);
        out << "\n";
        for (int s = 0; s < palette.GetNumberOfStyles(); ++s)
        {
            CM_StyleId const style = palette.GetStyleFromNdx(s);
            out << "   style " << s << ":";
            for (auto it = plain->Begin(style); it != plain->End(style); ++it)
                out << " " << it->m_pos << "@" << int(it->m_rgba.r) << "," << int(it->m_rgba.g) << ","
                    << int(it->m_rgba.b) << "," << int(it->m_rgba.a) << "#" << it->m_id;
            out << "\n";
        }
    }
    else if (auto const* texture = dynamic_cast<CM_Texture const*>(&colour))
    {
        for (int s = 0; s < palette.GetNumberOfStyles(); ++s)
            out << "   style " << s << ": tile " << texture->IsTile(palette.GetStyleFromNdx(s)) << "\n";
    }
    else if (auto const* corrected = dynamic_cast<CM_CorrectedColor const*>(&colour))
    {
        out << "   of " << Id(corrected->GetOriginalColorId());
        for (int i = 0; i < 4; ++i)
            out << " " << corrected->GetCorrection(i);
        out << "\n";
    }
}

} // namespace

std::string Describe(CM_PaletteList const& list)
{
    std::ostringstream out;
    out << "current palette " << list.GetCurrentPalette() << "\n";
    for (int i = 0; i < list.GetNumberOfPalettes(); ++i)
    {
        CM_Palette const* palette = list.GetPalette(static_cast<unsigned>(i));
        out << "palette " << Id(palette->GetId()) << " '" << palette->GetName().utf8() << "' hidden "
            << palette->IsHidden() << " current style " << palette->GetCurrentType() << "\n";
        for (int s = 0; s < palette->GetNumberOfStyles(); ++s)
            out << " style " << Id(palette->GetStyleFromNdx(s)) << " '" << palette->GetStyleName(s).utf8()
                << "'\n";
        for (AS_DopeSheetId const& scene : list.GetScenes())
            out << " scene " << scene.GetId() << " shows "
                << palette->GetStyleNdx(list.GetPaletteStyleFor(scene, palette->GetId())) << "\n";
        for (auto it = palette->Begin(); it != palette->End(); ++it)
            DescribeColour(out, *palette, **it);
    }
    return out.str();
}

Project::Project()
{
    skin = list.CreateNewPalette(UT_String("Skin"), UT_String("Day"));
    day = skin->GetCurrentStyleId();
    face = AddSolid(*skin, "face", kRed, 100);
    night = skin->Clone(UT_String("Night"));
    for (auto it = face->Begin(night); it != face->End(night); ++it)
        it->m_rgba = kBlue;
    skin->SetCurrentType(0);

    auto* hair = new CM_Color(day, UT_String("hair"), CM_Color::eLinearGradient, 101, true);
    hair->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(10, 20, 30, 255)));
    hair->AddColorMarker(day, CM_GradientData(1.0, CM_Rgba(40, 50, 60, 128)));
    hair->DuplicateStyle(day, night);
    skin->AddColor(hair);

    auto* faded = new CM_CorrectedColor(1.0f, 1.0f, 1.0f, 0.5f, CM_StyleId(0), &list, face->GetColorId());
    faded->SetColorId(CM_ColorId_t(102));
    faded->SetName(UT_String("faded face"));
    face->AddCorrection(0.5f, faded->GetColorId());
    skin->AddColor(faded);

    auto* cloth = new CM_Texture(day, UT_String("cloth"), static_cast<BM_Bitmap*>(nullptr), true, 103);
    cloth->DuplicateStyle(day, night);
    skin->AddColor(cloth);

    plants = list.CreateNewPalette(UT_String("Plants"), UT_String("Only"));
    AddSolid(*plants, "leaf", kGreen, 200);

    list.AddNewScene(kSceneA);
    list.AddNewScene(kSceneB);
    list.SetPaletteStyleFor(kSceneB, skin->GetId(), night);
    list.AddObserver(&recorder);
}

Project::~Project()
{
    list.RemoveObserver(&recorder);
}

} // namespace color_cmd_test
