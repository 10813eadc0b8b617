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
// The bytes of `zeichen` in UTF-8 as Windows-1252 reads them: "Ä“" for "ē".
QString alsCp1252(char32_t zeichen);

// The encoding a text file (without its UTF-8 byte-order mark) is read in. Windows-1252 text can happen to
// form UTF-8: "ß" before a no-break space (DF A0) is U+07E0, "Ä“" (C4 93) is "ē". So the UTF-8 reading counts
// only when every character it gives beyond ASCII is one master data holds; otherwise the file is read in
// Windows-1252 when every byte is one of that code page. A file with UTF-8 that counts and bytes that are none
// (or give such a character) is in both encodings: Gemischt. UTF-8 counts as proof only with a character whose
// bytes German Windows-1252 text never holds: one of Latin-1, one of three or four bytes, or two of two bytes in
// a row. A file whose only characters beyond ASCII are two bytes that read as a letter and a sign in
// Windows-1252 ("CAFÉ…", "SUPERÓ™") reads well either way: Zweifel, unless a byte is none of Windows-1252.
struct Zeichensatz {
    enum class Art { Ascii, Utf8, Cp1252, Gemischt, Zweifel };
    Art art = Art::Ascii;
    // Gemischt: the offset of the first byte that is no UTF-8 or starts a character master data does not
    // hold; Cp1252 although the bytes are valid UTF-8: the offset of the first such character; Zweifel: the
    // offset of the first character that reads either way. Else -1.
    qsizetype stelle = -1;
    char32_t zeichen = 0;   // that character when it is one, else 0
};
Zeichensatz zeichensatzVon(QByteArrayView bytes);

} // namespace platform
