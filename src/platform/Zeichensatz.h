#pragma once
#include <QByteArrayView>
#include <QString>

namespace platform {

// Whether master data (names, addresses, catalogue texts) holds this character: Latin letters with their
// accents (Latin-1, the Latin Extended blocks, combining marks), Greek and Cyrillic, punctuation, currency,
// letterlike and technical symbols, arrows, shapes, dingbats and emoji. Control characters, invisible
// formatting, phonetic letters, other scripts and private use do not count.
bool stammdatenZeichen(char32_t c);

// "das Zeichen U+07E0 „ߠ“": a character that decided against UTF-8, or reads either way; "" for 0.
QString zeichenText(char32_t zeichen);
// "U+00A0 (geschütztes Leerzeichen)": a character a field refuses, by its code and what it is.
QString zeichenName(char32_t zeichen);
// ISO-8859-15 (Latin-9) as text.
QString fromLatin9(QByteArrayView bytes);

// What a key (a customer number, an account, an article number, a catalogue title) may hold: printable
// characters that look as their own, the ASCII blank as the only blank. Refused: every other space
// separator (U+00A0, U+2000..U+200A, U+202F, U+3000 ...), blank letters (Hangul fillers, the blank braille
// pattern), control characters (C0, DEL, C1), format characters (zero-width spaces and joiners, direction
// marks, the byte-order mark), line and paragraph separators, variation selectors and the grapheme joiner,
// private use, unassigned code points and lone surrogates; and a decomposed letter ("u" + U+0308), which
// looks like its composed form. "" when `text` passes, else "enthält U+00A0 (geschütztes Leerzeichen)".
QString schluesselZeichenFehler(QStringView text);
// The refusal of a key field typed in a window: "Die Eingabe im Feld "Kunden-Nr." enthält U+00A0 (...): ...".
QString schluesselAbgelehnt(const QString& feld, const QString& fehler);
// What a text field (a name, a remark) may hold: what the file holds, except control characters (C0
// including the tab, DEL, C1), refused the same way.
QString textZeichenFehler(QStringView text);

// The bytes of `zeichen` in UTF-8 as Windows-1252 reads them: "Ä“" for "ē".
QString alsCp1252(char32_t zeichen);

// The encoding a text file (without its UTF-8 byte-order mark) is read in. Valid UTF-8 is read as UTF-8
// unless the Windows-1252 reading is certain by German letters; where neither reading is certain the file
// is in doubt, and a reader refuses it rather than guess.
// - UTF-8 is certain by a character whose bytes German Windows-1252 text never holds: one of Latin-1 ("Ã¤"
//   for "ä"), one of three or four bytes ("â€ž", "åŒ—"), two of two bytes in a row (a Greek or Cyrillic
//   word), a combining mark after a letter (a decomposed umlaut: "uÌˆ"), or a letter between two letters
//   ("YÄ±ldÄ±z" for "Yıldız": a sign inside a word).
// - Windows-1252 is certain by a German capital or "ß" followed by a sign whose pair is a character master
//   data does not hold ("ß" before a no-break space, DF A0, is U+07E0 in UTF-8; "Ü“" is Syriac), or by bytes
//   that are no UTF-8 at all.
// - Any other pair of two bytes reads as a letter and a sign in Windows-1252 ("CAFÉ…", "BÄ“", "Akı"): Zweifel.
// A file with certain UTF-8 and bytes that are none, or certain Windows-1252 pairs, is in both: Gemischt.
// Windows-1252 is in doubt too with a byte where ISO-8859-15 has a letter or "€" and Windows-1252 a sign
// that text does not use: A4 ("¤" or "€"), A6 ("¦" or "Š"), A8 ("¨" or "š"), B8 ("¸" or "ž"). The other bytes
// where the two differ are kept as Windows-1252 reads them: "´" and "¼ ½ ¾" stand in German text.
struct Zeichensatz {
    enum class Art { Ascii, Utf8, Cp1252, Gemischt, Zweifel };
    Art art = Art::Ascii;
    // Gemischt: the offset of the first byte that is no UTF-8 or starts a Windows-1252 pair; Zweifel: the
    // offset of the first character that reads either way. Else -1.
    qsizetype stelle = -1;
    char32_t zeichen = 0;   // the UTF-8 character at `stelle` when it is one, else 0
    bool latin9 = false;    // Zweifel between Windows-1252 and ISO-8859-15 (else UTF-8 and Windows-1252)
};
Zeichensatz zeichensatzVon(QByteArrayView bytes);

} // namespace platform
