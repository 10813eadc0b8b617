// File, picture and browser routines of a_univ_rout.h.
#include "core/a_univ_rout.h"

#include "platform/DateiImOrdner.h"
#include "platform/DatenbankDatei.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"
#include "platform/Zwischendatei.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <sys/stat.h>

namespace core {

namespace {
// Files matching a Windows-style mask such as "C:\pics\*.jpg"; names compare without regard to case.
QFileInfoList matchingFiles(const QString& pathWithMask) {
    const QString native = platform::mapPath(pathWithMask);
    if (native.isEmpty()) return {};
    const QFileInfo fi(native);
    QString mask = fi.fileName();
    if (mask.isEmpty()) return {};
    // A mask without wildcards names one file and needs no folder listing; a folder of that name
    // gives an empty list.
    if (!mask.contains(QLatin1Char('*')) && !mask.contains(QLatin1Char('?')))
        return fi.isFile() ? QFileInfoList{fi} : QFileInfoList{};
    if (mask == QLatin1String("*.*")) mask = QStringLiteral("*");   // on Windows it also matches names without a dot
    // The order by name decides which file callers get from first(): the first by name, not the
    // newest.
    return QDir(fi.path()).entryInfoList({mask}, QDir::Files | QDir::Hidden | QDir::System,
                                         QDir::Name | QDir::IgnoreCase);
}
} // namespace

// Only the change time and the size are filled in. The two unnamed texts are left untouched, and
// the answer is 0 with or without a match, so a caller notices a miss only by its unchanged texts.
int HoleFileInfo(const QString& datei, QString& u_cr_time, QString&, QString&, QString& f_size) {
    const QFileInfoList files = matchingFiles(datei);
    if (files.isEmpty()) return 0;
    u_cr_time = files.first().lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    f_size = QString::number(files.first().size());
    return 0;
}

bool FileCopy(const QString& VonDatei, const QString& NachDatei, int) {
    const QString to = platform::mapPath(NachDatei);
    // The third argument has no effect. The overload below does the copying; a target that maps to
    // an empty path answers false before anything is opened.
    return !to.isEmpty() && FileCopy(VonDatei, platform::gewaehlteDatei(to));
}

bool FileCopy(const QString& VonDatei, const platform::DateiImOrdner& ziel) {
    const QString from = platform::mapPath(VonDatei);
    if (from.isEmpty() || !ziel.ok()) return false;
    QFile in;
    if (!platform::oeffneGewaehlteDatei(from, in)) return false;
    struct stat quelle {};
    // The mode is taken from the open handle, not from the path, so it belongs to the very file
    // being read even if its name is replaced meanwhile.
    if (::fstat(in.handle(), &quelle) != 0) return false;
    return ziel.schreiben([&](QFile& out) {
        // a fetched program stays executable, within the umask; any other copy takes the mode of the file it
        // replaces (a new one: the umask's), as every write does
        if ((quelle.st_mode & 0111) && ::fchmod(out.handle(), quelle.st_mode & 0777 & ~platform::zwischen::umaske()) != 0) return false;
        // Copies in pieces of up to 1 MiB (1 << 20 bytes). An empty piece before the end is a read
        // error; without that test the loop would never finish. A short write counts as a failure
        // too.
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            if (chunk.isEmpty() || out.write(chunk) != chunk.size()) return false;
        }
        return true;
    });
}

int CountFiles(const QString& pfad, const QString& filespec, QString& datname) {
    const QFileInfoList files = matchingFiles(pfad + filespec);
    datname = files.size() == 1 ? files.first().fileName() : QString();
    return int(files.size());
}

void BildgroesseAendernJPGExt(const QString& Quelle, const QString& Ziel, int MaxBreite, int MaxHoehe) {
    // Only the last three characters count, so a name ending in "JPEG" (last three "PEG") is
    // skipped as well. Skipping is silent: no exception and no target file.
    if (Quelle.right(3).toUpper() != QLatin1String("JPG")) return;
    QImage img;
    QFile quelle;
    if (!platform::oeffneGewaehlteDatei(platform::mapPath(Quelle), quelle) || !QImageReader(&quelle).read(&img))
        throw PictureError("Bild kann nicht gelesen werden: " + Quelle.toStdString());
    const QImage scaled = verkleinert(img, MaxBreite, MaxHoehe);
    const QString ziel = platform::mapPath(Ziel);
    // The format is fixed here, so the target holds JPEG data whatever its name ends in. A target
    // path that cannot be mapped and a failed write end in the same exception.
    if (ziel.isEmpty() || !platform::gewaehlteDatei(ziel).schreiben([&](QFile& out) { return QImageWriter(&out, "jpeg").write(scaled); }))
        throw PictureError("Bild kann nicht geschrieben werden: " + Ziel.toStdString());
}

// Shrinks both sides by one common factor, the larger of the two needed, so the proportions stay.
// 4000 x 3000 into 800 x 800 needs 5 and 3.75; 5 wins and gives 800 x 600. A limit of 0 or less
// means no limit on that side.
QImage verkleinert(const QImage& img, int MaxBreite, int MaxHoehe) {
    const int w = img.width(), h = img.height();
    // An empty picture goes back as it is; a zero side would otherwise be its own limit and lead
    // to a division by zero.
    if (w <= 0 || h <= 0) return img;
    // a side shorter than its limit is its own limit: pictures are never enlarged
    const int maxW = (MaxBreite <= 0 || w < MaxBreite) ? w : MaxBreite;
    const int maxH = (MaxHoehe <= 0 || h < MaxHoehe) ? h : MaxHoehe;
    const double factor = std::max(double(w) / maxW, double(h) / maxH);
    // At least one pixel stays: 10000 x 5 into 100 x 100 has factor 100, and the height 0.05 would
    // round to 0.
    const int nw = std::max(1, qRound(w / factor));
    const int nh = std::max(1, qRound(h / factor));
    return img.scaled(nw, nh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString desktopFileExec(const QString& desktopFileText) {
    bool inEntry = false;
    for (QString line : desktopFileText.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Each group header switches the flag anew, so Exec lines of other groups, such as the
            // desktop actions, are not taken for the program's own.
            inEntry = line == QLatin1String("[Desktop Entry]");
        } else if (inEntry && line.startsWith(QLatin1String("Exec="))) {
            return line.mid(5).trimmed();
        }
    }
    return {};
}

// Reduces a command line to its program and cuts that at the last separator: "C:\Program
// Files\x\y.exe" in quotes, followed by arguments, gives the folder "C:\Program Files\x\" and the
// name "y.exe". Blank input answers false and leaves both results unchanged.
bool splitBrowserCommand(QString cmd, QString& Pfad, QString& Name) {
    cmd = cmd.trimmed();
    if (cmd.isEmpty()) return false;
    cmd.replace(QLatin1String("\"\""), QLatin1String("\""));
    if (cmd.contains(QLatin1Char('"'))) {
        if (cmd.startsWith(QLatin1Char('"'))) cmd.remove(0, 1);
        const qsizetype q = cmd.indexOf(QLatin1Char('"'));
        if (q >= 0) cmd.truncate(q);
        cmd.remove(QLatin1Char('"'));
    } else {
        // an unquoted desktop command line carries its arguments ("firefox %u")
        const qsizetype blank = cmd.indexOf(QLatin1Char(' '));
        if (blank >= 0) cmd.truncate(blank);
    }
    // Either kind of slash may separate. Without one, sep is -1, so Pfad becomes empty and Name
    // the whole text.
    const qsizetype sep = std::max(cmd.lastIndexOf(QLatin1Char('/')), cmd.lastIndexOf(QLatin1Char('\\')));
    Pfad = cmd.left(sep + 1);
    Name = cmd.mid(sep + 1);
    return true;
}

namespace {
QString firstLine(const QString& s) { return s.section(QLatin1Char('\n'), 0, 0).trimmed(); }

// Asks xdg-settings first; xdg-mime is the second choice when that does not start, fails or prints
// an empty first line.
QString defaultBrowserDesktopId() {
    const platform::CommandResult r =
        platform::runProgram(QStringLiteral("xdg-settings"), {QStringLiteral("get"), QStringLiteral("default-web-browser")}, 5000);
    if (r.started && r.exitCode == 0 && !firstLine(r.output).isEmpty()) return firstLine(r.output);
    const platform::CommandResult m = platform::runProgram(
        QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/http")}, 5000);
    if (m.started && m.exitCode == 0) return firstLine(m.output);
    return {};
}
} // namespace

bool A_GetDefaultBrowser(QString& Pfad, QString& Name) {
    const QString id = defaultBrowserDesktopId();
    if (id.isEmpty()) return false;
    const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) return false;
    QString p, n;
    // A desktop file without an Exec line yields an empty command, which is refused here.
    if (!splitBrowserCommand(desktopFileExec(QString::fromUtf8(f.readAll())), p, n)) return false;
    // A bare name such as "firefox" is looked up in the search path. If it is not found there, the
    // name alone is returned with an empty folder, and the answer is still true.
    if (p.isEmpty()) {
        const QString full = QStandardPaths::findExecutable(n);
        if (!full.isEmpty()) splitBrowserCommand(full, p, n);
    }
    Pfad = p;
    Name = n;
    return true;
}

QString showUrlTarget(const QString& URL, const QString& Param) {
    QString url = URL;
    const QLatin1String filePrefix("file:///");
    // The prefix is cut off only for the test; an address that turns out not to be a Windows path
    // keeps it.
    const QString rest = url.startsWith(filePrefix, Qt::CaseInsensitive) ? url.mid(filePrefix.size()) : url;
    if (platform::isWindowsPath(rest)) {
        const QString native = platform::mapPath(rest);
        if (!native.isEmpty()) url = QUrl::fromLocalFile(native).toString();
    }
    // Param is appended as it stands, so it must bring its own "?" or "#".
    if (!Param.trimmed().isEmpty()) url += Param;
    return url;
}

void A_ShowURL(const QString& URL, const QString& Param) {
    const QString target = showUrlTarget(URL, Param);
    QString p, n;
    // The associated program is the fallback both when no browser is found and when the one found
    // does not start.
    if (A_GetDefaultBrowser(p, n) && platform::startDetached(p + n, {target})) return;
    platform::openWithAssociatedProgram(target);
}

int resteRegeln(const platform::OffenerOrdner& ordner, const QStringList& muster, const QDateTime& vor,
                const std::function<bool(const QString& name)>& regeln) {
    if (!ordner.ok()) return 0;
    QList<QRegularExpression> passt;
    // The pattern must cover the whole name and, unlike in matchingFiles, upper and lower case
    // differ.
    for (const QString& m : muster) passt << QRegularExpression(QRegularExpression::wildcardToRegularExpression(m));
    int n = 0;
    for (const QString& name : ordner.eintraege()) {
        if (ordner.art(name) != platform::OffenerOrdner::Art::Datei) continue;
        if (std::none_of(passt.cbegin(), passt.cend(), [&](const QRegularExpression& r) { return r.match(name).hasMatch(); })) continue;
        const qint64 geaendert = ordner.geaendertSeit(name);
        // A negative time stamp passes the file over, and so does a change exactly at `vor`: only
        // strictly older files reach `regeln`.
        if (geaendert < 0 || geaendert >= vor.toMSecsSinceEpoch()) continue;
        if (regeln(name)) ++n;
    }
    return n;
}

} // namespace core
