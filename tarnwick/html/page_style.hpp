// The style sheet of the html page, inline in it: the program in a fixed-width
// face, keywords, literals, remarks, numbers and line-number links each in a
// colour of their own, light and dark, and a print form without colours.
#pragma once

// Colours are custom properties on :root, so the dark and print blocks change only values. The
// print block must stay last: its :root rule ties with the dark one in specificity, and the later
// one wins, which keeps paper white under a dark setting. In .r the padding of 8ch and the indent
// of -8ch cancel on the first row, so wrapped rows hang 8ch in; .n resets the indent it would
// inherit. Blocks of class c are rendered only near the viewport, with an estimated height until
// then, and print makes them visible. A parenthesis followed directly by a double quote would end
// the raw string.
inline const char PAGE_STYLE[] = R"(:root{color-scheme:light dark;--bg:#fbfbf7;--fg:#1c1c1c;--mute:#6a6a6a;--rule:#d8d8d0;
--kw:#0a4d99;--str:#8c3a00;--rem:#4d6b4d;--num:#7b2d8c;--link:#006a9e;--miss:#c8102e;--mark:#fff2a8;--box:#eef3fa}
@media (prefers-color-scheme:dark){:root{--bg:#15171b;--fg:#dedede;--mute:#9a9a9a;--rule:#33363c;
--kw:#82b6ff;--str:#f2a86e;--rem:#93b393;--num:#d9a2ea;--link:#5cc8ff;--miss:#ff6b7a;--mark:#4b4320;--box:#1f2834}}
body{background:var(--bg);color:var(--fg);font:15px/1.45 system-ui,sans-serif;margin:0 auto;max-width:120ch;padding:0 1em 4em}
h1{font-size:1.5em;margin:.8em 0 .2em}h2{font-size:1.15em;margin:1.2em 0 .4em;display:inline-block}
header p{margin:.2em 0}nav a{margin-right:1em}a{color:var(--link)}
summary{cursor:pointer}section{border-top:1px solid var(--rule)}
.alert{border:2px solid var(--miss);padding:0 1em;border-radius:4px}.alert h2{color:var(--miss)}
.prog{font:14px/1.5 ui-monospace,"DejaVu Sans Mono",Menlo,Consolas,monospace}
.r{white-space:pre-wrap;padding-left:8ch;text-indent:-8ch;scroll-margin-top:30vh}
.r:target{background:var(--mark)}
.n{display:inline-block;width:6ch;margin-right:1ch;text-align:right;text-indent:0;color:var(--mute);text-decoration:none}
.k{color:var(--kw);font-weight:600}.s{color:var(--str)}.m{color:var(--rem);font-style:italic}.d{color:var(--num)}
a.j{color:var(--link);font-weight:700}a.j.x{color:var(--miss);text-decoration:underline wavy}
.from{display:block;text-indent:0;font:12px/1.35 system-ui,sans-serif;color:var(--mute);margin-bottom:.2em}
.from a{color:var(--link)}
.c{content-visibility:auto;contain-intrinsic-size:auto 2100px}
.ix{font:13px/1.4 ui-monospace,"DejaVu Sans Mono",Menlo,Consolas,monospace}
.ix .c{contain-intrinsic-size:auto 1900px}
.ix p{margin:0;padding-left:12ch;text-indent:-12ch}
.ix b{display:inline-block;min-width:11ch;margin-right:1ch;text-align:right;text-indent:0}
.pic svg{max-width:100%;height:auto}.pic .node polygon{fill:var(--box);stroke:var(--fg)}
.pic text{fill:var(--fg)}.pic .edge path{stroke:var(--mute)}.pic .edge polygon{fill:var(--mute);stroke:var(--mute)}
.note{color:var(--mute)}
@media print{:root{--bg:#fff;--fg:#000;--mute:#444;--kw:#000;--str:#000;--rem:#333;--num:#000;--link:#000;--miss:#000;--mark:#fff;--box:#fff}
body{max-width:none;font-size:10pt;padding:0}nav{display:none}a{text-decoration:none}
a.j{text-decoration:underline}.prog{font-size:9pt}.r{break-inside:avoid}.c{content-visibility:visible}
section{break-before:auto}#program{break-before:page}.pic{break-inside:avoid}}
)";
