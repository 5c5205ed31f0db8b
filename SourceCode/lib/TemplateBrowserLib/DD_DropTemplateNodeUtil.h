#pragma once
// Dropping a node of the template library into a scene: a template's levels are built (or picked) in the
// scene and their exposure sequences written from a frame on, undoably through the levels' own drops.

#include "AS_COVisIdx.h"

class AS_DopeSheetLevelObj;
class AS_SPCompositionOrder;
class CAnimationSetObj;
class CDopeSheetObj;
class DD_DragFileDescriptor;
class DD_DropMode;
class DD_SharedCellsBankList;
class TB_Node;
class UT_ImportProviderAbstract;

// How a movie dropped from the library is imported: the opacity in percent (strictly between 0 and 100 it
// becomes the alpha of every image) and three flags the importer may read.
struct DD_MovieImportOptions
{
    double m_opacity = 100.0;
    bool m_flags[3] = {false, false, false};
};

class DD_DropTemplateNodeUtil
{
public:
    // A template file descriptor drops the template (new levels, at position). An image or sound file makes
    // a new level of its kind (a media-link level with the mode's link flag) holding the file's content at
    // frame, placed at position; the level joins the scene only when the content could be dropped into it.
    // A movie file is imported through the importer (DropMovieSequence, default options); without one it
    // gives false. True when cells were written.
    static bool DropTemplateToDopeSheet(TB_Node& node, CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                        CAnimationSetObj* project,
                                        DD_DragFileDescriptor const& fileDescriptor, DD_DropMode const& mode,
                                        AS_COVisIdx const& position, int frame, bool asChild,
                                        UT_ImportProviderAbstract* importer = nullptr);
    // The node must be a movie file node. A Flash movie ("swf", any case) is read from a copy of the node's
    // bytes; true when that succeeds and the scene then has a level. Any other movie is imported from the
    // node's source file as a movie clip named after the file, at the project's frame rate (the default rate
    // without a project) and with the options' opacity; true when it added a level to the scene. False for
    // another node, without an importer, and when the import fails.
    static bool DropMovieSequence(TB_Node& node, DD_MovieImportOptions const& options, CDopeSheetObj& scene,
                                  CAnimationSetObj* project, UT_ImportProviderAbstract* importer);
    // The node must be a template whose contents read: its appended bitmaps are extracted into the cache
    // first, its levels built (create: new ones; otherwise the visible levels from position on receive them)
    // and its sequences dropped at frame, overwriting.
    static bool DropTemplateSequence(TB_Node& node, CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                     CAnimationSetObj* project, bool create, AS_COVisIdx const& position,
                                     int frame, bool asChild, DD_SharedCellsBankList& banks,
                                     DD_DropMode const& mode);

    // A new level for a file node, named after it (made unique in the scene), with the scene's next level id
    // and added to the scene: a media-link level with link, otherwise the kind the descriptor calls for.
    // Null when the descriptor calls for no level.
    static AS_DopeSheetLevelObj* CreateNewLevel(TB_Node& node, CDopeSheetObj& scene,
                                                DD_DragFileDescriptor const& fileDescriptor, bool link);
    // Drops the node's file content into the level at frame, by the level's kind: a bitmap level takes an
    // image, a sound level a sound, a media-link level a template. count: the cells written. False (count 0)
    // for any other kind.
    static bool DropTemplateToLevel(TB_Node& node, DD_DragFileDescriptor const& fileDescriptor,
                                    AS_DopeSheetLevelObj* level, int frame, DD_DropMode const& mode,
                                    unsigned int& count, DD_SharedCellsBankList& banks);
    // An image node as one new drawing at frame. False with count untouched when the level already shows a
    // drawing with content there; false with count 0 when the node has no content or it is not an image.
    static bool DropBitmapSequence(TB_Node& node, AS_DopeSheetLevelObj* level, int frame,
                                   DD_DropMode const& mode, unsigned int& count,
                                   DD_SharedCellsBankList& banks);
    // A sound node's bytes as a sound element at frame (the sound level's own drop).
    static bool DropSoundSequence(TB_Node& node, AS_DopeSheetLevelObj* level, int frame,
                                  DD_DropMode const& mode, unsigned int& count);
    // A template node as a media sequence at frame.
    static bool DropMediaLinkSequence(TB_Node& node, AS_DopeSheetLevelObj* level, int frame,
                                      DD_DropMode const& mode, unsigned int& count);
    // Places a level just made (at the top of the order) at position: as a child of the level there with
    // asChild, otherwise beside it under the same parent.
    static void DropTemplateReorderLevel(AS_DopeSheetLevelObj const& level, AS_SPCompositionOrder& order,
                                         AS_COVisIdx const& position, bool asChild);
};
