/*
 * Takes over orders from a customer's own database, edits the voucher columns of an order and
 * prepares the shared state for monitoring. SQL_Ext_VAKO061 builds the list query; terminFragen
 * tells whether a date needs a question, and kundenAuftragUebernehmen receives the answers as two
 * flags and changes the order in memory. Verwendung_ExtAtr looks for an own order linked already,
 * and verwendungsWarnung wraps its text. For vouchers, Versorg_PExtBeleg fills the fields,
 * gelesenerBeleg keeps the read copy, and Schreib_BelegDaten needs both to write just what
 * differs. Database, tenant and current order come from the data module passed in.
 */
#include "orders/vako_AtrKunde.h"
#include "orders/vako_AtrVw.h"

#include "core/FeldWert.h"
#include "core/Eingabe.h"
#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/KundIdentErg.h"
#include "core/KundenPanel.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/a_VAKO_Lookups.h"
#include "core/a_univ_rout.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

namespace orders {

const QString kFrageStart =
    QStringLiteral(">> Differenz Starttermin:\r\n\r\nSollen die TERMINE des externen Auftrags übernommen werden?");
const QString kFrageEnde = QStringLiteral(">> Differenz Endtermin:\r\n\r\nSollen die TERMINE des externen Auftrags übernommen werden?");
const QString kBelegLoeschen = QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSollen die Eingaben zum Beleg entfernt werden?");
const QString kBelegVerwerfen = QStringLiteral(
    "Verarbeitungs-Frage:\r\n\r\nSie haben Eingaben bei den Belegdaten vorgenommen.\r\nSollen diese VERWORFEN werden?");

namespace {
const QString kAuftragTabelle = QStringLiteral("VAKO061");

// Trimmed because a padded number would otherwise end up inside the database name: " 12 " gives
// VAKO_12.
QString kundenDb(const QString& extDbNr) { return QStringLiteral("VAKO_") + extDbNr.trimmed(); }
} // namespace

// ---- orders of the customer's database -----------------------------------------------------------

core::GridQuery SQL_Ext_VAKO061(core::TDataModule01& dm, const QString& extDbNr, QString* fehler) {
    db::Connection& c = dm.db();
    db::Resolver res(c);
    const QString name = kundenDb(extDbNr);
    // The number is tested by itself, since an empty one would still give the name "VAKO_". The
    // empty query is the sign of refusal; the text is extra, as fehler may be null.
    if (extDbNr.trimmed().isEmpty() || !res.databaseExists(name)) {
        if (fehler) *fehler = QStringLiteral("FEHLER:\r\n\r\nDie Datenbank des Kunden (") + name + QStringLiteral(") ist nicht vorhanden.");
        return {};
    }
    const QString fremd = res.inDatabase(name, kAuftragTabelle);
    // The subselect on the own table asks for ExtAtrNrS>'', which drops NULL as well: a single
    // NULL in a NOT IN list would leave the condition true for no row and empty the whole list.
    const QString eigen = res.table(kAuftragTabelle);
    // a link names the customer's database too: another customer's order of the same number stays listed
    return {QStringLiteral("SELECT AtrNrS,StartDatum,Ausf_Name1,AtrArt,AtrBezeichnung,EndDatumPlan,AtrKat,AtrArtKz,LfdNr,DLDBNr FROM ") +
                fremd +
                QStringLiteral(" WHERE DLDBNr=? AND (Status LIKE ? OR Status LIKE ?) AND AtrNrS NOT IN (SELECT ExtAtrNrS FROM ") + eigen +
                QStringLiteral(" WHERE ExtAtrNrS>'' AND ExtDBNr=?)"),
            {dm.GlMandant.trimmed(), QStringLiteral("0%"), QStringLiteral("1%"), extDbNr.trimmed()},
            QStringLiteral("StartDatum, AtrNrS"),
            QStringLiteral("LfdNr"),
            QStringLiteral("LfdNr")};
}

// Six of the ten selected columns are shown. AtrKat, AtrArtKz and DLDBNr must stay in the query
// all the same, because kundenAuftragUebernehmen reads them from the row.
QList<core::GridColumn> kundenAuftragSpalten() {
    return {{QStringLiteral("AtrNrS"), QStringLiteral("AtrNr"), 15},
            {QStringLiteral("StartDatum"), QStringLiteral("Start"), 10, core::GridFormat::Date},
            {QStringLiteral("Ausf_Name1"), QStringLiteral("Name"), 25},
            {QStringLiteral("AtrArt"), QStringLiteral("Auftrag"), 30},
            {QStringLiteral("AtrBezeichnung"), QStringLiteral("Text"), 50},
            {QStringLiteral("EndDatumPlan"), QStringLiteral("Ende"), 10, core::GridFormat::Date}};
}

QString kundenAuftragTitel(const QString& kunde) { return QStringLiteral("Auftrag aus externer Datenbank: ") + kunde; }

bool terminFragen(const QDate& formular, const QDate& kunde) { return formular.isValid() && formular != kunde && formular > QDate(2000, 1, 1); }

// The flags protect the two dates only; number, kind, text, category and DLDBNr are overwritten
// whatever they held. extDbNr is not set here, yet datensatz stores an empty ExtAtrNrS without it,
// so it has to be in the order before saving.
void kundenAuftragUebernehmen(Auftrag& a, const db::Row& row, bool startNehmen, bool endeNehmen) {
    if (startNehmen) a.startDatum = row.date(QStringLiteral("StartDatum"));
    if (endeNehmen) a.endDatumPlan = row.date(QStringLiteral("EndDatumPlan"));
    a.extAtrNrS = row.str(QStringLiteral("AtrNrS")).trimmed();
    a.atrArt = row.str(QStringLiteral("AtrArt"));
    a.bezeichnung = row.str(QStringLiteral("AtrBezeichnung"));
    const int kz = row.toInt(QStringLiteral("AtrArtKz"));
    // Kind 2 fills both fields. With kind 5 the text keeps what it held and the 5 goes into
    // i_AtrArtKz alone, which datensatz stores when the text is blank.
    if (kz < 3) a.atrArtKz = QString::number(kz);
    a.i_AtrArtKz = kz;
    a.atrKat = row.str(QStringLiteral("AtrKat"));
    a.dlDbNr = row.str(QStringLiteral("DLDBNr")).trimmed();
}

QString Verwendung_ExtAtr(core::TDataModule01& dm, const QString& extDbNr, const QString& extAtrNrS, const QString& eigeneAtrNrS) {
    db::Connection& c = dm.db();
    const db::Rows rows = c.select(QStringLiteral("SELECT AtrNrS FROM ") + db::Resolver(c).table(kAuftragTabelle) +
                                       QStringLiteral(" WHERE ExtDBNr=? AND ExtAtrNrS=? ORDER BY AtrNrS"),
                                   {extDbNr.trimmed(), extAtrNrS.trimmed()});
    for (const db::Row& r : rows) {
        const QString eigen = r.str(QStringLiteral("AtrNrS"));
        // The order being edited may keep its own link. When eigeneAtrNrS is empty, the second
        // test keeps a stored row without a number from being taken for that order.
        if (eigen == eigeneAtrNrS && !eigen.isEmpty()) continue;
        return QStringLiteral("Der externe Auftrag: \r\n") + extAtrNrS + QStringLiteral("\r\nwurde bereits dem eigenen Auftrag:\r\n") + eigen +
               QStringLiteral("    zugeordnet!\r\n\r\n");
    }
    return {};
}

QString verwendungsWarnung(const QString& text) {
    return QStringLiteral(">>>ACHTUNG ACHTUNG:\r\n\r\n") + text + QStringLiteral("Bitte verwenden Sie einene andernen externen Auftrag!");
}

// ---- voucher data ----------------------------------------------------------------------------------

Beleg Versorg_PExtBeleg(const db::Row& r) {
    // The values fill Beleg by position, so they must follow the order of its fields. wieBeimLesen
    // stays empty: until a caller fills it, Schreib_BelegDaten checks each of the three dates.
    const auto d = [&](const char* f) { return platform::dateText(r.date(QString::fromLatin1(f))); };
    return {r.str(QStringLiteral("EBelegNr")), d("EBelegDat"), r.str(QStringLiteral("EIBelegNr")), d("EIBelegDat"), d("EBelegErl")};
}

// The name given here is the one Schreib_BelegDaten puts into kInzwischenGeaendert to recognise a
// change made elsewhere.
core::GelesenerSatz gelesenerBeleg(const db::Row& r) {
    return {core::Record::fromRow(r), QStringLiteral("Der Auftrag ") + r.str(QStringLiteral("AtrNrS")).trimmed()};
}

QString belegFrage(const QDate& endeTats, const QString& atrNrS) {
    if (endeTats.isValid() && endeTats >= QDate(2000, 1, 1)) return {};
    return QStringLiteral("ACHTUNG:\r\n\r\nDer angewählte Auftrag '") + atrNrS +
           QStringLiteral("\r\nist noch nicht abgeschlossen!\r\nRechnungsdaten TROTZDEM bearbeiten?");
}

core::WriteResult Schreib_BelegDaten(core::TDataModule01& dm, qint64 lfdNr, const Beleg& b, const core::GelesenerSatz& gelesen) {
    core::Record rec{{QStringLiteral("LfdNr"), lfdNr}, {QStringLiteral("EBelegNr"), b.reNr}, {QStringLiteral("EIBelegNr"), b.iBelegNr}};
    const QList<std::tuple<QString, QString, QString>> daten{{QStringLiteral("EBelegDat"), b.reDat, QStringLiteral("Rechnungs-Datum")},
                                                             {QStringLiteral("EIBelegDat"), b.belegDat, QStringLiteral("Beleg-Datum")},
                                                             {QStringLiteral("EBelegErl"), b.erlDat, QStringLiteral("Erledigt am")}};
    // The dates are checked in this order and the first one refused ends the method, so nothing
    // has been written by then.
    for (const auto& [feld, text, caption] : daten) {
        // a date left as shown goes back as read, neither checked nor converted
        if (b.wieBeimLesen.contains(feld) && gelesen.werte.has(feld)) {
            rec.set(feld, gelesen.werte.value(feld));
            continue;
        }
        QString t = text.trimmed();
        if (t.isEmpty()) {
            // A null that still carries the date type, so an emptied field clears the column
            // instead of being skipped.
            rec.set(feld, QVariant(QMetaType(QMetaType::QDate)));
            continue;
        }
        bool ok = false;
        int start = 0, len = 0;
        // the check shows its own message
        if (!core::GesamtPlausiDatum(t, ok, start, len, true) || !ok) return core::WriteResult::refused({}, feld);
        if (const QString f = core::datumFehler(caption, platform::dateFromText(t)); !f.isEmpty())
            return core::WriteResult::refused(core::eingabeFehler(f), feld);
        rec.set(feld, platform::dateFromText(t));
    }
    // Also covers the two number columns, which the loop above does not look at.
    core::wieGelesenLassen(rec, gelesen, b.wieBeimLesen);
    // A copy that can be changed, since gelesen is const here; its name is needed again for the
    // comparison below.
    core::GelesenerSatz satz = gelesen;
    const core::WriteResult r = core::guardWrite([&] { return core::postEdit(dm, kAuftragTabelle, rec, satz); });
    if (!r.ok()) {
        core::WriteResult f = r;
        f.message = QStringLiteral("FEHLER:\r\n\r\nDie Rechnungsdaten konnten nicht gespeichert werden.\r\n") + r.message;
        // changed meanwhile on another workstation: told like a failed write, the input stays
        if (r.message == core::kInzwischenGeaendert.arg(satz.name)) f = core::WriteResult::failed(f.message);
        return f;
    }
    // Set after a successful write only; a refused or failed one has returned before.
    dm.GlModify = true;
    return r;
}

// ---- monitoring ----------------------------------------------------------------------------------

void monitoringKontext(core::TDataModule01& dm, const Auftrag& a) {
    // Stays empty when the order has no client, when the client is not found and when reading
    // fails. All three cases go on with the names stored in the order.
    std::optional<db::Row> kunde;
    if (a.lfdnrAnag > 0) {
        try {
            kunde = core::SQL_VAKO001(dm, a.lfdnrAnag);
        } catch (const db::DbError& e) {
            core::zeigeLesefehler(e, QStringLiteral("Der Auftraggeber kann nicht gelesen werden!"));
            kunde.reset();
        }
    }
    if (kunde) {
        core::takeCustomer(dm, core::kundIdentErg(*kunde), a.extDbNr);
    } else {
        dm.GlLfdNr001 = a.lfdnrAnag;
        dm.GlKName1 = a.anagName1;
        dm.GlKName2 = a.anagName2;
        dm.GlExtDBNr = a.extDbNr;
    }
    dm.GlAtrNrS = a.atrNrS;
    // A linked order 2024-00012 with customer number 2024-00345 gives GlAtrNrS 2024-00012 and
    // GlAtrNrS_Org 2024-00345; without a link both hold 2024-00012.
    dm.GlAtrNrS_Org = a.extAtrNrS.isEmpty() ? a.atrNrS : a.extAtrNrS;
}

} // namespace orders
