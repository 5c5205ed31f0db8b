#pragma once
// The camera frame: the one mapping from drawing units to the frame a camera sees to the pixels of a picture
// of it. Every picture the program makes through a camera (the camera view, playback, movies, image files,
// snapshots, prints, SWF movies, PDF pages, and the placements of an SWF movie read back) takes its frame
// from here; README.md next to this file tells the mapping in words.

class AS_DopeSheetLevelObj;

struct SP_CameraFrame
{
    // The picture the camera makes, in pixels.
    double pixelWidth = 640.0;
    double pixelHeight = 480.0;
    // The frame on the drawing plane (depth 0), in world units: its centre and half its width.
    double centreX = 0.0;
    double centreY = 0.0;
    double halfWidth = 2500.0;

    // Width over height of the picture and of the frame.
    double Aspect() const { return pixelWidth / pixelHeight; }
    double HalfHeight() const { return halfWidth / Aspect(); }

    // Pixels per world unit in a picture of `outputWidth` by `outputHeight` pixels into which the whole frame
    // is fitted, centred (the picture of the camera's own size is filled exactly).
    double PixelsPerUnit(double outputWidth, double outputHeight) const;
    // Where a point of the drawing plane lands in such a picture: x to the right, y downwards, from the
    // picture's top-left corner.
    void ToPixel(double x, double y, double outputWidth, double outputHeight, double& px, double& py) const;

    // The frame of `camera` (any level that may be one; a new camera's frame when it is none) at `frame`: its
    // picture size, and the width its field of view covers on the drawing plane from where it stands (a
    // camera hung under pegs: before their placement). A camera of the default size and place (12 fields
    // back, 30 degrees) sees 5000 units, 24 east-west fields, across.
    static SP_CameraFrame Of(AS_DopeSheetLevelObj const* camera, double frame);
    // The picture's width over its height for `camera`, any level that may be one; 4:3 when it is none or
    // has no usable size.
    static double AspectOf(AS_DopeSheetLevelObj const* camera);
};
