#include "platform/graph_layout.hpp"

#ifdef HAVE_GRAPHVIZ

#include <dlfcn.h>
#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

namespace {

// Graphviz is loaded the first time a picture is drawn, not linked: the
// libraries it pulls in would otherwise be loaded and bound at the start of
// every run, which costs more than most runs' own work.
#ifdef __APPLE__
constexpr const char* GRAPHVIZ_LIBRARY = "libgvc.6.dylib";
#else
constexpr const char* GRAPHVIZ_LIBRARY = "libgvc.so.6";
#endif

// The Graphviz calls used here, found in the loaded library (libgvc, and
// libcgraph that it loads).
struct graphviz_calls {
    decltype(&agattr) attr;
    decltype(&agopen) open;
    decltype(&agclose) close;
    decltype(&agnode) node;
    decltype(&agedge) edge;
    decltype(&agxset) xset;
    decltype(&gvContext) context;
    decltype(&gvLayout) layout;
    decltype(&gvFreeLayout) free_layout;
    decltype(&gvRenderData) render_data;
    decltype(&gvFreeRenderData) free_render_data;
    Agdesc_t* directed;
};

template <typename T>
bool find_call(void* library, const char* name, T& call) {
    call = reinterpret_cast<T>(dlsym(library, name));
    return call != nullptr;
}

// The calls, or nullptr when the library is not installed or lacks one. The
// library stays loaded until the process ends.
const graphviz_calls* load_graphviz() {
    static graphviz_calls calls;
    static const bool loaded = [] {
        void* library = dlopen(GRAPHVIZ_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
        return library && find_call(library, "agattr", calls.attr) && find_call(library, "agopen", calls.open) &&
               find_call(library, "agclose", calls.close) && find_call(library, "agnode", calls.node) &&
               find_call(library, "agedge", calls.edge) && find_call(library, "agxset", calls.xset) &&
               find_call(library, "gvContext", calls.context) && find_call(library, "gvLayout", calls.layout) &&
               find_call(library, "gvFreeLayout", calls.free_layout) &&
               find_call(library, "gvRenderData", calls.render_data) &&
               find_call(library, "gvFreeRenderData", calls.free_render_data) &&
               find_call(library, "Agdirected", calls.directed);
    }();
    return loaded ? &calls : nullptr;
}

// cgraph takes names and values as char*, though it copies them.
char* text(const char* s) { return const_cast<char*>(s); }

struct graph_attributes {
    Agsym_t* label;
    Agsym_t* url;
    Agsym_t* tooltip;
    Agsym_t* style;
};

graph_attributes declare_attributes(const graphviz_calls& gv, Agraph_t* g) {
    gv.attr(g, AGRAPH, text("rankdir"), text("TB"));
    gv.attr(g, AGRAPH, text("bgcolor"), text("transparent"));
    gv.attr(g, AGRAPH, text("nodesep"), text("0.3"));
    gv.attr(g, AGRAPH, text("ranksep"), text("0.45"));
    gv.attr(g, AGNODE, text("shape"), text("box"));
    gv.attr(g, AGNODE, text("fontname"), text("sans-serif"));
    gv.attr(g, AGNODE, text("fontsize"), text("11"));
    gv.attr(g, AGNODE, text("margin"), text("0.12,0.05"));
    gv.attr(g, AGEDGE, text("arrowsize"), text("0.7"));
    return {gv.attr(g, AGNODE, text("label"), text("")), gv.attr(g, AGNODE, text("URL"), text("")),
            gv.attr(g, AGNODE, text("tooltip"), text("")), gv.attr(g, AGEDGE, text("style"), text("solid"))};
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
GVC_t* layout_context(const graphviz_calls& gv) {
    static GVC_t* context = gv.context();
    return context;
}

}  // namespace

bool graph_layout_available() { return load_graphviz() != nullptr; }

std::string graph_as_svg(const std::vector<graph_box>& boxes, const std::vector<graph_arrow>& arrows) {
    const graphviz_calls* loaded = load_graphviz();
    if (!loaded) return "";
    const graphviz_calls& gv = *loaded;
    GVC_t* context = layout_context(gv);
    if (!context) return "";
    Agraph_t* g = gv.open(text("structure"), *gv.directed, nullptr);
    graph_attributes a = declare_attributes(gv, g);
    std::vector<Agnode_t*> nodes;
    for (size_t i = 0; i < boxes.size(); ++i) {
        Agnode_t* n = gv.node(g, text(("b" + std::to_string(i)).c_str()), 1);
        gv.xset(n, a.label, text(label_text(boxes[i].label).c_str()));
        gv.xset(n, a.url, text(boxes[i].link.c_str()));
        gv.xset(n, a.tooltip, text(boxes[i].tooltip.c_str()));
        nodes.push_back(n);
    }
    for (const graph_arrow& arrow : arrows) {
        Agedge_t* e =
            gv.edge(g, nodes[static_cast<size_t>(arrow.from)], nodes[static_cast<size_t>(arrow.to)], nullptr, 1);
        if (!arrow.solid) gv.xset(e, a.style, text("dashed"));
    }
    std::string svg;
    if (gv.layout(context, g, "dot") == 0) {
        char* data = nullptr;
        unsigned int length = 0;
        if (gv.render_data(context, g, "svg", &data, &length) == 0 && data) svg.assign(data, length);
        gv.free_render_data(data);
        gv.free_layout(context, g);
    }
    gv.close(g);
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
