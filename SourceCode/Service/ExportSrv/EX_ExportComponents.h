#pragma once
// The movie export components the exporters find, as the movie toolbox's component manager lists them: a
// fixed catalogue of our own, in this order: 'MooV' QuickTime movie, 'dvc!' DV stream, 'grex' numbered PNG
// images, 'VfW ' AVI and 'M4V ' MPEG-4 movie. Each is of type 'spit', exports from procedures (0x8000), has
// a settings window of ours (0x20), answers its 'src#' resource with the media it takes ('vide', and 'soun'
// but for 'grex') and opens the multimedia services' export component on FFmpeg for its file type.
//
// The settings window is a dialog of our own (EX_MovieSettingsDialog) over one sample frame of the scene,
// the preview movie the exporter builds.

#include "MMX_MovieExport.h"
#include "QT_Handle.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

// What a component search asks for and what a component says of itself.
struct ComponentDescription
{
    OSType componentType = 0;
    OSType componentSubType = 0;
    OSType componentManufacturer = 0;
    std::uint32_t componentFlags = 0;
    std::uint32_t componentFlagsMask = 0;
};

// One entry of the catalogue; null is "no component".
struct EX_ExportComponentEntry;
using Component = EX_ExportComponentEntry const*;

constexpr OSType kMovieExportType = MMX_FourCC("spit");
// Component flags: exports from procedures; has a settings window.
constexpr std::uint32_t canMovieExportFromProcedures = 0x8000;
constexpr std::uint32_t movieExportHasUserInterface = 0x20;
// The answer for a component without the resource asked for.
constexpr int resNotFound = -192;
constexpr int userCanceledErr = -128;

// The component after previous (null: the first) that matches: type and, when non-zero, subtype and
// manufacturer equal, and the flags equal under the mask.
Component FindNextComponent(Component previous, ComponentDescription const& looking);
// 'src#' number 1: a big-endian count at offset 0, then from offset 8 12-byte entries whose first four bytes
// are a media type. resNotFound for any other resource.
int GetComponentPublicResource(Component component, OSType resourceType, short resourceId,
                               auto_handle& resource);
// Its description and its name as a length-prefixed 8-bit string in the system encoding.
int GetComponentInfo(Component component, ComponentDescription& description, std::string& name);
// Opens the export component of the entry; -50 when it cannot be had.
int OpenAComponent(Component component, ComponentInstance& instance);

// The preview movie the settings window runs on: one frame of the scene and, when the scene has sound,
// one second of its sound ('twos', 16 bits, 2 channels, 44100 Hz; the bytes are the movie's data handle).
struct EX_PreviewMovie
{
    QImage frame;
    bool hasSound = false;
    MMX_SoundDescription soundDescription;
    std::int32_t videoTimeScale = 600;
    std::int32_t soundTimeScale = 44100;
};
using Movie = EX_PreviewMovie;

// Runs the settings window of the component over the preview movie; the accepted settings go to the
// component. 0 accepted, userCanceledErr cancelled, -50 without a component.
int MovieExportDoUserDialog(ComponentInstance component, Movie const& movie, auto_handle const& data,
                            bool& canceled);
