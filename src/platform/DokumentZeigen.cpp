#include "platform/DokumentZeigen.h"

#include "platform/DateiImOrdner.h"
#include "platform/DateiName.h"
#include "platform/DatenbankDatei.h"
#include "platform/MessageService.h"
#include "platform/Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

enum class Art { Dokument, Bild, Text };

// What a viewer shows and never runs: PDF, the picture formats of photos and scans, RTF, the office
// documents, old and new, and their OpenDocument counterparts (the macro-enabled ones not: they carry code),
// plain text, CSV and appointments. Named exactly: a type that only inherits one of these is not shown.
const struct {
    const char* typ;
    Art art;
} kDokumentTypen[] = {
    {"application/pdf", Art::Dokument},
    {"image/jpeg", Art::Bild},
    {"image/png", Art::Bild},
    {"image/tiff", Art::Bild},
    {"image/gif", Art::Bild},
    {"image/bmp", Art::Bild},
    {"image/webp", Art::Bild},
    {"application/rtf", Art::Dokument},
    {"application/msword", Art::Dokument},
    {"application/vnd.ms-excel", Art::Dokument},
    {"application/vnd.ms-powerpoint", Art::Dokument},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", Art::Dokument},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", Art::Dokument},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation", Art::Dokument},
    {"application/vnd.oasis.opendocument.text", Art::Dokument},
    {"application/vnd.oasis.opendocument.spreadsheet", Art::Dokument},
    {"application/vnd.oasis.opendocument.presentation", Art::Dokument},
    {"text/plain", Art::Text},
    {"text/csv", Art::Text},
    {"text/calendar", Art::Text},   // an appointment, for the calendar program
};

bool heisst(const QMimeType& t, const char* typ) {
    return t.isValid() && (t.name() == QLatin1String(typ) || t.aliases().contains(QLatin1String(typ)));
}

// The entry of the list `t` is, exactly; -1 for any other type.
int dokumentTyp(const QMimeType& t) {
    for (int i = 0; i < int(std::size(kDokumentTypen)); ++i)
        if (heisst(t, kDokumentTypen[i].typ)) return i;
    return -1;
}

// Shown by a viewer: its ending names a document type of the list and its first bytes are that type too
// (a picture: any picture of the list), or the container an office document is (OLE, zip: by content alone
// a document is not told from any other) and the ending's type is one of that container, or plain text
// for a text ending. A text with the executable bit is a script.
bool istDokument(const QMimeType& inhalt, const QMimeType& endung, bool ausfuehrbar) {
    const int e = dokumentTyp(endung);
    if (e < 0) return false;
    const Art art = kDokumentTypen[e].art;
    const int i = dokumentTyp(inhalt);
    if (art == Art::Text) return !ausfuehrbar && (i == e || inhalt.name() == QLatin1String("text/plain"));
    if (i == e || (i >= 0 && art == Art::Bild && kDokumentTypen[i].art == Art::Bild)) return true;
    const bool behaelter = inhalt.name() == QLatin1String("application/zip") || inhalt.name() == QLatin1String("application/x-ole-storage");
    return behaelter && endung.inherits(inhalt.name());
}

QString keinDokument(const QString& anzeige) {
    return QStringLiteral("Die Datei \"%1\" ist kein Dokument, das angezeigt werden kann (PDF, Bild, Office- oder Textdokument), "
                          "und wird nicht geöffnet.")
        .arg(anzeige);
}

QString nichtGeoeffnet(const QString& anzeige) {
    return QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: kein Programm zum Anzeigen gefunden.").arg(anzeige);
}

// The check on bytes already read: `kopf` the file's first bytes, `name` its name.
QString dokumentFehler(const QByteArray& kopf, bool ausfuehrbar, const QString& name, const QString& anzeige) {
    const QMimeDatabase typen;
    const QMimeType endung = typen.mimeTypeForFile(QFileInfo(name).fileName(), QMimeDatabase::MatchExtension);
    const QMimeType inhalt = typen.mimeTypeForData(kopf);
    if (kopf.startsWith("#!") || !istDokument(inhalt, endung, ausfuehrbar)) return keinDokument(anzeige);
    return {};
}

// Where the viewer gets what was checked: a folder of this process alone (only its owner may enter it),
// removed when the program ends.
QString ablage() {
    static QTemporaryDir d(QDir::tempPath() + QStringLiteral("/quorvik-anzeige-XXXXXX"));
    return d.isValid() ? d.path() : QString();
}

// Shows the open `datei` (`name` its entry's name, `anzeige` the file as the user reads it): its bytes are
// copied into a fresh folder of the private place under its name, read-only, and that copy is checked and
// handed to the viewer. Whatever the entry's name leads to meanwhile, the viewer gets these bytes.
QString zeigeGeoeffnet(QFile& datei, const QString& name, const QString& anzeige) {
    struct stat st {};
    // a mode that cannot be read counts as a program's
    const bool ausfuehrbar = ::fstat(datei.handle(), &st) != 0 || (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    const QString kein = QStringLiteral("Die Datei \"%1\" kann nicht zum Anzeigen bereitgestellt werden.").arg(anzeige);
    const QString basis = ablage();
    if (basis.isEmpty() || !dateiNameFehler(name).isEmpty()) return kein;
    QByteArray ordner = QFile::encodeName(basis + QStringLiteral("/XXXXXX"));
    if (!::mkdtemp(ordner.data())) return kein;
    const QByteArray ziel = ordner + '/' + QFile::encodeName(name);
    const int fd = ::open(ziel.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool kopiert = fd >= 0;
    while (kopiert && !datei.atEnd()) {
        const QByteArray stueck = datei.read(1 << 20);
        kopiert = !stueck.isEmpty() && ::write(fd, stueck.constData(), size_t(stueck.size())) == stueck.size();
    }
    QByteArray kopf(4096, '\0');
    const ssize_t n = kopiert ? ::pread(fd, kopf.data(), size_t(kopf.size()), 0) : -1;
    kopiert = n >= 0 && ::fchmod(fd, 0400) == 0;
    if (fd >= 0) ::close(fd);
    QString fehler = kopiert ? dokumentFehler(kopf.left(n), ausfuehrbar, name, anzeige) : kein;
    if (fehler.isEmpty() && !openWithAssociatedProgram(QFile::decodeName(ziel))) fehler = nichtGeoeffnet(anzeige);
    if (!fehler.isEmpty()) {
        ::unlink(ziel.constData());
        ::rmdir(ordner.constData());
    }
    return fehler;
}

} // namespace

QString programmDateiFehler(QFile& datei, const QString& anzeige) {
    struct stat st {};
    const bool ausfuehrbar = ::fstat(datei.handle(), &st) != 0 || (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    return dokumentFehler(datei.peek(4096), ausfuehrbar, anzeige, anzeige);
}

bool dateiZeigen(const DateiImOrdner& datei) {
    QFile f;
    QString fehler;
    if (!datei.lesen(f, &fehler)) {
        MessageService::warning(fehler.isEmpty() ? QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(datei.pfad) : fehler);
        return false;
    }
    fehler = zeigeGeoeffnet(f, QFileInfo(datei.pfad).fileName(), datei.pfad);
    if (!fehler.isEmpty()) MessageService::warning(fehler);
    return fehler.isEmpty();
}

bool dokumentZeigen(const OffenerOrdner& ordner, const QString& name, const QString& herkunft, QString* fehler) {
    QString f;
    QFile datei;
    const bool gelesen = pruefeDateiName(name, herkunft, &f) && ordner.lesen(name, datei, &f);
    if (gelesen) f = zeigeGeoeffnet(datei, name, ordner.pfad(name));
    if (fehler) *fehler = f;
    return gelesen && f.isEmpty();
}

} // namespace platform
