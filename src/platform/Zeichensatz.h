#pragma once
#include <QByteArrayView>
#include <QString>

namespace platform {

// Whether master data (names, addresses, catalogue texts) holds this character: Latin letters with their
// accents (Latin-1, the Latin Extended blocks, combining marks), Greek and Cyrillic, punctuation, currency,
// letterlike and technical symbols, arrows, shapes, dingbats and emoji. Control characters, invisible
// formatting, phonetic letters, other scripts and private use do not count.
bool stammdatenZeichen(char32_t c);

// The encoding a text file (without its UTF-8 byte-order mark) is read in. Windows-1252 text can happen to
// form UTF-8: "ß" before a no-break space (DF A0) is U+07E0. So the UTF-8 reading counts only when every
// character it gives beyond ASCII is one master data holds; otherwise the file is read in Windows-1252 when
// every byte is one of that code page. A file with UTF-8 that counts and bytes that are none (or give such a
// character) is in both encodings: Gemischt.
struct Zeichensatz {
    enum class Art { Ascii, Utf8, Cp1252, Gemischt };
    Art art = Art::Ascii;
    // Gemischt: the offset of the first byte that is no UTF-8 or starts a character master data does not
    // hold; Cp1252 although the bytes are valid UTF-8: the offset of the first such character. Else -1.
    qsizetype stelle = -1;
    char32_t zeichen = 0;   // that character when it is one, else 0
    bool utf8() const { return art == Art::Utf8; }
    QString name() const;   // "UTF-8", "Windows-1252 (ANSI)", "ASCII"
    // "das Zeichen U+07E0 „ߠ“": the character that decided against UTF-8
    QString zeichenText() const;
};
Zeichensatz zeichensatzVon(QByteArrayView bytes);

} // namespace platform
