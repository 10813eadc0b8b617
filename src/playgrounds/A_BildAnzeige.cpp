/*
 * Supplies the picture viewer's texts, the call by which other windows open it, and the copying of
 * the shown picture into the export folder. The functions keep no state: paths, names and settings
 * come in as arguments. An export gets its folder from the program settings and its file name from
 * playground, object and picture, has that name checked by the opened folder, then reads the
 * picture whole before writing it. Failures are reported here, so a caller needs the result only
 * to know whether the copy was made.
 */
#include "playgrounds/A_BildAnzeige.h"

#include "core/AnzeigeText.h"
#include "core/ITB_Func.h"
#include "core/a_univ_rout.h"
#include "platform/DateiImOrdner.h"
#include "platform/DatenbankDatei.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "playgrounds/SPP_Objekte_2_Bilder.h"

#include <QFileInfo>

namespace playgrounds {

const QString kBildAnzeigeWindow = QStringLiteral("TFrmA_BildAnzeige");
const QString kExportFrage = QStringLiteral("ACHTUNG:\r\n\r\nSoll das Bild EXPORTIERT werden?");
const QString kExportFehler = QStringLiteral(
    "ACHTUNG ACHTUNG:\r\n\r\nDas gewünschte Bild konnte nicht LOKAL kopiert werden.\r\nDie Übernahme wurde nicht durchgeführt");

core::WindowCall bildAnzeigeCall(const QString& ueb_bild, const QString& ueb_bilderst, const QString& ueb_sppname,
                                 const QString& ueb_objektname) {
    // Names and values are paired by position, and the registered opener reads the values by index
    // 0 to 3, so a change of order here must be made there too.
    return core::WindowCall{kBildAnzeigeWindow, QStringLiteral("Bildausgabe"),
                            {"ueb_bild", "ueb_bilderst", "ueb_sppname", "ueb_objektname"},
                            {ueb_bild, ueb_bilderst, ueb_sppname, ueb_objektname}};
}

QString bildZeile(const QString& pfad, const QString& erstellt) { return core::anzeigePfad(pfad) + QStringLiteral("  erstellt am ") + erstellt; }

QString nichtGefundenText(const QString& pfad) {
    return QStringLiteral("Hinweis:\r\n\r\nDas Bild mit der Bezeichnung:\r\n") + core::anzeigePfad(pfad) + QStringLiteral("\r\n") +
           QStringLiteral("wurde nicht gefunden.");
}

QString exportOrdner(const core::TDataModule01& dm) {
    const QString ordner = core::programIni(dm, "Directories", "Table_PicExp");
    return ordner.isEmpty() ? QStringLiteral("c:\\jymgmbh") : ordner;
}

// Characters outside the permitted set are dropped, not replaced, so different names can end up as
// one file name. "Nord.Süd", "Wippe #2", "a.b.PNG" gives "Nord_Süd_Wippe 2.PNG": the dot becomes
// "_", "#" goes, and the extension is what follows the last dot.
QString exportName(const QString& sppName, const QString& objektName, const QString& bild) {
    static const QString umlaute = QStringLiteral("ÄÖÜäöü");
    QString name;
    for (const QChar c : sppName + QLatin1Char('_') + objektName) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u'-' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
            umlaute.contains(c))
            name += c;
        else if (u == u'.' || u == u';' || u == u'_')
            name += QLatin1Char('_');
        else if (u == u'ß')
            name += QStringLiteral("ss");
    }
    const QString ext = QFileInfo(bild).suffix();
    // Without an extension no dot is added, so the name never ends in a bare one.
    return ext.isEmpty() ? name : name + QLatin1Char('.') + ext;
}

bool exportiereBild(const core::TDataModule01& dm, const QString& bild, const QString& sppName, const QString& objektName) {
    // the export replaces a file of the export folder only, through the folder opened here
    const platform::OffenerOrdner ordner = platform::OffenerOrdner::oeffnen(exportOrdner(dm));
    const QString name = exportName(sppName, objektName, bild);
    // The folder's own error is the starting text; there is no separate test for a folder that
    // failed to open, so pruefe alone decides whether the export goes on.
    QString fehler = ordner.fehler();
    if (!ordner.pruefe(name, &fehler)) {
        platform::MessageService::error(kExportFehler + QStringLiteral("\r\n\r\n") + fehler);
        return false;
    }
    // the picture read through the picture store as opened (a link or the open database refused naming
    // it); an older export of the same name does not count as this one
    const platform::DateiImOrdner q = platform::dateiAusPfad({dm.paths.sTableDirPic, dm.paths.sTableDirPic_Lok}, bild);
    QFile quelle;
    QString nein;
    QByteArray inhalt;
    // The order matters: writing starts only once the whole picture is in memory, so a failed read
    // leaves an older export as it was.
    if (q.lesen(quelle, &nein) && platform::ganzLesen(quelle, platform::kGroessteDatei, q.pfad, inhalt, &nein) && ordner.schreiben(name, inhalt))
        return true;
    platform::MessageService::error(nein.isEmpty() ? kExportFehler : kExportFehler + QStringLiteral("\r\n\r\n") + nein);
    return false;
}

} // namespace playgrounds
