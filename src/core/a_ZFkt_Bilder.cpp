/*
 * Finds or creates thumbnails, moves files into the subfolder "geloescht", copies with retries,
 * and prepares file names, messages and separated lists. Bild_Einlesen opens the picture's folder
 * once and uses that handle to check, read and write picture and thumbnail; the path it returns is
 * built separately with platform::mapPath. inGeloescht works on a folder its caller has opened and
 * reports failure in the returned `fehler`. The text routines further down keep no state between
 * calls.
 */
#include "core/a_ZFkt_Bilder.h"

#include "core/a_univ_rout.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>

namespace core {

namespace {
const QString kThumbPrefix = QStringLiteral("TH_");
constexpr int kThumbSize = 300;

bool isFile(const QString& nativePath) { return !nativePath.isEmpty() && QFileInfo(nativePath).isFile(); }

// A file of the folder held: a regular file, no link.
bool isFile(const platform::DateiImOrdner& d) {
    // Tested from left to right, so `offen` is known to be set before it is used. minuteStamp does
    // not test it and may only be called after this has returned true.
    return d.ok() && d.offen && !d.rest.contains(QLatin1Char('/')) && d.offen->art(d.rest) == platform::OffenerOrdner::Art::Datei;
}

// File times count to the minute, as the file-information routine reports them.
qint64 minuteStamp(const platform::DateiImOrdner& d) { return d.offen->geaendertSeit(d.rest) / 60000; }

// "TH_" goes in front of the last component of the name, so the thumbnail sits beside the picture.
QString thumbnailName(const QString& name) {
    // Without a separator sep is -1, and left(0) and mid(0) then put the prefix before the whole
    // name: "a.jpg" gives "TH_a.jpg", "x\a.jpg" gives "x\TH_a.jpg".
    const qsizetype sep = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
    return name.left(sep + 1) + kThumbPrefix + name.mid(sep + 1);
}

// True when a thumbnail was written; a picture that cannot be read or is no JPEG gives none. Read and
// written in the picture's folder as the check opened it.
bool makeThumbnail(const platform::DateiImOrdner& picture, const platform::DateiImOrdner& thumbnail) {
    // Only the last three characters count, so "a.png" and "a.jpeg" return true with nothing
    // written. True therefore means "no failure"; whether a thumbnail exists has to be asked
    // separately.
    if (picture.rest.right(3).toUpper() != QLatin1String("JPG")) return true;
    QFile in;
    QImage img;
    if (!picture.lesen(in) || !QImageReader(&in).read(&img)) return false;
    const QImage scaled = verkleinert(img, kThumbSize, kThumbSize);
    return thumbnail.schreiben([&](QFile& out) { return QImageWriter(&out, "jpeg").write(scaled); });
}
} // namespace

QString Bild_Einlesen(const QString& Bild_Pfad, const QString&, const QString& Bild_Name, bool b_thumbnail) {
    if (Bild_Name.isEmpty()) return {};
    QString folder = Bild_Pfad;
    if (!folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('\\');
    const QString picture = platform::mapPath(folder + Bild_Name);
    // Without a thumbnail wanted, the mapped path alone is tested and no folder is opened.
    if (!b_thumbnail) return isFile(picture) ? picture : QString();

    const QString thumbnail = platform::mapPath(folder + thumbnailName(Bild_Name));
    // both in the picture's folder as opened once: the configured folder, the name's subfolders without
    // following links, so one swapped for a link meanwhile is neither read nor written through
    const platform::DateiImOrdner bild = platform::dateiImOrdner(Bild_Pfad, Bild_Name);
    if (!bild.ok() || bild.rest.contains(QLatin1Char('/'))) return {};
    // Built on the handle of `bild`, so both names refer to the same opened folder even if the
    // path leads elsewhere by now.
    const platform::DateiImOrdner th = platform::imOrdner(bild.offen, kThumbPrefix + bild.rest);
    // An existing thumbnail is redrawn only if the picture changed in a later minute: 10:05
    // against 10:04 redraws, two times within 10:05 do not. If redrawing fails the picture itself
    // is returned; if the picture is gone the old thumbnail still is.
    if (isFile(th)) {
        // the old thumbnail is replaced only once a new one is written
        if (isFile(bild) && minuteStamp(bild) > minuteStamp(th) && !makeThumbnail(bild, th)) return picture;
        return thumbnail;
    }
    if (!isFile(bild)) return {};
    // The result is not needed, because the next line looks for the file itself; a picture that
    // gets no thumbnail is returned in full size.
    makeThumbnail(bild, th);
    return isFile(th) ? thumbnail : picture;
}

bool istBildDatei(const QString& name) {
    static const QStringList endungen{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("bmp"),
                                      QStringLiteral("gif"), QStringLiteral("tif"), QStringLiteral("tiff")};
    // Judged by the text after the last dot, in any case, without opening the file: "Scan.TIFF"
    // passes, "scan.jpg.txt" does not.
    return endungen.contains(QFileInfo(name.trimmed()).suffix().toLower());
}

QString keinBildMeldung(const QString& name) {
    return QStringLiteral("Die Datei \"") + name + QStringLiteral("\" ist kein Bild.\r\nSie wird nicht gelöscht.");
}

platform::DateiImOrdner inGeloescht(const platform::OffenerOrdner& ordner, const QString& name, const QString& ziel) {
    const auto fehlschlag = [&](const QString& text) {
        platform::DateiImOrdner f;
        f.fehler = text;
        // Set only when the source folder itself could not be opened; later failures leave it
        // false, so a caller can tell a missing folder from a failed move.
        f.ordnerFehlt = !ordner.ok() && ordner.ordnerFehlt();
        return f;
    };
    if (!ordner.ok()) return fehlschlag(ordner.fehler());
    const QString nichtVerschoben = QStringLiteral("Die Datei \"") + name + QStringLiteral("\" konnte nicht in den Ordner \"geloescht\" verschoben werden.");
    const platform::OffenerOrdner::Art art = ordner.art(name);
    // A link is accepted as an entry of the folder; a subfolder or a missing name is refused
    // before "geloescht" is opened.
    if (art != platform::OffenerOrdner::Art::Datei && art != platform::OffenerOrdner::Art::Link) return fehlschlag(nichtVerschoben);
    const platform::OffenerOrdner korb = ordner.unterordner(QStringLiteral("geloescht"), true);
    if (!korb.ok()) return fehlschlag(korb.fehler());
    const QFileInfo z(ziel);
    // The base name runs to the last dot, so if "plan.v2.jpg" is taken the second try is
    // "plan.v2(2).jpg". A name without suffix gets no dot.
    const QString stamm = z.completeBaseName(), endung = z.suffix().isEmpty() ? QString() : QLatin1Char('.') + z.suffix();
    // the rename never replaces an entry (a link of the name too), so a name taken meanwhile only moves on
    for (int k = 1; k < 10000; ++k) {
        const QString n = k == 1 ? z.fileName() : stamm + QStringLiteral("(%1)").arg(k) + endung;
        QString fehler;
        bool belegt = false;
        if (ordner.verschieben(name, korb, n, false, &fehler, &belegt)) {
            platform::DateiImOrdner d;
            // Only the folder and path of the new place are filled in; `offen` is not set, so the
            // result tells where the file went but gives no access through a handle.
            d.ordner = korb.pfad();
            d.pfad = korb.pfad(n);
            return d;
        }
        // Only a taken name leads to the next number; any other error would recur with each name
        // and ends the loop with its own text.
        if (!belegt) return fehlschlag(fehler);
    }
    return fehlschlag(nichtVerschoben);
}

bool Copy_Liste(const QString& li_quelle, const QString& li_ziel, int versuche, int wartenMs) {
    for (int i = 0; i < versuche; ++i) {
        // The wait comes before each repeat and not after the last failure: 3 tries with 200 ms
        // sleep 400 ms at most. The calling thread is blocked meanwhile, and with versuche 0
        // nothing is copied.
        if (i > 0 && wartenMs > 0) QThread::msleep(wartenMs);
        if (FileCopy(li_quelle, li_ziel)) return true;   // writes beside the target, then replaces it
    }
    return false;
}

namespace {
QString showDocumentReason(int code) {
    switch (code) {
    case 0: return QStringLiteral("zu wenig Speicher, defekte Programmdatei ...");
    case 2: return QStringLiteral("angegebene Programmdatei nicht gefunden");
    case 3: return QStringLiteral("angegebenes Verzeichnis nicht vorhanden");
    case 5: return QStringLiteral("Fehler bei Zugriff auf Netzwerkdatei");
    case 8: return QStringLiteral("zu wenig Speicher für angeforderte Anwendung");
    case 10: return QStringLiteral("Falsche Windows-Version");
    case 11: return QStringLiteral("Ungültige Datei, Fehler in EXE-Datei");
    case 12: return QStringLiteral("Anwendung für anderes Betriebssystem");
    default: return QStringLiteral("Programmaufruf:\r\nunbekannter Fehlerrückgabewert");
    }
}

qsizetype lastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}
} // namespace

QString showDocumentWarning(int code, const QString& file, const QString& parameters) {
    // "C:\Tools\view.exe" is shown as program "view.exe" and path "C:\Tools". Without a separator
    // the whole text is the program and the path stays empty.
    const qsizetype sep = lastSeparator(file);
    return QStringLiteral("Fehler-Hinweis\r\n\r\n") + showDocumentReason(code) + QStringLiteral("\r\n") +
           QStringLiteral("Prog: ") + file.mid(sep + 1) + QStringLiteral("\r\n") + QStringLiteral("PPar: ") + parameters +
           QStringLiteral("\r\n") + QStringLiteral("Pfad: ") + (sep < 0 ? QString() : file.left(sep));
}

QString StringToDateiName(const QString& u_string, int u_maxlength, bool u_ersetzen) {
    static const QString umlauts = QStringLiteral("ÄÖÜäöüß");
    static const QStringList spelt = {QStringLiteral("Ae"), QStringLiteral("Oe"), QStringLiteral("Ue"), QStringLiteral("ae"),
                                      QStringLiteral("oe"), QStringLiteral("ue"), QStringLiteral("ss")};
    QString out;
    // Characters that fit none of the branches are dropped: "Müller & Co-KG" becomes
    // "Mueller__Co_KG" with u_ersetzen and "MuellerCoKG" without. A limit of 0 or less gives an
    // empty name.
    for (const QChar c : u_string) {
        if (out.size() >= u_maxlength) break;
        if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('/')) {
            if (u_ersetzen) out += QLatin1Char('_');
        } else if (c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'))) {
            out += c;
        } else if (const qsizetype u = umlauts.indexOf(c); u >= 0) {
            // A two-letter spelling that would pass the limit is cut to its first letter, so "Mü"
            // with a limit of 2 gives "Mu".
            out += out.size() + 2 <= u_maxlength ? spelt[u] : spelt[u].left(1);
        }
    }
    return out;
}

QString Check_Hochkomma(const QString& ein) { return ein; }

bool A_DecodeInhaltString(QStringList& ueb_li, const QString& Inhalt, const QString& TZ) {
    if (Inhalt.isEmpty()) return true;
    if (TZ.isEmpty()) {
        ueb_li.append(Inhalt);
        return true;
    }
    // Only the first character of TZ separates. Empty pieces inside are kept, but a closing
    // separator adds none: "a;;b;" gives "a", "" and "b", appended to what ueb_li already holds.
    QStringList pieces = Inhalt.split(TZ.at(0));
    if (Inhalt.endsWith(TZ.at(0))) pieces.removeLast();
    ueb_li.append(pieces);
    return true;
}

QString Check_FeldLaenge(const QString& u_string, int u_length) {
    // Qt's left() returns the whole string for a negative count, so the length is raised to 0 to
    // give an empty text instead.
    return u_string.size() > u_length ? u_string.left(std::max(0, u_length)) : u_string;
}

int GetTaskbarHeight() {
    // Screens can only be asked for under a QGuiApplication; -1 tells the caller that nothing
    // could be measured.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return -1;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return -1;
    // Compares the bottom edges only: 1079 against 1039 gives 40, while a bar at the top or side
    // gives 0.
    return screen->geometry().bottom() - screen->availableGeometry().bottom();
}

} // namespace core
