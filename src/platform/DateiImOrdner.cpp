#include "platform/DateiImOrdner.h"

#include "platform/PathMapping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

DateiImOrdner abgelehnt(const QString& text) {
    DateiImOrdner d;
    d.fehler = text;
    return d;
}

QString nichtErreichbar(const QString& ordner) {
    return QStringLiteral("Der Ordner \"") + ordner +
           QStringLiteral("\" ist nicht erreichbar.\r\nEs wurde keine Datei gelöscht, verschoben oder überschrieben.");
}

QString ausserhalb(const QString& ordner, const QString& name) {
    return QStringLiteral("Die Datei \"") + name + QStringLiteral("\" liegt nicht im Ordner \"") + ordner +
           QStringLiteral("\".\r\nEs wurde keine Datei gelöscht, verschoben oder überschrieben.");
}

bool liegtIn(const QString& pfad, const QString& ordner) {
    const QString mitTrenner = ordner.endsWith(QLatin1Char('/')) ? ordner : ordner + QLatin1Char('/');
    return pfad.startsWith(mitTrenner) && pfad.size() > mitTrenner.size();
}

// The path with every existing part resolved (links followed); the parts below the deepest existing
// folder stay as written. Empty when the last part is a link that leads nowhere.
QString aufgeloest(const QString& pfad) {
    const QFileInfo fi(pfad);
    if (fi.exists()) return fi.canonicalFilePath();
    if (fi.isSymLink()) return {};
    QString rest = fi.fileName();
    QString oben = fi.absolutePath();
    while (!QFileInfo(oben).exists()) {
        const QFileInfo o(oben);
        if (o.isSymLink()) return {};
        rest = o.fileName() + QLatin1Char('/') + rest;
        const QString weiter = o.absolutePath();
        if (weiter == oben) return {};
        oben = weiter;
    }
    const QString basis = QFileInfo(oben).canonicalFilePath();
    return basis.isEmpty() ? QString() : QDir(basis).filePath(rest);
}

} // namespace

DateiImOrdner ordnerDa(const QString& ordner) {
    const QString gezeigt = ordner.trimmed();
    if (gezeigt.isEmpty()) return abgelehnt(QStringLiteral("Es ist kein Ordner eingestellt.\r\nEs wurde keine Datei gelöscht, verschoben oder überschrieben."));
    const QString nativ = mapPath(gezeigt);
    const QFileInfo fi(nativ);
    if (nativ.isEmpty() || !QDir::isAbsolutePath(nativ) || !fi.isDir()) {
        DateiImOrdner d = abgelehnt(nichtErreichbar(gezeigt));
        d.ordnerFehlt = !nativ.isEmpty() && QDir::isAbsolutePath(nativ) && !fi.exists() && !fi.isSymLink();
        return d;
    }
    DateiImOrdner d;
    d.ordner = fi.canonicalFilePath();
    d.pfad = d.ordner;
    if (d.ordner.isEmpty()) return abgelehnt(nichtErreichbar(gezeigt));
    return d;
}

DateiImOrdner dateiImOrdner(const QString& ordner, const QString& name) {
    DateiImOrdner d = ordnerDa(ordner);
    if (!d.ok()) return d;
    QString n = name.trimmed();
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.isEmpty()) return abgelehnt(ausserhalb(ordner.trimmed(), name));
    if (isWindowsPath(n)) n = mapPath(n);   // an absolute name in Windows form: where it really lies
    const QString pfad = aufgeloest(QDir::cleanPath(QDir(d.ordner).filePath(n)));
    if (pfad.isEmpty() || !liegtIn(pfad, d.ordner)) return abgelehnt(ausserhalb(ordner.trimmed(), name));
    d.pfad = pfad;
    return d;
}

DateiImOrdner unterordnerAnlegen(const QString& ordner, const QString& unter) {
    DateiImOrdner d = ordnerDa(ordner);
    if (!d.ok() && d.ordnerFehlt && QDir().mkpath(mapPath(ordner.trimmed()))) d = ordnerDa(ordner);
    if (!d.ok() || unter.trimmed().isEmpty()) return d;
    DateiImOrdner u = dateiImOrdner(ordner, unter);
    if (!u.ok()) return u;
    if (!QFileInfo(u.pfad).isDir() && !QDir().mkpath(u.pfad))
        return abgelehnt(QStringLiteral("Der Ordner \"") + u.pfad + QStringLiteral("\" kann nicht angelegt werden."));
    u = dateiImOrdner(ordner, unter);   // made now: resolved once more, as it is
    if (!u.ok()) return u;
    if (!QFileInfo(u.pfad).isDir()) return abgelehnt(ausserhalb(ordner.trimmed(), unter));
    u.ordner = u.pfad;
    return u;
}

DateiImOrdner entferneImOrdner(const QString& ordner, const QString& name) {
    DateiImOrdner d = dateiImOrdner(ordner, name);
    if (!d.ok()) return d;
    const QFileInfo fi(d.pfad);
    if (fi.exists() && (!fi.isFile() || !QFile::remove(d.pfad)))
        d.fehler = QStringLiteral("Die Datei \"") + d.pfad + QStringLiteral("\" konnte nicht gelöscht werden.");
    return d;
}

} // namespace platform
