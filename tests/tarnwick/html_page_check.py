#!/usr/bin/env python3
"""Checks the pages `tarnwick html` wrote against the reports of the same program.

    html_page_check.py DIR

For every DIR/X.html with X.lines, X.names and X.words beside it (the printer files of
`tarnwick lines`, `names` and `words` on the same program), the page must be well formed
HTML (every element closed in order, one id per element name, a doctype, UTF-8), load
nothing (no src, no href but to a place in the page), have every link lead to an id of
the page, and agree with the reports: the links in the program's lines (class j) are
exactly the line-number report's (line named, line naming it) pairs, the line-number index
is that report, the data-name and reserved-word indexes are those reports. Prints one line
per problem; exit status 1 when there is any.
"""
import html.parser
import os
import re
import sys

VOID = {'area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'source',
        'track', 'wbr'}


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []        # (tag, attrs)
        self.problems = []
        self.ids = set()
        self.hrefs = []
        self.doctype = False
        self.jumps = set()     # (line named, naming line)
        self.index = {}        # section id -> {entry text: [line numbers]}
        self.text_of = None    # the text of an index entry being read
        self.row_line = None
        self.entry = None

    def inside(self, tag, cls=None, ident=None):
        for t, a in self.stack:
            if t == tag and (cls is None or cls in a.get('class', '').split()) and \
                    (ident is None or a.get('id') == ident):
                return True
        return False

    def target(self, a):
        """The line number a link leads to (#L100, #M100 among the missing), or -1."""
        m = re.fullmatch(r'#[LM](\d+)', a.get('href', ''))
        if not m:
            self.problems.append('a link to no line: ' + a.get('href', ''))
        return int(m.group(1)) if m else -1

    def section(self):
        for t, a in reversed(self.stack):
            if t == 'section':
                return a.get('id')
        return None

    def handle_decl(self, decl):
        self.doctype = self.doctype or decl.lower() == 'doctype html'

    def note_attrs(self, tag, attrs):
        a = dict(attrs)
        if 'id' in a:
            if a['id'] in self.ids:
                self.problems.append('id used twice: ' + a['id'])
            self.ids.add(a['id'])
        if 'src' in a:
            self.problems.append('loads ' + a['src'])
        for key in ('href', 'xlink:href'):
            if key in a:
                if not a[key].startswith('#'):
                    self.problems.append('leads out of the page: ' + a[key])
                self.hrefs.append(a[key][1:])
        if tag == 'link':
            self.problems.append('a link element')
        return a

    def handle_starttag(self, tag, attrs):
        a = self.note_attrs(tag, attrs)
        if tag == 'div' and 'r' in a.get('class', '').split():
            self.row_line = int(re.match(r'L(\d+)', a['id']).group(1))
        if tag == 'a' and self.row_line is not None and not self.inside('span', 'from'):
            classes = a.get('class', '').split()
            target = self.target(a)
            if 'j' in classes:
                self.jumps.add((target, self.row_line))
            elif 'n' not in classes:
                self.problems.append('a link in line %d that is no jump' % self.row_line)
        section = self.section()
        if section in ('lines', 'names', 'words'):
            if tag == 'p':
                self.entry = None
            elif tag == 'b':
                self.text_of = []
            elif tag == 'a' and self.entry is not None:
                self.index[section][self.entry].append(self.target(a))
        if tag == 'section' and a.get('id') in ('lines', 'names', 'words'):
            self.index[a['id']] = {}
        if tag not in VOID:
            self.stack.append((tag, a))

    def handle_startendtag(self, tag, attrs):
        self.note_attrs(tag, attrs)
        if not self.inside('svg'):
            self.problems.append('a self-closed %s outside the picture' % tag)

    def handle_endtag(self, tag):
        if tag in VOID:
            self.problems.append('an end tag for ' + tag)
            return
        if not self.stack or self.stack[-1][0] != tag:
            self.problems.append('</%s> closes %s' % (tag, self.stack[-1][0] if self.stack else 'nothing'))
            return
        self.stack.pop()
        if tag == 'div' and self.row_line is not None and not self.inside('div', 'r'):
            self.row_line = None
        if tag == 'b' and self.text_of is not None:
            self.entry = ''.join(self.text_of).strip()
            self.index[self.section()][self.entry] = []
            self.text_of = None

    def handle_data(self, data):
        if self.text_of is not None:
            self.text_of.append(data)


def report(path, by_number):
    """The report's entries: {entry: [referencing lines]} (entry a line number or a name).
    Each page opens with a form feed and a heading that ends with the column line."""
    entries, current, heading = {}, None, True
    with open(path, 'rb') as f:
        text = f.read().decode('latin-1')
    for line in text.replace('\r', '').split('\n'):
        if '\x0c' in line:
            heading = True
        if heading:
            heading = 'REFERENCES---' not in line
            continue
        if line.startswith('NOTE: '):
            break
        if not line.strip():
            continue
        if not line.startswith(' ' * 10):
            fields = line.split()
            current = int(fields[0]) if by_number else line.strip()
            entries[current] = [int(n) for n in fields[1:]] if by_number else []
        else:
            entries[current].extend(int(n) for n in line.split())
    return entries


def check(stem):
    problems = []
    page = Page()
    with open(stem + '.html', encoding='utf-8') as f:
        page.feed(f.read())
    page.close()
    problems += page.problems
    if not page.doctype:
        problems.append('no doctype')
    if page.stack:
        problems.append('left open: ' + ' '.join(t for t, _ in page.stack))
    for h in page.hrefs:
        if h not in page.ids:
            problems.append('a link to nothing: #' + h)
    lines = report(stem + '.lines', True)
    pairs = {(target, line) for target, refs in lines.items() for line in refs}
    for p in sorted(pairs - page.jumps):
        problems.append('line %d names %d: no link' % (p[1], p[0]))
    for p in sorted(page.jumps - pairs):
        problems.append('a link from %d to %d the report does not know' % (p[1], p[0]))
    index = {int(k): v for k, v in page.index.get('lines', {}).items()}
    if index != lines:
        problems.append('the line-number index is not the report')
    for section, suffix in (('names', '.names'), ('words', '.words')):
        expected = report(stem + suffix, False)
        got = page.index.get(section, {})
        if list(got) != list(expected):
            missing = [n for n in expected if n not in got]
            problems.append('the %s index is not the report (missing %s)' % (section, missing[:5]))
        elif got != expected:
            problems.append('the %s index has other lines than the report' % section)
    return problems


def main():
    directory = sys.argv[1]
    failed = 0
    pages = sorted(n[:-5] for n in os.listdir(directory) if n.endswith('.html'))
    for stem in pages:
        problems = check(os.path.join(directory, stem))
        for p in problems[:10]:
            print('%s: %s' % (stem, p))
        failed += bool(problems)
    print('%d pages, %d with problems' % (len(pages), failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
