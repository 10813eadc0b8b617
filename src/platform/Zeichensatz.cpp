#include "platform/Zeichensatz.h"

#include "platform/TextCodec.h"

#include <QChar>

#include <cstring>

namespace platform {

bool stammdatenZeichen(char32_t c) {
    if (c < 0x80) return c == u'\t' || (c >= 0x20 && c != 0x7F);
    if (c < 0xA0) return false;                        // C1 controls
    if (c <= 0x24F) return c != 0xAD;                  // Latin-1, Latin Extended-A and -B; no soft hyphen
    if (c < 0x2B0) return false;                       // phonetic letters
    if (c <= 0x4FF) return c != 0x34F;                 // modifiers, combining marks, Greek, Cyrillic
    if (c >= 0x1E00 && c <= 0x1EFF) return true;       // Latin Extended Additional (ẞ)
    if (c >= 0x2000 && c <= 0x2BFF) {                  // punctuation, symbols, arrows, shapes, dingbats
        if (c == 0x200D) return true;                  // joins emoji
        return QChar::category(c) != QChar::Other_Format && c != 0x2028 && c != 0x2029;
    }
    if (c >= 0x2C60 && c <= 0x2C7F) return true;       // Latin Extended-C
    if (c >= 0xA720 && c <= 0xA7FF) return true;       // Latin Extended-D
    if (c >= 0xFB00 && c <= 0xFB06) return true;       // Latin ligatures (ﬁ) as copied from documents
    if (c >= 0xFE00 && c <= 0xFE0F) return true;       // variation selectors of emoji
    return c >= 0x1F000 && c <= 0x1FAFF;               // emoji and pictographs
}

namespace {
// The five bytes Windows-1252 leaves undefined.
bool cp1252Undefiniert(unsigned char b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }
} // namespace

Zeichensatz zeichensatzVon(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    // sicher: a character whose bytes no German Windows-1252 text holds ("Ã¤" for "ä", "â€ž" for "„");
    // zweifel: one of two bytes that Windows-1252 reads as a letter and a sign ("Ä“" for "ē")
    bool hoch = false, cp1252 = true, sicher = false;
    qsizetype ungueltig = -1, fremd = -1, zweifel = -1, ende = -1;
    char32_t fremdZeichen = 0, zweifelZeichen = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // ASCII is passed eight bytes at a time: most of a master-data file is
        while (i + 8 <= n) {
            quint64 acht;
            std::memcpy(&acht, p + i, 8);
            if (acht & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= n) break;
        const unsigned char b = p[i];
        if (b < 0x80) continue;
        hoch = true;
        if (cp1252Undefiniert(b)) cp1252 = false;
        const qsizetype laenge = b < 0xC2 || b > 0xF4 ? 0 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (laenge == 0 || i + laenge > n || !bytes.sliced(i, laenge).isValidUtf8()) {
            if (ungueltig < 0) ungueltig = i;
            continue;
        }
        char32_t u = b & (0x7F >> laenge);
        for (qsizetype k = 1; k < laenge; ++k) {
            u = (u << 6) | (p[i + k] & 0x3F);
            if (cp1252Undefiniert(p[i + k])) cp1252 = false;
        }
        if (!stammdatenZeichen(u)) {
            if (fremd < 0) {
                fremd = i;
                fremdZeichen = u;
            }
        } else if (u < 0x100 || laenge > 2 || ende == i) {
            // Latin-1 ("Ã¤"), three or four bytes ("â€ž"), or a pair right after another (a Greek or Cyrillic
            // word): no German Windows-1252 text gives these bytes
            sicher = true;
        } else if (zweifel < 0) {
            zweifel = i;
            zweifelZeichen = u;
        }
        ende = i + laenge;
        i += laenge - 1;
    }
    using A = Zeichensatz::Art;
    if (!hoch) return {A::Ascii};
    if (ungueltig < 0 && fremd < 0) {
        if (sicher || zweifel < 0 || !cp1252) return {A::Utf8};
        return {A::Zweifel, zweifel, zweifelZeichen};
    }
    if (sicher) {
        // the first place that is not UTF-8 as master data has it
        const bool zeichenZuerst = fremd >= 0 && (ungueltig < 0 || fremd < ungueltig);
        return {A::Gemischt, zeichenZuerst ? fremd : ungueltig, zeichenZuerst ? fremdZeichen : 0};
    }
    if (ungueltig >= 0) return {A::Cp1252};
    // valid UTF-8 of characters master data does not hold: Windows-1252 unless a byte is none of it
    return cp1252 ? Zeichensatz{A::Cp1252, fremd, fremdZeichen} : Zeichensatz{A::Utf8};
}

QString zeichenText(char32_t zeichen) {
    if (zeichen == 0) return {};
    const char32_t z[] = {zeichen};
    return QStringLiteral("das Zeichen U+") + QString::number(uint(zeichen), 16).toUpper().rightJustified(4, QLatin1Char('0')) +
           QStringLiteral(" „") + QString::fromUcs4(z, 1) + QStringLiteral("“");
}

QString alsCp1252(char32_t zeichen) { return fromCp1252(QString::fromUcs4(&zeichen, 1).toUtf8()); }

} // namespace platform
