/*
 * Opens files in a viewer and warns the user when that fails. Documents and pictures first get
 * their folder opened, then pass through zeigeImOrdner, which separates a missing file from a
 * refused name. pfadZeigen sorts a full path first and joins the same route when the file lies
 * directly in a program folder.
 */
#include "core/DokumentAblage.h"

#include "core/AnzeigeText.h"
#include "core/BildAblage.h"
#include "platform/DateiImOrdner.h"
#include "platform/DateiName.h"
#include "platform/DokumentZeigen.h"
#include "platform/MessageService.h"

namespace core {

const QString kDokumentHerkunft = QStringLiteral("dem Feld \"Datei-Name\" des Dokuments");
const QString kDateiFehlt = QStringLiteral("Meldung:\r\n\r\nDie Datei:\r\n%1\r\nwurde nicht gefunden!");

// The fallback is written back into dm, so later callers see the same folder; dm therefore cannot
// be const here.
QString dokumentOrdner(TDataModule01& dm) {
    if (dm.paths.sDokDir.trimmed().isEmpty()) dm.paths.sDokDir = dm.paths.sTableDir + QStringLiteral("\\Dokumente");
    return dm.paths.sDokDir;
}

bool zeigeImOrdner(const platform::OffenerOrdner& ordner, const QString& name, const QString& herkunft, const QString& fehlt) {
    QString fehler;
    if (platform::dokumentZeigen(ordner, name, herkunft, &fehler)) return true;
    // a folder that is not there holds nothing: the file is missing, a name that is none is refused all the same
    if (fehler.isEmpty() || (ordner.ordnerFehlt() && platform::dateiNameFehler(name).isEmpty())) {
        const QString& g = ordner.gezeigt();
        // The separator follows the folder's own spelling and is not doubled: C:\Daten and a.pdf
        // give C:\Daten\a.pdf.
        const QChar trenner = g.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
        platform::MessageService::warning(fehlt.arg(anzeigePfad(g.endsWith(trenner) ? g + name : g + trenner + name)));
    } else {
        platform::MessageService::warning(fehler);
    }
    return false;
}

bool pfadZeigen(const QStringList& ordner, const QString& pfad) {
    const platform::DateiImOrdner d = platform::dateiAusPfad(ordner, pfad);
    if (d.gewaehlt) return platform::dateiZeigen(d);
    // Only a rest without a slash is an entry of the opened folder itself; one such as sub/a.pdf
    // goes on to the warning.
    if (d.ok() && d.offen && !d.rest.contains(QLatin1Char('/'))) return zeigeImOrdner(*d.offen, d.rest, kDokumentHerkunft);
    // a subfolder that is not there holds nothing
    platform::MessageService::warning(d.ok() ? kDateiFehlt.arg(anzeigePfad(pfad)) : d.fehler);
    return false;
}

bool dokumentZeigen(TDataModule01& dm, const QString& dateiName, const QString& fehlt) {
    return zeigeImOrdner(platform::OffenerOrdner::oeffnen(dokumentOrdner(dm)), dateiName, kDokumentHerkunft, fehlt);
}

bool bildZeigen(const TDataModule01& dm, const QString& ordner, const QString& name, const QString& fehlt) {
    return zeigeImOrdner(bildOrdnerOeffnen(dm, ordner), name, QStringLiteral("der Bild-Nr."), fehlt);
}

} // namespace core
