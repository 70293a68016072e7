// Graph layout by the host's Graphviz library (libgvc, libcgraph): boxes and
// arrows laid out top to bottom and drawn as SVG. A build without Graphviz
// lays out nothing.
#pragma once

#include <string>
#include <vector>

struct graph_box {
    std::string label;    // lines separated by '\n'
    std::string link;     // where a click on the box leads ("#L100")
    std::string tooltip;
};

struct graph_arrow {
    int from, to;  // boxes, by their index
    bool solid;    // a solid arrow, or a dashed one
};

// Whether this build can lay out graphs at all.
bool graph_layout_available();

// The picture as one <svg> element (no XML prolog), or "" when it could not
// be drawn.
std::string graph_as_svg(const std::vector<graph_box>& boxes, const std::vector<graph_arrow>& arrows);
