// What the compress pass does with one statement of TEMPFILE.BAS: drop it,
// keep it verbatim on an output line of its own, or compress it; and the
// compression itself, which cuts remarks off the text.
//
// Keywords count only where the interpreter reads them: as whole words (a run
// of letters, digits and "." is one name, so SCOREM holds no REM and CLIF no
// IF), in either case, outside string literals; a remark is cut only where it
// starts a statement (at the start, after a colon, THEN or ELSE), since a REM
// anywhere else is a syntax error the compressed program must keep.
#pragma once

enum treatment {
    TREAT_DROP,      // not written at all
    TREAT_KEEP,      // written verbatim, alone on its output line
    TREAT_COMPRESS,  // compressed; joined onto the line before unless referenced
};

// Both read the text up to the NUL that must stand behind it, at text[length].
treatment choose_treatment(const char* text, int length, bool referenced);

// Compresses the statement text in place and returns its new length, 0 when
// nothing is left of it. flush_after: nothing may be joined behind the text (it
// holds an IF, or a literal left open to the end of the line).
int compress_statement(char* text, int length, bool& flush_after);

// The length of text[0..end) without the blanks at its end.
int without_blanks_behind(const char* text, int end);
