#define PANDA_BUILDING_LIBRARY 1
// qpdf 11: the handles are std::shared_ptr, without the old pointer class.
#define POINTERHOLDER_TRANSITION 4
#include "panda.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFXRefEntry.hh>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A document: one cairo PDF surface on the file and the context every page draws with. cairo writes pages in
// order, so a new page ends the one before; each page's frame box is kept for the TrimBox pass at the end.
struct panda_pdf
{
    std::string fileName;
    cairo_surface_t* surface = nullptr;
    cairo_t* context = nullptr;
    std::vector<std::unique_ptr<panda_page>> pages;
    std::vector<std::array<int, 4>> frameBoxes;
    std::vector<bool> hasFrameBox;
    std::map<std::string, cairo_pattern_t*> gradients;
};

struct panda_page
{
    panda_pdf* document = nullptr;
    double fill[4] = {0, 0, 0, 1};
    double line[4] = {0, 0, 0, 1};
    double lineWidth = 1.0;
    int cap = 0;
    int join = 0;
};

namespace
{

// The context of the page, or null once cairo has failed: a failed context refuses everything after.
cairo_t* ContextOf(panda_page* page)
{
    if (!page || !page->document || !page->document->context)
        return nullptr;
    cairo_t* const cr = page->document->context;
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS ? cr : nullptr;
}

void SetColour(double* target, int red, int green, int blue, int alpha)
{
    auto channel = [](int v) { return v < 0 ? 0.0 : v > 255 ? 1.0 : v / 255.0; };
    target[0] = channel(red);
    target[1] = channel(green);
    target[2] = channel(blue);
    target[3] = channel(alpha);
}

cairo_line_cap_t CapOf(int cap)
{
    return cap == 1 ? CAIRO_LINE_CAP_ROUND : cap == 2 ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t JoinOf(int join)
{
    return join == 1 ? CAIRO_LINE_JOIN_ROUND : join == 2 ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_MITER;
}

// "[a b c d]" as four numbers; false for anything else.
bool ParseBox(char const* text, std::array<int, 4>& box)
{
    if (!text)
        return false;
    double v[4];
    char end = 0;
    if (std::sscanf(text, " [ %lf %lf %lf %lf %c", &v[0], &v[1], &v[2], &v[3], &end) != 5 || end != ']')
        return false;
    for (int i = 0; i < 4; ++i)
    {
        if (!(v[i] > -1e7 && v[i] < 1e7))
            return false;
        box[std::size_t(i)] = int(v[i]);
    }
    return true;
}

// Where the last cross-reference section of the file begins (its "startxref" entry); -1 when none is found.
long long LastCrossReference(std::string const& fileName)
{
    FILE* const file = std::fopen(fileName.c_str(), "rb");
    if (!file)
        return -1;
    std::fseek(file, 0, SEEK_END);
    long const size = std::ftell(file);
    long const from = size > 1024 ? size - 1024 : 0;
    std::fseek(file, from, SEEK_SET);
    std::string tail(std::size_t(size - from), '\0');
    tail.resize(std::fread(tail.data(), 1, tail.size(), file));
    std::fclose(file);
    std::size_t const at = tail.rfind("startxref");
    if (at == std::string::npos)
        return -1;
    char* end = nullptr;
    long long const offset = std::strtoll(tail.c_str() + at + 9, &end, 10);
    return end && end != tail.c_str() + at + 9 && offset > 0 ? offset : -1;
}

// The page object of cairo's file with a TrimBox added, taken from the file's own text: cairo writes a page
// as one dictionary without a TrimBox, so the box goes in right after the dictionary's opening. Letting qpdf
// write the page again would read every pattern and shading of the page's resources once more. Anything
// else than that plain form is written by qpdf.
std::string PageWithTrimBox(QPDF& pdf, QPDFObjectHandle page, char const* bytes, std::size_t size,
                            std::string const& box)
{
    QPDFObjGen const id = page.getObjGen();
    std::map<QPDFObjGen, QPDFXRefEntry> const table = pdf.getXRefTable();
    auto const entry = table.find(id);
    if (entry != table.end() && entry->second.getType() == 1 && entry->second.getOffset() >= 0 &&
        std::size_t(entry->second.getOffset()) < size)
    {
        std::string_view const rest(bytes + entry->second.getOffset(),
                                    size - std::size_t(entry->second.getOffset()));
        std::string const head = std::to_string(id.getObj()) + " " + std::to_string(id.getGen()) + " obj";
        std::size_t const open = rest.find("<<");
        std::size_t const end = rest.find("endobj");
        if (rest.substr(0, head.size()) == head && open != std::string_view::npos &&
            end != std::string_view::npos && open < end &&
            rest.substr(head.size(), open - head.size()).find_first_not_of(" \r\n") == std::string_view::npos)
        {
            std::string_view const dictionary = rest.substr(open, end - open);
            if (dictionary.find("/TrimBox") == std::string_view::npos &&
                dictionary.find("stream") == std::string_view::npos)
            {
                std::size_t last = dictionary.find_last_not_of(" \r\n");
                return "<< /TrimBox " + box + std::string(dictionary.substr(2, last - 1));
            }
        }
    }
    page.replaceKey("/TrimBox", QPDFObjectHandle::parse(box));
    return page.unparseResolved();
}

// cairo has no call for page boxes, so the frame boxes are written into the finished file afterwards, as an
// incremental update: each page object again with its TrimBox, a cross-reference section for those objects
// and a trailer pointing back at cairo's. The file is read (not rewritten) through libqpdf; a failure leaves
// cairo's file as it was.
void WriteTrimBoxes(panda_pdf const& document)
{
    bool any = false;
    for (bool has : document.hasFrameBox)
        any = any || has;
    if (!any)
        return;
    std::string update;
    long long const previous = LastCrossReference(document.fileName);
    try
    {
        if (previous < 0)
            throw std::runtime_error("no cross-reference section");
        // One read of the whole file: qpdf's own file source reads the cross-reference table in small pieces.
        FILE* const input = std::fopen(document.fileName.c_str(), "rb");
        if (!input)
            throw std::runtime_error("cannot read the file");
        std::fseek(input, 0, SEEK_END);
        long const length = std::ftell(input);
        std::fseek(input, 0, SEEK_SET);
        auto* const bytes = new Buffer(std::size_t(length > 0 ? length : 0));
        std::size_t const got = std::fread(bytes->getBuffer(), 1, bytes->getSize(), input);
        std::fclose(input);
        if (got != bytes->getSize())
        {
            delete bytes;
            throw std::runtime_error("cannot read the file");
        }
        QPDF pdf;
        pdf.processInputSource(std::make_shared<BufferInputSource>(document.fileName, bytes, true));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        FILE* const probe = std::fopen(document.fileName.c_str(), "rb");
        if (!probe)
            throw std::runtime_error("cannot read the file");
        std::fseek(probe, 0, SEEK_END);
        long long offset = std::ftell(probe);
        std::fclose(probe);
        std::vector<std::pair<QPDFObjGen, long long>> written;
        update = "\n";
        offset += 1;
        for (std::size_t i = 0; i < pages.size() && i < document.frameBoxes.size(); ++i)
        {
            if (!document.hasFrameBox[i])
                continue;
            std::array<int, 4> const& b = document.frameBoxes[i];
            QPDFObjectHandle page = pages[i].getObjectHandle();
            std::string const box =
                QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(b[0], b[1], b[2], b[3])).unparse();
            QPDFObjGen const id = page.getObjGen();
            std::string const object =
                std::to_string(id.getObj()) + " " + std::to_string(id.getGen()) + " obj\n" +
                PageWithTrimBox(pdf, page, reinterpret_cast<char const*>(bytes->getBuffer()),
                                bytes->getSize(), box) +
                "\nendobj\n";
            written.emplace_back(id, offset);
            update += object;
            offset += static_cast<long long>(object.size());
        }
        std::string table = "xref\n";
        for (auto const& [id, at] : written)
        {
            char entry[64];
            std::snprintf(entry, sizeof entry, "%d 1\n%010lld %05d n\r\n", id.getObj(), at, id.getGen());
            table += entry;
        }
        QPDFObjectHandle trailer = pdf.getTrailer();
        std::string dictionary = "<<";
        for (std::string const& key : trailer.getKeys())
            if (key != "/Prev" && key != "/XRefStm")
                dictionary += " " + key + " " + trailer.getKey(key).unparse();
        dictionary += " /Prev " + std::to_string(previous) + " >>";
        update += table + "trailer\n" + dictionary + "\nstartxref\n" + std::to_string(offset) + "\n%%EOF\n";
    }
    catch (std::exception const& e)
    {
        std::fprintf(stderr, "PDF writer: cannot write the page boxes of %s: %s\n", document.fileName.c_str(),
                     e.what());
        return;
    }
    FILE* const file = std::fopen(document.fileName.c_str(), "ab");
    if (!file)
        return;
    std::fwrite(update.data(), 1, update.size(), file);
    std::fclose(file);
}

} // namespace

extern "C"
{

    void panda_setfillcolor(panda_page* page, int red, int green, int blue, int alpha)
    {
        if (page)
            SetColour(page->fill, red, green, blue, alpha);
    }

    void panda_setlinecolor(panda_page* page, int red, int green, int blue, int alpha)
    {
        if (page)
            SetColour(page->line, red, green, blue, alpha);
    }

    void panda_setlinestart(panda_page* page, double x, double y)
    {
        if (cairo_t* cr = ContextOf(page))
            cairo_move_to(cr, x, y);
    }

    void panda_addlinesegment(panda_page* page, double x, double y)
    {
        if (cairo_t* cr = ContextOf(page))
            cairo_line_to(cr, x, y);
    }

    void panda_addcubiccurvesegment(panda_page* page, double x, double y, double x1, double y1, double x2,
                                    double y2)
    {
        if (cairo_t* cr = ContextOf(page))
            cairo_curve_to(cr, x1, y1, x2, y2, x, y);
    }

    void panda_closeline(panda_page* page)
    {
        if (cairo_t* cr = ContextOf(page))
            cairo_close_path(cr);
    }

    void panda_rectangle(panda_page*, int, int, int, int) {}

    void panda_endline(panda_page* page)
    {
        if (cairo_t* cr = ContextOf(page))
            cairo_new_path(cr);
    }

    void panda_strokeline(panda_page* page)
    {
        cairo_t* const cr = ContextOf(page);
        if (!cr)
            return;
        cairo_set_source_rgba(cr, page->line[0], page->line[1], page->line[2], page->line[3]);
        cairo_set_line_width(cr, page->lineWidth);
        cairo_set_line_cap(cr, CapOf(page->cap));
        cairo_set_line_join(cr, JoinOf(page->join));
        cairo_stroke_preserve(cr);
    }

    void panda_fillline(panda_page* page)
    {
        cairo_t* const cr = ContextOf(page);
        if (!cr)
            return;
        cairo_set_source_rgba(cr, page->fill[0], page->fill[1], page->fill[2], page->fill[3]);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill_preserve(cr);
    }

    void panda_setlinewidth(panda_page* page, double width)
    {
        if (page && width >= 0.0 && width < 1e6)
            page->lineWidth = width;
    }

    void panda_setlinecap(panda_page* page, int cap)
    {
        if (page)
            page->cap = cap;
    }

    void panda_setlinejoin(panda_page* page, int join)
    {
        if (page)
            page->join = join;
    }

    void panda_setlinedash(panda_page*, int, int, int) {}

    void panda_definegradientfill(panda_pdf* document, panda_page*, char const* name, int radial,
                                  panda_gradientstop const* stops, int count)
    {
        if (!document || !name || (count > 0 && !stops))
            return;
        cairo_pattern_t* const pattern =
            radial ? cairo_pattern_create_radial(0, 0, 0, 0, 0, 1) : cairo_pattern_create_linear(0, 0, 1, 0);
        for (int i = 0; i < count; ++i)
        {
            double colour[4];
            SetColour(colour, stops[i].red, stops[i].green, stops[i].blue, stops[i].alpha);
            cairo_pattern_add_color_stop_rgba(pattern, stops[i].position, colour[0], colour[1], colour[2],
                                              colour[3]);
        }
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_pattern_t*& slot = document->gradients[name];
        if (slot)
            cairo_pattern_destroy(slot);
        slot = pattern;
    }

    void panda_fillwithgradient(panda_page* page, char const* name, float const* matrix)
    {
        cairo_t* const cr = ContextOf(page);
        if (!cr || !name || !matrix)
            return;
        auto const found = page->document->gradients.find(name);
        if (found == page->document->gradients.end())
            return;
        // cairo places a pattern by the inverse: page to gradient space. A gradient squeezed to nothing would
        // put the context in error for good, so it is not filled.
        cairo_matrix_t placement;
        cairo_matrix_init(&placement, matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]);
        if (cairo_matrix_invert(&placement) != CAIRO_STATUS_SUCCESS)
            return;
        cairo_pattern_set_matrix(found->second, &placement);
        cairo_set_source(cr, found->second);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill_preserve(cr);
    }

    panda_page* panda_newpage(panda_pdf* document, char const* pageBox, char const* frameBox, int)
    {
        if (!document || !document->context)
            return nullptr;
        std::array<int, 4> page{};
        if (!ParseBox(pageBox, page) || page[2] - page[0] <= 0 || page[3] - page[1] <= 0)
            return nullptr;
        if (!document->pages.empty())
            cairo_show_page(document->context);
        cairo_pdf_surface_set_size(document->surface, page[2] - page[0], page[3] - page[1]);
        std::array<int, 4> frame{};
        bool const hasFrame = ParseBox(frameBox, frame);
        document->frameBoxes.push_back(frame);
        document->hasFrameBox.push_back(hasFrame);
        document->pages.push_back(std::make_unique<panda_page>());
        document->pages.back()->document = document;
        return document->pages.back().get();
    }

    void panda_close(panda_pdf* document)
    {
        if (!document)
            return;
        for (auto& entry : document->gradients)
            cairo_pattern_destroy(entry.second);
        document->gradients.clear();
        bool const anyPage = !document->pages.empty();
        // The last page is ended like the others, so that it is written even when nothing was drawn on it.
        if (anyPage && document->context)
            cairo_show_page(document->context);
        cairo_destroy(document->context);
        cairo_surface_finish(document->surface);
        bool const ok = cairo_surface_status(document->surface) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(document->surface);
        if (ok && anyPage)
            WriteTrimBoxes(*document);
        delete document;
    }

    panda_pdf* panda_open(char const* fileName, char const* mode)
    {
        if (!fileName || !*fileName || !mode || mode[0] != 'w')
            return nullptr;
        // The page size comes with each page; cairo needs one to begin with.
        cairo_surface_t* const surface = cairo_pdf_surface_create(fileName, 72, 72);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        auto* const document = new panda_pdf;
        document->fileName = fileName;
        document->surface = surface;
        document->context = cairo_create(surface);
        return document;
    }

    void panda_textbox(panda_pdf*, panda_page*, int, int, int, int, char const*) {}
    void panda_textboxalign(panda_pdf*, panda_page*, int, int, int, int, char const*, int) {}
    void panda_textboxrot(panda_pdf*, panda_page*, int, int, int, int, double, char const*) {}
    void panda_textboxrotalign(panda_pdf*, panda_page*, int, int, int, int, double, int, char const*) {}
    void* panda_xmalloc(size_t)
    {
        return nullptr;
    }
    void* panda_xrealloc(void*, size_t)
    {
        return nullptr;
    }
    void panda_xfree(void*) {}
    char* panda_createfont(panda_pdf*, char const*, int, char const*)
    {
        return nullptr;
    }
    void panda_setfont(panda_pdf*, char const*) {}
    void panda_setfontsize(panda_pdf*, int) {}
    void panda_setfontmode(panda_pdf*, int) {}
    void panda_setcharacterspacing(panda_pdf*, double) {}
    void panda_setwordspacing(panda_pdf*, double) {}
    void panda_sethorizontalscaling(panda_pdf*, double) {}
    void panda_setleading(panda_pdf*, double) {}
    void panda_imagebox(panda_pdf*, panda_page*, int, int, int, int, char const*, int) {}
    void panda_imageboxmemoryfile(panda_pdf*, panda_page*, int, int, int, int, char const*, int, void const*,
                                  size_t)
    {
    }
    void panda_imageboxrawmemoryfile(panda_pdf*, panda_page*, int, int, int, int, char const*, int,
                                     void const*, size_t)
    {
    }

} // extern "C"
