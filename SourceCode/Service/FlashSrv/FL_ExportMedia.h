#pragma once
// Media links of a Flash export: a media object (another animation) shown more than once becomes one sprite,
// its frames rendered once and the sprite placed wherever the media is shown.

#include <map>

class AS_MediaLinkLevelObj;
class AS_MediaObj;
class FL_FlashExport;
class FL_Info;
class FL_SizeReporter;
class flaFrame;
class flaMatrix;
class flaSprite;

class FL_ExportMedia
{
public:
    FL_ExportMedia(FL_FlashExport& owner, FL_SizeReporter& reporter);
    FL_ExportMedia(FL_ExportMedia const&) = delete;
    FL_ExportMedia& operator=(FL_ExportMedia const&) = delete;

    // Planning pass: a media object counts once when it first shows and once more each time it is entered
    // again (not merely continued from the frame before).
    void AddToSeenMediaLinkLevels(AS_MediaLinkLevelObj* level, unsigned int frame);
    bool CanBeExportedAsSprite(AS_MediaLinkLevelObj* level, unsigned int frame) const;
    int GetSeenCount(AS_MediaObj const* media) const;
    // Places the media's sprite, building it on first use; nothing for a media object without palettes.
    void ExportLevelAsSprite(flaFrame& frame, unsigned int f, FL_Info const& info, unsigned int depth,
                             AS_MediaLinkLevelObj& level, unsigned int costCode, flaMatrix const& matrix);

private:
    std::map<AS_MediaObj const*, flaSprite*> m_sprites;
    FL_FlashExport& m_export;
    FL_SizeReporter& m_reporter;
    std::map<AS_MediaObj const*, int> m_seen;
};
