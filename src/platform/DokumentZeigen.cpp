#include "platform/DokumentZeigen.h"

#include "platform/DateiImOrdner.h"
#include "platform/DateiName.h"
#include "platform/DatenbankDatei.h"
#include "platform/MessageService.h"
#include "platform/Process.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringList>
#include <sys/stat.h>

namespace platform {

namespace {
// What a desktop would run rather than show.
bool istProgrammTyp(const QMimeType& t) {
    static const char* const typen[] = {
        "application/x-executable",  "application/x-sharedlib",         "application/x-pie-executable",
        "application/x-shellscript", "application/x-desktop",           "application/x-ms-dos-executable",
        "application/x-msdownload",  "application/x-msi",               "application/x-ms-shortcut",
        "application/x-bat",         "application/x-java-archive",      "application/x-java-jnlp-file",
        "application/vnd.appimage",  "application/x-perl",              "text/x-python",
        "text/x-python3",            "application/x-ruby",              "application/x-mswinurl"};
    if (!t.isValid()) return false;
    for (const char* typ : typen)
        if (t.inherits(QString::fromLatin1(typ))) return true;
    return false;
}

// What a file with the executable bit set may still be: a type a viewer shows and never runs, so that a
// share mounted with every bit set keeps its documents. PDF and the picture formats of photos and scans;
// RTF; Word and Excel documents, old and new, and their OpenDocument counterparts, the macro-enabled ones
// not (they carry code). Named exactly: a type that only inherits one of these (a macro-enabled document
// inherits the plain one) is not shown.
const char* const kDokumentTypen[] = {
    "application/pdf",
    "image/jpeg",
    "image/png",
    "image/tiff",
    "image/gif",
    "image/bmp",
    "application/rtf",
    "application/msword",
    "application/vnd.ms-excel",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
    "application/vnd.oasis.opendocument.text",
    "application/vnd.oasis.opendocument.spreadsheet",
};

bool istDokumentTyp(const QMimeType& t) {
    if (!t.isValid()) return false;
    for (const char* typ : kDokumentTypen)
        if (t.name() == QLatin1String(typ) || t.aliases().contains(QLatin1String(typ))) return true;
    return false;
}

// Shown by a viewer whatever its mode: its first bytes are a document type, or they are the container an
// office document is (OLE, zip: by content alone a document is not told from any other) and its ending
// names a document type of that container.
bool istDokument(const QMimeType& inhalt, const QMimeType& endung) {
    if (istDokumentTyp(inhalt)) return true;
    const bool behaelter = inhalt.name() == QLatin1String("application/zip") || inhalt.name() == QLatin1String("application/x-ole-storage");
    return behaelter && istDokumentTyp(endung) && endung.inherits(inhalt.name());
}

// Endings a desktop starts, whether or not its type database knows them.
bool istProgrammEndung(const QString& name) {
    static const QStringList endungen = {"desktop", "exe", "com", "bat", "cmd", "msi", "scr", "pif", "lnk", "jar",
                                         "appimage", "run", "sh", "ps1", "vbs"};
    return endungen.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive);
}
} // namespace

QString programmDateiFehler(QFile& datei, const QString& anzeige) {
    struct stat st {};
    // a mode that cannot be read counts as a program's
    const bool ausfuehrbar = ::fstat(datei.handle(), &st) != 0 || (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    const QString name = QFileInfo(anzeige).fileName();
    const QByteArray kopf = datei.peek(4096);
    const QMimeDatabase typen;
    const QMimeType endung = typen.mimeTypeForFile(name, QMimeDatabase::MatchExtension), inhalt = typen.mimeTypeForData(kopf);
    // a program by what it is, whatever its name and mode; with the executable bit only a document is shown
    if (kopf.startsWith("#!") || kopf.startsWith("\x7f" "ELF") || istProgrammEndung(name) || istProgrammTyp(endung) || istProgrammTyp(inhalt) ||
        (ausfuehrbar && !istDokument(inhalt, endung)))
        return QStringLiteral("Die Datei \"%1\" ist ein Programm oder eine Starter-Datei und wird nicht geöffnet.").arg(anzeige);
    return {};
}

namespace {
QString nichtGeoeffnet(const QString& anzeige) {
    return QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: kein Programm zum Anzeigen gefunden.").arg(anzeige);
}
} // namespace

bool dateiZeigen(const QString& nativ) {
    QFile f;
    QString fehler;
    if (!oeffneGewaehlteDatei(nativ, f, &fehler)) {
        MessageService::warning(fehler.isEmpty() ? QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(nativ) : fehler);
        return false;
    }
    fehler = programmDateiFehler(f, nativ);
    f.close();
    if (fehler.isEmpty() && !openWithAssociatedProgram(nativ)) fehler = nichtGeoeffnet(nativ);
    if (!fehler.isEmpty()) MessageService::warning(fehler);
    return fehler.isEmpty();
}

bool dokumentZeigen(const OffenerOrdner& ordner, const QString& name, const QString& herkunft, QString* fehler) {
    QString f;
    const auto nein = [&] {
        if (fehler) *fehler = f;
        return false;
    };
    if (!pruefeDateiName(name, herkunft, &f)) return nein();
    QFile datei;
    if (!ordner.lesen(name, datei, &f)) return nein();
    const QString pfad = ordner.pfad(name);
    f = programmDateiFehler(datei, pfad);
    datei.close();
    if (!f.isEmpty()) return nein();
    if (!openWithAssociatedProgram(pfad)) {
        f = nichtGeoeffnet(pfad);
        return nein();
    }
    if (fehler) fehler->clear();
    return true;
}

} // namespace platform
