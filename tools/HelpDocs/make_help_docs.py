#!/usr/bin/env python3
"""Writes the help documents shipped in Resources/English.lproj/help/ as plain PDF files.

Run from the source root:  python3 tools/HelpDocs/make_help_docs.py
The output is committed; the build does not run this.
"""
import os
import textwrap

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "Resources", "English.lproj", "help")

USER_GUIDE = [
    ("title", "Zorvane Studio Help"),
    ("para", "Zorvane Studio is a 2D animation studio for one person. You draw frame by frame, expose your "
             "drawings in the exposure sheet and on the timeline, stage each scene with a camera, pegs and "
             "bones, add sound and lip-sync, and export movies, images and Flash files. This guide walks "
             "through each part of the program."),
    ("head", "1. Projects"),
    ("para", "A project is a folder holding one project file, its textures and the drawing files. Choose "
             "File > New to start a project, File > Open to open one, and File > Save to keep your work. "
             "Saving is safe: the project is written under temporary names and renamed only when every file "
             "is written, so a failed save leaves the previous version intact. File > Open Recent lists the "
             "projects you used last."),
    ("para", "Scene > Scene Properties sets the frame rate and the camera size of the project. The change "
             "can be undone like any other."),
    ("head", "2. The workspace"),
    ("para", "The main window holds the drawing view, the camera view, the top and side views, the exposure "
             "sheet, the timeline, the library, the function editor, the scene manager and the property "
             "panels (Properties, Text, Pen, Colour and Cells). Window > Workspaces switches between "
             "arrangements: Animation, Drawing and Staging are supplied, and you can make your own with New "
             "Workspace. Save keeps changes to the current workspace; when it is a supplied one, your version "
             "takes its place in the menu and Restore brings the original back. Rename and Delete apply to your "
             "own workspaces. Workspace names use letters, digits, blanks, underscores and hyphens."),
    ("para", "Window > Full Screen (Ctrl+Shift+F) gives the whole screen to the workspace; choosing it again "
             "returns to the arrangement you left. Side Panels Take Full Height lets the left and right panels "
             "run from top to bottom of the window."),
    ("head", "3. Drawing"),
    ("para", "Select a level in the exposure sheet and draw in the drawing view. The brush and pencil draw "
             "strokes with the current pen; the eraser removes them; the paint tool fills closed areas with "
             "the current colour. The Pen panel edits the pens of the project: minimum and maximum width, "
             "smoothing and the brush shape. The Text panel sets font, size, style and alignment of text."),
    ("para", "Z chooses the zoom tool and H the hand tool in both the drawing and the camera view; Shift+Z "
             "cycles through the zoom tools. The onion skin (View > Onion Skin) shows the drawings before and "
             "after the current one; the light table shows the drawings of the other levels."),
    ("head", "4. Timing"),
    ("para", "The exposure sheet shows one column per level and one row per frame. Type a drawing name in a "
             "cell to expose it; extend a cell to hold a drawing for several frames. The timeline shows the "
             "same levels as rows with their exposures and keyframes. The arrow keys move between frames and "
             "drawings; Home and End go to the first and last frame."),
    ("head", "5. Staging"),
    ("para", "The camera view shows the scene through its camera. Pegs move, turn and scale the levels "
             "attached to them; bones deform drawings; motion paths guide pegs through space. The function "
             "editor edits the curves of animated values and their velocity."),
    ("head", "6. Sound"),
    ("para", "Import sound files or record from a microphone into a sound level. The lip-sync command reads "
             "the sound and chooses one mouth shape per frame for a mouth level."),
    ("head", "7. The library"),
    ("para", "The library keeps templates: drawings, levels and whole scenes you can drag into any project. "
             "Drag a selection from the exposure sheet into the library to make a template."),
    ("head", "8. Export"),
    ("para", "File > Export writes movies, image sequences, single images, PDF documents and Flash files of "
             "the current scene. Choose the range of frames and the size in the export dialog."),
    ("head", "9. Getting help"),
    ("para", "Help > What's This? (Shift+F1) turns the pointer into a question mark: click any control to learn "
             "what it does. Help > Getting Started opens a short tour for new users. The product's web site "
             "has tutorials and news."),
]

GETTING_STARTED = [
    ("title", "Getting Started with Zorvane Studio"),
    ("para", "This short tour makes a bouncing ball in ten minutes."),
    ("head", "Step 1: a new project"),
    ("para", "Choose File > New. The new project has one scene with a drawing level and a camera."),
    ("head", "Step 2: the first drawing"),
    ("para", "Click the first cell of the drawing level in the exposure sheet. Choose the brush and draw a "
             "ball near the top of the drawing view."),
    ("head", "Step 3: more drawings"),
    ("para", "Press the down arrow to go to the next frame, type 2 in the cell and draw the ball a little "
             "lower. Repeat until the ball touches the ground, then draw it squashed."),
    ("head", "Step 4: the onion skin"),
    ("para", "Turn on the onion skin to see the drawings before and after the current one while you draw. "
             "Use it to keep the spacing of the ball even."),
    ("head", "Step 5: timing"),
    ("para", "Extend cells in the exposure sheet to hold drawings longer at the top of the bounce, where the "
             "ball moves slowly."),
    ("head", "Step 6: play and save"),
    ("para", "Press the play button to watch the animation, then choose File > Save. Export a movie with "
             "File > Export when you are happy with it."),
    ("para", "Help > Zorvane Studio Help describes every part of the program."),
]

PAGE_W, PAGE_H, MARGIN = 612, 792, 72


def escape(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def layout(blocks):
    """Lines of (font, size, text) split into pages."""
    pages, page, y = [], [], PAGE_H - MARGIN
    for kind, text in blocks:
        font, size, width, gap = {
            "title": ("F2", 22, 40, 18),
            "head": ("F2", 14, 70, 10),
            "para": ("F1", 11, 92, 8),
        }[kind]
        lines = textwrap.wrap(text, width)
        needed = len(lines) * (size + 3) + gap
        if y - needed < MARGIN and page:
            pages.append(page)
            page, y = [], PAGE_H - MARGIN
        for line in lines:
            y -= size + 3
            page.append((font, size, y, line))
        y -= gap
    if page:
        pages.append(page)
    return pages


def write_pdf(path, blocks, title):
    pages = layout(blocks)
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    pages_id = add(None)
    font1 = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    font2 = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>")
    page_ids = []
    for number, page in enumerate(pages, 1):
        ops = ["BT"]
        for font, size, y, line in page:
            ops.append("/%s %d Tf 1 0 0 1 %d %d Tm (%s) Tj" % (font, size, MARGIN, y, escape(line)))
        ops.append("/F1 9 Tf 1 0 0 1 %d %d Tm (%s) Tj" % (PAGE_W // 2 - 10, MARGIN // 2, "- %d -" % number))
        ops.append("ET")
        stream = "\n".join(ops).encode("latin-1")
        content = add(b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream")
        page_ids.append(add(("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d] /Contents %d 0 R "
                             "/Resources << /Font << /F1 %d 0 R /F2 %d 0 R >> >> >>"
                             % (pages_id, PAGE_W, PAGE_H, content, font1, font2)).encode("latin-1")))
    objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % pages_id
    objects[pages_id - 1] = ("<< /Type /Pages /Kids [%s] /Count %d >>"
                             % (" ".join("%d 0 R" % p for p in page_ids), len(page_ids))).encode("latin-1")
    info = add(("<< /Title (%s) /Producer (Zorvane Studio help tools) >>" % escape(title)).encode("latin-1"))

    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root %d 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, catalog, info, xref)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write_pdf(os.path.join(OUT, "Zorvane_Studio_Help_System.pdf"), USER_GUIDE, "Zorvane Studio Help")
    write_pdf(os.path.join(OUT, "Getting_Started.pdf"), GETTING_STARTED, "Getting Started with Zorvane Studio")
