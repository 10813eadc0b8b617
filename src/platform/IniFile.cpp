#include "platform/IniFile.h"

#include "platform/DateiImOrdner.h"
#include "platform/DatenbankDatei.h"
#include "platform/TextCodec.h"
#include "platform/Zeichensatz.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <unistd.h>

namespace platform {
namespace {

struct Parsed {
    QStringList lines;
    bool utf8 = false;   // else Windows-1252
    bool bom = false;    // UTF-8 with its mark
    bool crlf = true;
};

// Other programs read vako.ini as Windows-1252: a file is written in it unless it is UTF-8 already (by its
// mark, or by text that is UTF-8 for certain). A file in doubt or in both encodings is read and written
// back as Windows-1252, each byte as one character, so no byte of it changes.
Parsed parse(const QByteArray& bytes) {
    Parsed p;
    p.crlf = bytes.isEmpty() || bytes.contains("\r\n");
    QByteArrayView body(bytes);
    p.bom = body.startsWith("\xEF\xBB\xBF");
    if (p.bom) body = body.sliced(3);
    p.utf8 = p.bom || zeichensatzVon(body).art == Zeichensatz::Art::Utf8;
    QString text = p.utf8 ? QString::fromUtf8(body) : fromCp1252(body);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    p.lines = text.split(QLatin1Char('\n'));
    if (!p.lines.isEmpty() && p.lines.last().isEmpty()) p.lines.removeLast();
    return p;
}

// The first character of `text` that Windows-1252 cannot hold, 0 for none.
char32_t nichtInCp1252(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool paar = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString eins = text.mid(i, paar ? 2 : 1);
        if (fromCp1252(toCp1252(eins)) != eins) return paar ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        if (paar) ++i;
    }
    return 0;
}

// A configuration file is small; anything larger was planted, and read whole it would fill the memory.
constexpr qint64 kGroesste = 1 << 20;

// Read as the writer reads it: the entry itself in its folder, never through a link, and only a regular file
// (a pipe or device in its place would block the read or never end). Missing or refused: nothing.
Parsed load(const QString& file) {
    if (file.trimmed().isEmpty()) return {};
    const QFileInfo fi(file);
    QFile f;
    QByteArray bytes;
    return OffenerOrdner::oeffnen(fi.absolutePath()).lesen(fi.fileName(), f) && ganzLesen(f, kGroesste, file, bytes) ? parse(bytes)
                                                                                                                     : Parsed{};
}

// A line break in a value would end its line and start keys of its own; any other control character has
// no place in a line of the file either.
bool steuerzeichen(QChar c) {
    return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
}

// Shown in a refusal: every control character as its name, so the user sees where it is.
QString sichtbar(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\r')) out += QStringLiteral("<CR>");
        else if (c == QLatin1Char('\n')) out += QStringLiteral("<LF>");
        else if (c == QLatin1Char('\t')) out += QStringLiteral("<TAB>");
        else if (steuerzeichen(c))
            out += QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        else out += c;
    }
    return out;
}

QString sectionName(const QString& line) {
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) return t.mid(1, t.size() - 2).trimmed();
    return {};
}

bool isSection(const QString& line) {
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}

// key of a "key=value" line, empty for comments and other lines
QString keyOf(const QString& line) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) return {};
    const int eq = t.indexOf(QLatin1Char('='));
    return eq > 0 ? t.left(eq).trimmed() : QString();
}

QString valueOf(const QString& line) {
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    // the profile functions drop one pair of surrounding quotes
    if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) ||
                           (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
        v = v.mid(1, v.size() - 2);
    return v;
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

QString readIniValue(const QString& file, const QString& section, const QString& key) {
    const Parsed p = load(file);
    bool inSection = false;
    for (const QString& line : p.lines) {
        if (isSection(line)) { inSection = same(sectionName(line), section); continue; }
        if (inSection && same(keyOf(line), key)) return valueOf(line);
    }
    return {};
}

bool writeIniValue(const QString& file, const QString& section, const QString& key, const QString& value, QString* fehler) {
    if (fehler) fehler->clear();
    const auto abgelehnt = [&](const QString& grund) {
        if (fehler) *fehler = grund;
        return false;
    };
    const QString nichtGeschrieben = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(file);
    for (const auto& [was, text] : {std::pair{QStringLiteral("Der Abschnitt"), section}, std::pair{QStringLiteral("Der Schlüssel"), key},
                                    std::pair{QStringLiteral("Der Wert"), value}})
        if (std::any_of(text.begin(), text.end(), steuerzeichen))
            return abgelehnt(QStringLiteral("%1 \"%2\" enthält einen Zeilenumbruch oder ein anderes Steuerzeichen und wird nicht in die "
                                            "Datei \"%3\" geschrieben.")
                                 .arg(was, sichtbar(text), file));
    // read and replaced in its folder held open: the file itself or none yet, never through a link
    const QFileInfo fi(file);
    const QString name = fi.fileName();
    const OffenerOrdner ordner = OffenerOrdner::oeffnen(fi.absolutePath());
    const auto schreibbar = [&] {
        const OffenerOrdner::Art art = ordner.art(name);
        return ordner.ok() && (art == OffenerOrdner::Art::Datei || art == OffenerOrdner::Art::Fehlt);
    };
    if (file.trimmed().isEmpty() || !schreibbar()) return abgelehnt(nichtGeschrieben);
    // read, changed and written under the lock of a file beside it: another program instance writing
    // meanwhile would otherwise replace it with its own copy, and one of the two keys would be lost
    struct Sperre {
        int fd;
        ~Sperre() {
            if (fd >= 0) ::close(fd);
        }
    } const sperre{ordner.sperren(QLatin1Char('.') + name + QStringLiteral(".lock"))};
    if (sperre.fd < 0 || !schreibbar()) return abgelehnt(nichtGeschrieben);
    const OffenerOrdner::Art art = ordner.art(name);
    QByteArray bytes;
    if (art == OffenerOrdner::Art::Datei) {
        // unread, its other lines would be lost
        QFile f;
        QString grund;
        if (!ordner.lesen(name, f, &grund) || !ganzLesen(f, kGroesste, file, bytes, &grund))
            return abgelehnt(grund.isEmpty() ? nichtGeschrieben : grund);
    }
    Parsed p = parse(bytes);
    const QString newLine = key + QLatin1Char('=') + value;
    int sectionStart = -1, lastInSection = -1;
    bool done = false;
    for (int i = 0; i < p.lines.size() && !done; ++i) {
        const QString& line = p.lines[i];
        if (isSection(line)) {
            if (sectionStart >= 0) break;   // left our section without finding the key
            if (same(sectionName(line), section)) { sectionStart = i; lastInSection = i; }
            continue;
        }
        if (sectionStart < 0) continue;
        if (!line.trimmed().isEmpty()) lastInSection = i;
        if (same(keyOf(line), key)) {   // keeps the key's spelling in the file
            p.lines[i] = keyOf(line) + QLatin1Char('=') + value;
            done = true;
        }
    }
    if (!done) {
        if (sectionStart < 0) {
            if (!p.lines.isEmpty() && !p.lines.last().trimmed().isEmpty()) p.lines << QString();
            p.lines << QLatin1Char('[') + section + QLatin1Char(']') << newLine;
        } else {
            p.lines.insert(lastInSection + 1, newLine);
        }
    }
    const QString eol = p.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const QString text = p.lines.join(eol) + eol;
    // a letter Windows-1252 cannot hold is refused, never written as '?': the file stays readable to the
    // programs that read it in that code page
    if (!p.utf8)
        for (const auto& [was, teil] : {std::pair{QStringLiteral("Der Abschnitt"), section}, std::pair{QStringLiteral("Der Schlüssel"), key},
                                        std::pair{QStringLiteral("Der Wert"), value}})
            if (const char32_t c = nichtInCp1252(teil))
                return abgelehnt(QStringLiteral("%1 \"%2\" enthält das Zeichen %3, das die Datei \"%4\" nicht aufnehmen kann: sie ist in "
                                                "Windows-1252 (ANSI) gespeichert, wie andere Programme sie lesen. Es wurde nichts "
                                                "geschrieben.\r\nBitte einen Namen ohne dieses Zeichen wählen.")
                                     .arg(was, teil, zeichenName(c), file));
    QByteArray geschrieben = p.utf8 ? text.toUtf8() : toCp1252(text);
    if (p.utf8 && !p.bom && parse(geschrieben).lines != p.lines) p.bom = true;   // UTF-8 that would no longer read as UTF-8 for certain
    if (p.bom) geschrieben.prepend("\xEF\xBB\xBF");
    // written only when it reads back as meant: a value in Windows-1252 whose bytes form UTF-8 for certain
    // ("Ã¼") would read as another
    if (parse(geschrieben).lines != p.lines)
        return abgelehnt(QStringLiteral("Der Wert \"%1\" würde in der Datei \"%2\" als ein anderer gelesen. Es wurde nichts geschrieben.")
                             .arg(value, file));
    QString grund;
    return ordner.schreiben(name, geschrieben, &grund) || abgelehnt(grund.isEmpty() ? nichtGeschrieben : grund);
}

QStringList iniSections(const QString& file) {
    QStringList out;
    for (const QString& line : load(file).lines)
        if (isSection(line)) out << sectionName(line);
    return out;
}

QStringList iniKeys(const QString& file, const QString& section) {
    QStringList out;
    bool inSection = false;
    for (const QString& line : load(file).lines) {
        if (isSection(line)) { inSection = same(sectionName(line), section); continue; }
        const QString k = keyOf(line);
        if (inSection && !k.isEmpty()) out << k;
    }
    return out;
}

} // namespace platform
