// manual-pdf: lays out a plain text manual as a PDF file of A4 pages.
//
//   manual-pdf SOURCE PDF
//
// The source is UTF-8 text in a few line forms: "# " starts the title, "## " a section heading, "- " an item
// of a list, a line indented by two spaces continues the item above; any other non-empty lines make up a
// paragraph, which a blank line ends. Inside text, *word* is set in bold. Every page has its number at the
// foot. Exit status 0 when the PDF was written, 1 when the source could not be read or the PDF not written,
// 2 on a usage error.
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// A4 in points, with its margins.
constexpr double kPageWidth = 595.0;
constexpr double kPageHeight = 842.0;
constexpr double kMargin = 64.0;
constexpr double kTextWidth = kPageWidth - 2 * kMargin;
constexpr double kFootY = kPageHeight - 40.0;
constexpr double kItemIndent = 16.0;

enum class EKind
{
    Title,
    Heading,
    Item,
    Paragraph,
};

struct SBlock
{
    EKind kind;
    std::string text;
};

std::vector<SBlock> ReadBlocks(std::istream& in)
{
    std::vector<SBlock> blocks;
    bool open = false; // the last block still takes continuation lines
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(' ') == std::string::npos)
        {
            open = false;
            continue;
        }
        if (line.rfind("# ", 0) == 0)
            blocks.push_back({EKind::Title, line.substr(2)}), open = false;
        else if (line.rfind("## ", 0) == 0)
            blocks.push_back({EKind::Heading, line.substr(3)}), open = false;
        else if (line.rfind("- ", 0) == 0)
            blocks.push_back({EKind::Item, line.substr(2)}), open = true;
        else if (open && (line.rfind("  ", 0) == 0 || blocks.back().kind == EKind::Paragraph))
            blocks.back().text += " " + line.substr(line.find_first_not_of(' '));
        else
            blocks.push_back({EKind::Paragraph, line}), open = true;
    }
    return blocks;
}

// The text as Pango markup: the markup characters escaped, *word* in bold.
std::string Markup(const std::string& text)
{
    std::string out;
    bool bold = false;
    for (char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '*':
            out += bold ? "</b>" : "<b>";
            bold = !bold;
            break;
        default: out += c;
        }
    }
    if (bold)
        out += "</b>";
    return out;
}

class CWriter
{
public:
    explicit CWriter(cairo_t* cr)
        : m_cr(cr), m_layout(pango_cairo_create_layout(cr)), m_footLayout(pango_cairo_create_layout(cr))
    {
        PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 8");
        pango_layout_set_font_description(m_footLayout, font);
        pango_font_description_free(font);
        pango_layout_set_width(m_footLayout, static_cast<int>(kTextWidth * PANGO_SCALE));
        pango_layout_set_alignment(m_footLayout, PANGO_ALIGN_CENTER);
    }
    ~CWriter()
    {
        g_object_unref(m_footLayout);
        g_object_unref(m_layout);
    }
    CWriter(const CWriter&) = delete;
    CWriter& operator=(const CWriter&) = delete;

    void Write(const SBlock& block)
    {
        struct SStyle
        {
            const char* font;
            double before;
            double after;
            double indent;
        };
        const SStyle style = block.kind == EKind::Title     ? SStyle{"DejaVu Sans Bold 20", 0, 14, 0}
                             : block.kind == EKind::Heading ? SStyle{"DejaVu Sans Bold 13", 12, 6, 0}
                             : block.kind == EKind::Item    ? SStyle{"DejaVu Sans 10", 0, 4, kItemIndent}
                                                            : SStyle{"DejaVu Sans 10", 0, 8, 0};
        PangoFontDescription* font = pango_font_description_from_string(style.font);
        pango_layout_set_font_description(m_layout, font);
        pango_font_description_free(font);
        pango_layout_set_width(m_layout, static_cast<int>((kTextWidth - style.indent) * PANGO_SCALE));
        pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_markup(m_layout, Markup(block.text).c_str(), -1);
        int width = 0;
        int height = 0;
        pango_layout_get_size(m_layout, &width, &height);
        const double h = static_cast<double>(height) / PANGO_SCALE;
        // A heading keeps at least two lines of text below it on its page.
        const double keep = block.kind == EKind::Heading ? 30.0 : 0.0;
        if (m_y > kMargin && m_y + style.before + h + keep > kFootY - 20)
            NewPage();
        if (m_y > kMargin)
            m_y += style.before;
        // A list ends with the space a paragraph leaves.
        if (m_y > kMargin && m_previous == EKind::Item && block.kind != EKind::Item)
            m_y += 4;
        m_previous = block.kind;
        cairo_set_source_rgb(m_cr, 0.1, 0.1, 0.12);
        if (block.kind == EKind::Item)
        {
            cairo_arc(m_cr, kMargin + 5, m_y + 7.5, 2, 0, 6.2832);
            cairo_fill(m_cr);
        }
        cairo_move_to(m_cr, kMargin + style.indent, m_y);
        pango_cairo_show_layout(m_cr, m_layout);
        m_y += h + style.after;
        if (block.kind == EKind::Title)
        {
            cairo_set_source_rgb(m_cr, 0.27, 0.77, 0.69);
            cairo_rectangle(m_cr, kMargin, m_y - 8, kTextWidth, 1.5);
            cairo_fill(m_cr);
            m_y += 4;
        }
    }

    void Finish() { Foot(); }

private:
    // The page number, in a layout of its own: a page may end while the next block's layout is ready.
    void Foot()
    {
        pango_layout_set_text(m_footLayout, std::to_string(m_page).c_str(), -1);
        cairo_set_source_rgb(m_cr, 0.45, 0.45, 0.5);
        cairo_move_to(m_cr, kMargin, kFootY);
        pango_cairo_show_layout(m_cr, m_footLayout);
    }

    void NewPage()
    {
        Foot();
        cairo_show_page(m_cr);
        ++m_page;
        m_y = kMargin;
    }

    cairo_t* m_cr;
    PangoLayout* m_layout;
    PangoLayout* m_footLayout;
    double m_y = kMargin;
    int m_page = 1;
    EKind m_previous = EKind::Title;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || argv[1][0] == '-')
    {
        std::fprintf(stderr, "usage: manual-pdf SOURCE PDF\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in)
    {
        std::fprintf(stderr, "manual-pdf: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<SBlock> blocks = ReadBlocks(in);
    cairo_surface_t* surface = cairo_pdf_surface_create(argv[2], kPageWidth, kPageHeight);
    cairo_t* cr = cairo_create(surface);
    {
        CWriter writer(cr);
        for (const SBlock& block : blocks)
            writer.Write(block);
        writer.Finish();
    }
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
    {
        std::fprintf(stderr, "manual-pdf: cannot write %s: %s\n", argv[2], cairo_status_to_string(status));
        return 1;
    }
    return 0;
}
