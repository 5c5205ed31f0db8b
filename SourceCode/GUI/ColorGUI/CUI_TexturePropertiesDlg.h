#pragma once
// Renames a texture of the palette, replaces its image by another file, and switches its tiling and
// deformable options; it shows the image's pixel size and a 64 x 64 preview. It changes nothing in the model:
// the palette panel applies the values when the dialog is accepted.

#include "PL_FileSpec.h"
#include "UI_DialogController.h"
#include "UT_String.h"

class PL_Bitmap;

class CUI_TexturePropertiesDlg : public UI_DialogController
{
    Q_OBJECT

public:
    // first goes to the field named "height" and second to the one named "width": the palette panel passes
    // the bitmap's width, then its height.
    CUI_TexturePropertiesDlg(QWidget* parent, UT_String const& name, int first, int second, bool tile,
                             bool deformable, PL_Bitmap const& preview);

    UT_String const& GetColorName() const { return m_name; }
    // Empty unless Browse chose a file that loads as an image.
    PL_FileSpec const& GetFile() const { return m_file; }
    bool IsTile() const { return m_tile; }
    bool IsDeformable() const { return m_deformable; }

    // Takes the image file: false, changing nothing, when it does not load as an image.
    bool TakeImage(PL_FileSpec const& file);

public slots:
    void Accept() override;
    void OnDirBrowse();

private:
    UT_String m_name;
    PL_FileSpec m_file;
    bool m_tile;
    bool m_deformable;
};
