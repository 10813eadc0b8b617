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

namespace {
bool asciiBuchstabe(unsigned char b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }
// The bytes 80..BF that Windows-1252 reads as a letter (ƒ Š Œ Ž š œ ž Ÿ ª µ º); the others are signs.
bool cp1252Buchstabe(unsigned char b) {
    return b == 0x83 || b == 0x8A || b == 0x8C || b == 0x8E || b == 0x9A || b == 0x9C || b == 0x9E || b == 0x9F || b == 0xAA ||
           b == 0xB5 || b == 0xBA;
}
// Ä, Ö, Ü, ß: the German letters that open a pair of two bytes of UTF-8.
bool deutscherAnfang(unsigned char b) { return b == 0xC4 || b == 0xD6 || b == 0xDC || b == 0xDF; }
// Where ISO-8859-15 has a letter or "€" and Windows-1252 a sign that text does not use.
bool latin9Zweifel(unsigned char b) { return b == 0xA4 || b == 0xA6 || b == 0xA8 || b == 0xB8; }
} // namespace

Zeichensatz zeichensatzVon(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    bool hoch = false, cp1252 = true, sicher = false;
    // ungueltig: no UTF-8; deutsch: a pair certain as Windows-1252; zweifel: a pair that reads either way
    qsizetype ungueltig = -1, deutsch = -1, zweifel = -1, latin9 = -1, ende = -1;
    char32_t deutschZeichen = 0, zweifelZeichen = 0;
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
        if (latin9 < 0 && latin9Zweifel(b)) latin9 = i;
        const qsizetype laenge = b < 0xC2 || b > 0xF4 ? 0 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (laenge == 0 || i + laenge > n || !bytes.sliced(i, laenge).isValidUtf8()) {
            if (ungueltig < 0) ungueltig = i;
            continue;
        }
        char32_t u = b & (0x7F >> laenge);
        for (qsizetype k = 1; k < laenge; ++k) {
            u = (u << 6) | (p[i + k] & 0x3F);
            if (cp1252Undefiniert(p[i + k])) cp1252 = false;
            if (latin9 < 0 && latin9Zweifel(p[i + k])) latin9 = i + k;
        }
        const bool nachBuchstabe = i > 0 && asciiBuchstabe(p[i - 1]);
        const bool vorBuchstabe = i + laenge < n && asciiBuchstabe(p[i + laenge]);
        // a combining mark after a letter, or a letter master data holds between two letters, where
        // Windows-1252 would read a letter and a sign inside a word
        const bool zeichenImWort = laenge == 2 && nachBuchstabe &&
                                   ((u >= 0x300 && u <= 0x36F) ||
                                    (vorBuchstabe && QChar::isLetter(u) && stammdatenZeichen(u) && !cp1252Buchstabe(p[i + 1])));
        if (u < 0x100 || laenge > 2 || ende == i || zeichenImWort) {
            // no German Windows-1252 text gives these bytes
            sicher = true;
        } else if (deutscherAnfang(b) && !cp1252Buchstabe(p[i + 1]) && !stammdatenZeichen(u)) {
            if (deutsch < 0) {
                deutsch = i;
                deutschZeichen = u;
            }
        } else if (zweifel < 0) {
            zweifel = i;
            zweifelZeichen = u;
        }
        ende = i + laenge;
        i += laenge - 1;
    }
    using A = Zeichensatz::Art;
    if (!hoch) return {A::Ascii};
    if (ungueltig < 0 && (!cp1252 || (sicher && deutsch < 0))) return {A::Utf8};
    if (sicher) {
        // the first place that is not UTF-8 as this file has it
        const bool paarZuerst = deutsch >= 0 && (ungueltig < 0 || deutsch < ungueltig);
        return {A::Gemischt, paarZuerst ? deutsch : ungueltig, paarZuerst ? deutschZeichen : 0};
    }
    if (ungueltig < 0 && deutsch < 0) return {A::Zweifel, zweifel, zweifelZeichen};
    // Windows-1252: bytes that are no UTF-8, or German letters before a sign
    if (latin9 >= 0) return {A::Zweifel, latin9, 0, true};
    return {A::Cp1252};
}

QString zeichenText(char32_t zeichen) {
    if (zeichen == 0) return {};
    const char32_t z[] = {zeichen};
    return QStringLiteral("das Zeichen U+") + QString::number(uint(zeichen), 16).toUpper().rightJustified(4, QLatin1Char('0')) +
           QStringLiteral(" „") + QString::fromUcs4(z, 1) + QStringLiteral("“");
}

QString alsCp1252(char32_t zeichen) { return fromCp1252(QString::fromUcs4(&zeichen, 1).toUtf8()); }

QString fromLatin9(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        char16_t u = b;
        switch (b) {
        case 0xA4: u = 0x20AC; break;
        case 0xA6: u = 0x0160; break;
        case 0xA8: u = 0x0161; break;
        case 0xB4: u = 0x017D; break;
        case 0xB8: u = 0x017E; break;
        case 0xBC: u = 0x0152; break;
        case 0xBD: u = 0x0153; break;
        case 0xBE: u = 0x0178; break;
        default: break;
        }
        out.append(QChar(u));
    }
    return out;
}

namespace {
// One character as text (QString::fromUcs4 would take a U+FEFF at the start for a byte-order mark).
QString einzeln(char32_t c) { return c < 0x10000 ? QString(QChar(char16_t(c))) : QString::fromUcs4(&c, 1); }

// Letters that show nothing: the Hangul fillers and the blank braille pattern.
bool leererBuchstabe(char32_t c) { return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800; }

// Marks that only choose how the character before them is drawn.
bool variante(char32_t c) {
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x180B && c <= 0x180F) || c == 0x034F ||
           c == 0x17B4 || c == 0x17B5;
}

QString wasFuerEins(char32_t c) {
    switch (c) {
    case 0x00A0: return QStringLiteral("geschütztes Leerzeichen");
    case 0x1680: return QStringLiteral("Ogham-Leerzeichen");
    case 0x2000: case 0x2002: return QStringLiteral("Halbgeviert-Leerzeichen");
    case 0x2001: case 0x2003: return QStringLiteral("Geviert-Leerzeichen");
    case 0x2004: return QStringLiteral("Drittelgeviert-Leerzeichen");
    case 0x2005: return QStringLiteral("Viertelgeviert-Leerzeichen");
    case 0x2006: return QStringLiteral("Sechstelgeviert-Leerzeichen");
    case 0x2007: return QStringLiteral("ziffernbreites Leerzeichen");
    case 0x2008: return QStringLiteral("Interpunktions-Leerzeichen");
    case 0x2009: return QStringLiteral("schmales Leerzeichen");
    case 0x200A: return QStringLiteral("Haarleerzeichen");
    case 0x202F: return QStringLiteral("schmales geschütztes Leerzeichen");
    case 0x205F: return QStringLiteral("mittleres mathematisches Leerzeichen");
    case 0x3000: return QStringLiteral("ideografisches Leerzeichen");
    case 0x200B: return QStringLiteral("Leerzeichen ohne Breite");
    case 0x200C: return QStringLiteral("Bindungsverhinderer ohne Breite");
    case 0x200D: return QStringLiteral("Verbinder ohne Breite");
    case 0x2060: return QStringLiteral("Wortverbinder");
    case 0xFEFF: return QStringLiteral("Byte-Order-Mark");
    case 0x00AD: return QStringLiteral("bedingter Trennstrich");
    case 0x2028: return QStringLiteral("Zeilentrenner");
    case 0x2029: return QStringLiteral("Absatztrenner");
    case 0x115F: case 0x1160: case 0x3164: case 0xFFA0: return QStringLiteral("Hangul-Füllzeichen");
    case 0x2800: return QStringLiteral("leeres Braille-Muster");
    case 0x0009: return QStringLiteral("Tabulator");
    default: break;
    }
    if (variante(c)) return QStringLiteral("Variantenauswahl");
    switch (QChar::category(c)) {
    case QChar::Other_Control: return QStringLiteral("Steuerzeichen");
    case QChar::Other_Format: return QStringLiteral("unsichtbares Formatzeichen");
    case QChar::Separator_Space: return QStringLiteral("Leerzeichen");
    case QChar::Other_PrivateUse: return QStringLiteral("Zeichen für private Nutzung");
    case QChar::Other_Surrogate: return QStringLiteral("einzelnes Ersatzzeichen (Surrogat)");
    case QChar::Other_NotAssigned: return QStringLiteral("nicht vergebenes Zeichen");
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return QStringLiteral("kombinierendes Zeichen: der Buchstabe davor ist zerlegt geschrieben");
    default: return {};
    }
}

// Calls fn(character) for each character of `text`, a lone surrogate as itself, until fn says stop.
template <typename Fn>
void jedesZeichen(QStringView text, Fn fn) {
    for (qsizetype j = 0; j < text.size(); ++j) {
        char32_t c = text[j].unicode();
        if (QChar::isHighSurrogate(c) && j + 1 < text.size() && text[j + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[j].unicode(), text[j + 1].unicode());
            ++j;
        }
        if (!fn(c)) return;
    }
}

bool schluesselZeichen(char32_t c) {
    if (c < 0x80) return c >= 0x20 && c != 0x7F;
    if (leererBuchstabe(c) || variante(c)) return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return false;
    default: return true;
    }
}
} // namespace

QString zeichenName(char32_t zeichen) {
    const QString code = QStringLiteral("U+") + QString::number(uint(zeichen), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    const QString was = wasFuerEins(zeichen);
    if (!was.isEmpty()) return code + QStringLiteral(" (") + was + QLatin1Char(')');
    return code + QStringLiteral(" „") + einzeln(zeichen) + QStringLiteral("“");
}

QString schluesselZeichenFehler(QStringView text) {
    char32_t falsch = 0;
    bool hoch = false;
    jedesZeichen(text, [&](char32_t c) {
        hoch = hoch || c >= 0x80;
        if (schluesselZeichen(c)) return true;
        falsch = c;
        return false;
    });
    if (falsch == 0 && hoch) {
        // a letter written as its base and a combining mark looks like the composed letter
        const QString text16 = text.toString();
        if (text16.normalized(QString::NormalizationForm_C) != text16)
            jedesZeichen(text, [&](char32_t c) {
                // a combining mark, or a character of the same look as another (U+212B "Å" as "Å")
                const QString eins = einzeln(c);
                if (QChar::combiningClass(c) == 0 && QChar::category(c) != QChar::Mark_NonSpacing &&
                    eins.normalized(QString::NormalizationForm_C) == eins)
                    return true;
                falsch = c;
                return false;
            });
    }
    if (falsch == 0) return {};
    return QStringLiteral("enthält ") + zeichenName(falsch);
}

QString schluesselAbgelehnt(const QString& feld, const QString& fehler) {
    return QStringLiteral("Die Eingabe im Feld \"%1\" %2: ein Schlüssel hält nur sichtbare Zeichen und als Leerzeichen das gewöhnliche.")
        .arg(feld, fehler);
}

QString textZeichenFehler(QStringView text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0)) return QStringLiteral("enthält ") + zeichenName(c.unicode());
    return {};
}

} // namespace platform

