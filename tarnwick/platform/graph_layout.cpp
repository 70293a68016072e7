#include "platform/graph_layout.hpp"

#ifdef HAVE_GRAPHVIZ

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

namespace {

// cgraph takes names and values as char*, though it copies them.
char* text(const char* s) { return const_cast<char*>(s); }

struct graph_attributes {
    Agsym_t* label;
    Agsym_t* url;
    Agsym_t* tooltip;
    Agsym_t* style;
};

graph_attributes declare_attributes(Agraph_t* g) {
    agattr(g, AGRAPH, text("rankdir"), text("TB"));
    agattr(g, AGRAPH, text("bgcolor"), text("transparent"));
    agattr(g, AGRAPH, text("nodesep"), text("0.3"));
    agattr(g, AGRAPH, text("ranksep"), text("0.45"));
    agattr(g, AGNODE, text("shape"), text("box"));
    agattr(g, AGNODE, text("fontname"), text("sans-serif"));
    agattr(g, AGNODE, text("fontsize"), text("11"));
    agattr(g, AGNODE, text("margin"), text("0.12,0.05"));
    agattr(g, AGEDGE, text("arrowsize"), text("0.7"));
    return {agattr(g, AGNODE, text("label"), text("")), agattr(g, AGNODE, text("URL"), text("")),
            agattr(g, AGNODE, text("tooltip"), text("")), agattr(g, AGEDGE, text("style"), text("solid"))};
}

// The label as Graphviz reads it: "\n" between lines, its escapes escaped.
std::string label_text(const std::string& label) {
    std::string out;
    for (char c : label) {
        if (c == '\n') out += "\\n";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

// One context for the whole process: the text layout of Graphviz remembers
// the last font it measured by a pointer into the context's font table, so a
// second context would have it read the first one's freed memory.
GVC_t* layout_context() {
    static GVC_t* context = gvContext();
    return context;
}

}  // namespace

bool graph_layout_available() { return true; }

std::string graph_as_svg(const std::vector<graph_box>& boxes, const std::vector<graph_arrow>& arrows) {
    GVC_t* context = layout_context();
    if (!context) return "";
    Agraph_t* g = agopen(text("structure"), Agdirected, nullptr);
    graph_attributes a = declare_attributes(g);
    std::vector<Agnode_t*> nodes;
    for (size_t i = 0; i < boxes.size(); ++i) {
        Agnode_t* n = agnode(g, text(("b" + std::to_string(i)).c_str()), 1);
        agxset(n, a.label, text(label_text(boxes[i].label).c_str()));
        agxset(n, a.url, text(boxes[i].link.c_str()));
        agxset(n, a.tooltip, text(boxes[i].tooltip.c_str()));
        nodes.push_back(n);
    }
    for (const graph_arrow& arrow : arrows) {
        Agedge_t* e = agedge(g, nodes[static_cast<size_t>(arrow.from)], nodes[static_cast<size_t>(arrow.to)], nullptr, 1);
        if (!arrow.solid) agxset(e, a.style, text("dashed"));
    }
    std::string svg;
    if (gvLayout(context, g, "dot") == 0) {
        char* data = nullptr;
        unsigned int length = 0;
        if (gvRenderData(context, g, "svg", &data, &length) == 0 && data) svg.assign(data, length);
        gvFreeRenderData(data);
        gvFreeLayout(context, g);
    }
    agclose(g);
    size_t start = svg.find("<svg");
    return start == std::string::npos ? "" : svg.substr(start);
}

// Graphviz keeps some of what its context allocates until the process ends,
// and so does the fontconfig its text layout starts: a leak check of a
// sanitizer build leaves those two libraries out.
#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature)
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
extern "C" const char* __lsan_default_suppressions() { return "leak:libgvc.so\nleak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
#endif

#else

bool graph_layout_available() { return false; }

std::string graph_as_svg(const std::vector<graph_box>&, const std::vector<graph_arrow>&) { return ""; }

#endif
