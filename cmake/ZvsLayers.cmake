# The layer order of the project's libraries, bottom to top: one entry a layer, the folders of that layer's
# libraries separated by "|" (relative to the source root). A library may use what lies in lower layers only:
# no #include of a header, and no forward declaration of a class, from its own layer's other libraries or from
# any layer above. A new library joins this list in the commit that adds it; the LayerOrder test fails on a
# library folder that is missing here.
set(ZVS_LAYERS
  # The PDF-writing library that the PDF export binds at run time: cairo and qpdf only, none of ours.
  "SourceCode/PlugIns/PdfWriter"
  # Model 1: foundation and persistence.
  "SourceCode/lib/DatabaseLib"
  # Model 2.
  "SourceCode/lib/PrefsCore|SourceCode/lib/GraphicLib/Geometry|SourceCode/lib/BitmapLib"
  # Model 3.
  "SourceCode/lib/ColorManagerLib"
  # Model 4: the drawing model.
  "SourceCode/lib/GraphicLib/Drawing"
  # The software rasteriser's model: shaders, coverage sampling and textures.
  "SourceCode/lib/SoftRenderLib"
  # Model 5: functions the scene plans with.
  "SourceCode/lib/ScenePlanningObjectLib/Functions"
  # Model 6: sound, and the mouth shapes read from it.
  "SourceCode/lib/SoundLib"
  # The SWF file library: bytes of movies, not scenes.
  "Flash"
  "SourceCode/lib/LipSyncLib"
  # Model 7: the scene model.
  "SourceCode/lib/AnimationSetObjectLib"
  # Model 8: pegs, cameras, bones and skeletons as levels of the scene.
  "SourceCode/lib/ScenePlanningObjectLib/Levels"
  # The timeline's model helpers: selections, frame mappers, notifier and the keyed-function cursors.
  "SourceCode/lib/TimelineLib"
  # Model 9: drag-and-drop payloads and their drops into scenes.
  "SourceCode/lib/DragDropLib"
  # Model 10: the template library.
  "SourceCode/lib/TemplateBrowserLib"
  # Drawing 1: the canvas layer.
  "SourceCode/Rendering/CanvasRend"
  # Drawing 2: the OpenGL back end of the canvas layer.
  "SourceCode/Rendering/CanvasGLRend"
  # Drawing 3: the drawing renderers.
  "SourceCode/Rendering/GraphicRend"
  # Drawing 4: the software rasteriser's canvases, polygons, stroke outlines and render layers.
  "SourceCode/Rendering/SoftRenderRend"
  # Drawing 5: the staging gizmos.
  "SourceCode/Rendering/ScenePlanningRend"
  # Drawing 6: frame composition and scene drawing, over the drawing renderers and the gizmos.
  "SourceCode/Rendering/AnimationSetObjectRend"
  # What the commands use of the GUI without its widgets: the command context, action targets, window handles,
  # and the cursor and window-system interfaces the GUI installs at start-up.
  "SourceCode/Command/UtilitiesCmd"
  # Commands.
  "SourceCode/Command/ColorCmd|SourceCode/Command/TemplateBrowserCmd"
  # GUI: the command framework and the XML widget builder, then the loaders of actions, menus and tool bars
  # and the loader of Designer forms.
  "SourceCode/GUI/UtilitiesGUI|FancyGUI"
  "SourceCode/GUI/ResourceManagerGUI|SourceCode/GUI/FormsGUI"
  # GUI: the Qt drag-and-drop adapters.
  "SourceCode/GUI/DragDropGUI"
  "SourceCode/Command/ScenePlanningCmd"
  # The exposure-sheet and drop commands and the cell clipboard, which the drawing tools run.
  "SourceCode/Command/DopeSheetCmd"
  # GUI: the multimedia dialogs of the import side, which the drop handlers and the exposure sheet open.
  "SourceCode/GUI/MultimediaExUI"
  # The drawing tool framework: tool managers and the view interface the tools hold.
  "SourceCode/Command/DrawToolCmd"
  # The scene-planning tools: staging in the camera, top and side views, over the drawing tools' framework.
  "SourceCode/Command/ScenePlanningToolCmd"
  # GUI: the canvas views (drawing, camera, top and side), their input, grid and editor environments; the
  # tool property panels (pens, brush shapes, text).
  "SourceCode/GUI/CanvasViewGUI|SourceCode/GUI/PropertyPanelsGUI"
  # GUI: the colour panels, the sound editor, the template library browser and the scene property panels.
  "SourceCode/GUI/ColorGUI|SourceCode/GUI/SoundEditorGUI|SourceCode/GUI/TemplateBrowserGUI|SourceCode/GUI/ScenePanelsGUI"
  # GUI: the exposure sheet, which picks column colours and plays sound through the panels below.
  "SourceCode/GUI/DopeSheetGUI"
  # GUI: the timeline, its widget toolkit on Qt and the layer list bound to the scene.
  "SourceCode/GUI/TimelineGUI"
  # GUI: workspace layouts, windows and the layout manager.
  "SourceCode/GUI/WorkspaceGUI"
  # GUI: the web messages, which the start page and the quit dialog show.
  "SourceCode/GUI/WebMessage"
  # GUI: the dialogs the shell opens: preferences and the start page.
  "SourceCode/GUI/PreferencesUI|SourceCode/GUI/StartUpDialogsUI"
  # GUI: the application shell and the project document.
  "SourceCode/GUI/ShellGUI"
  # Services.
  "SourceCode/Service/MultimediaExSrv"
  # GUI: the movie playback window the shell opens after a movie export, over the movies of the media services.
  "SourceCode/GUI/MoviePlaybackUI"
  # Flash: scenes to SWF movies and SWF movies into scenes, over the media services.
  "SourceCode/Service/FlashSrv"
  # Export: the exporter interface, the exporters and the video-site uploaders, over movies and Flash; then
  # the export dialogs and the export driver, which the application hands to the shell.
  "SourceCode/Service/ExportSrv"
  "SourceCode/GUI/ExportDialogsUI"
  # The import dispatcher, the importer plug-in host and the importers, over the media services.
  "SourceCode/Service/ImportSrv"
  # Image acquisition: the host side of the driver plug-ins, then the capture window over it.
  "SourceCode/Service/ImageAcquisitionSrv"
  # The driver plug-ins, shared libraries that use only the plug-in boundary headers of the host.
  "SourceCode/PlugIns/AcqCamera|SourceCode/PlugIns/AcqScanner"
  "SourceCode/GUI/ImageAcquisitionUI"
  # The application.
  "SourceCode/app/ZVS")
# The folders whose library folders must all be listed above.
set(ZVS_LAYER_ROOTS SourceCode/lib SourceCode/Rendering SourceCode/Command SourceCode/GUI SourceCode/Service
                    SourceCode/app SourceCode/PlugIns FancyGUI Flash)

# The folders whose libraries never link QtWidgets, directly or through a library they link: the model and the
# commands, which run (and are tested) in programs without a widget application.
set(ZVS_NO_WIDGETS_ROOTS SourceCode/lib SourceCode/Command Flash)

# Upward names still allowed, as "file|name": none. A lower library that must reach an upper one declares an
# interface, or takes plain ids, instead; nothing joins this list.
set(ZVS_LAYER_DEBT)
