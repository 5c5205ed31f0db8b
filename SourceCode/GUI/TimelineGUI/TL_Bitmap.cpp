#include "TL_Bitmap.h"

#include "RM_CoreResource.h"
#include "RM_RenderResource.h"

#include <QApplication>
#include <QBitmap>
#include <QCoreApplication>
#include <QPalette>

#include <map>

namespace
{

struct Row
{
    int id;
    char const* image;
    int fade;
    char const* mask;
};

Row const kRows[] = {
    {0, "icons/element/image_element.png", 0, nullptr},
    {2, "icons/element/anim_image_element.png", 0, nullptr},
    {3, "icons/element/peg_element.png", 0, nullptr},
    {4, "icons/element/skeleton_element.png", 0, nullptr},
    {5, "icons/element/bone_element.png", 0, nullptr},
    {6, "icons/element/bone_group_element.png", 0, nullptr},
    {7, "icons/element/skin_group_element.png", 0, nullptr},
    {8, "icons/element/effect_group_element.png", 0, nullptr},
    {10, "icons/element/camera_element.png", 0, nullptr},
    {12, "icons/TimelineLib/eye.png", 0, nullptr},
    {14, "icons/magnifier.png", 0, nullptr},
    {16, "icons/TimelineLib/separate_view.png", 1, nullptr},
    {18, "icons/TimelineLib/eye_right.png", 0, nullptr},
    {20, "icons/element/sound_element.png", 0, nullptr},
    {22, "icons/cell_annot.png", 0, nullptr},
    {26, "icons/element/anim_vector_element.png", 0, nullptr},
    {27, "icons/element/vector_note_element.png", 0, nullptr},
    {28, "icons/element/media_element.png", 0, nullptr},
    {30, "timeline/radio_down.bmp", 0, "timeline/radio_down_mask.bmp"},
    {32, "timeline/radio_up.bmp", 0, "timeline/radio_up_mask.bmp"},
    {34, "icons/add.png", 1, nullptr},
    {36, "icons/delete.png", 1, nullptr},
    {38, "icons/TimelineLib/add_peg.png", 1, nullptr},
    {40, "timeline/radio_semi_down.bmp", 0, "timeline/radio_semi_down_mask.bmp"},
    {42, "icons/context.png", 1, nullptr},
    {44, "icons/TimelineLib/solo_off.png", 1, nullptr},
    {46, "icons/TimelineLib/solo_on.png", 1, nullptr},
    {48, "icons/scene.png", 1, nullptr},
    {50, "icons/TimelineLib/solo_off.png", 2, nullptr},
    {51, "icons/delete.png", 2, nullptr},
    {53, "icons/element/effect_element.png", 0, nullptr},
    {56, "timeline/addfx.bmp", 0, "timeline/addfx_mask.bmp"},
    {58, "icons/TimelineLib/add_peg_reparent.png", 1, nullptr},
    {60, "icons/TimelineLib/add_drawing.png", 1, nullptr},
};

Row const* Find(int id)
{
    for (Row const& row : kRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// Loaded once per id and kept for the run, shared by every window. Pixmaps must not outlive the application
// object: the cache empties itself when the application goes.
std::map<int, QPixmap*>& Cache()
{
    static std::map<int, QPixmap*> cache;
    static bool const cleared = []
    {
        qAddPostRoutine(
            []
            {
                for (auto& entry : Cache())
                    delete entry.second;
                Cache().clear();
            });
        return true;
    }();
    (void)cleared;
    return cache;
}

QPixmap const& Cached(int id)
{
    static QPixmap const kNull;
    auto const it = Cache().find(id);
    return it != Cache().end() ? *it->second : kNull;
}

} // namespace

TL_BitmapImplementation::~TL_BitmapImplementation() = default;

TL_Bitmap::~TL_Bitmap() = default;

int TL_Bitmap::GetWidth() const
{
    return GetImplementation() != nullptr ? GetImplementation()->GetWidth() : 0;
}

int TL_Bitmap::GetHeight() const
{
    return GetImplementation() != nullptr ? GetImplementation()->GetHeight() : 0;
}

char const* TL_BitmapQT::GetImageName(Predefined id)
{
    Row const* row = Find(id);
    return row != nullptr ? row->image : nullptr;
}

TL_BitmapQT::TL_BitmapQT(Predefined id) : m_id(id)
{
    if (Cache().count(id) != 0)
        return;
    auto* pixmap = new QPixmap();
    if (Row const* row = Find(id))
    {
        QImage image;
        if (row->fade != 0)
        {
            QColor const button = QApplication::palette().color(QPalette::Button);
            image = RM_RenderResource::RM_LoadFadeWhiteImage(UT_String(row->image),
                                                             static_cast<unsigned int>(row->fade),
                                                             static_cast<unsigned int>(button.rgb()));
        }
        else
        {
            image = RM_RenderResource::RM_LoadImage(UT_String(row->image));
        }
        *pixmap = QPixmap::fromImage(image);
        if (row->mask != nullptr && !pixmap->isNull())
        {
            QBitmap const mask = LoadMask(UT_String(row->mask));
            if (!mask.isNull() && mask.size() == pixmap->size())
                pixmap->setMask(mask);
        }
    }
    Cache()[id] = pixmap;
}

int TL_BitmapQT::GetWidth() const
{
    return Cached(m_id).width();
}

int TL_BitmapQT::GetHeight() const
{
    return Cached(m_id).height();
}

QPixmap TL_BitmapQT::GetPixmap() const
{
    return Cached(m_id);
}

QBitmap TL_BitmapQT::LoadMask(UT_String const& name)
{
    QImage const image(RM_CoreResource::RM_GetResourcePath(name).ToQString());
    if (image.isNull())
        return QBitmap();
    return QBitmap::fromImage(image.convertToFormat(QImage::Format_Mono));
}
